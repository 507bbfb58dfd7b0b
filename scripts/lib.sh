# Shared by scripts/test and scripts/demo: installs the Debian packages the build needs when
# they are missing, then configures and builds one preset.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the default build needs and the demo runs with.
PACKAGES=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev
  libfreetype-dev
  libfontconfig-dev
  libharfbuzz-dev
  libfribidi-dev
  fonts-crosextra-carlito
  fonts-liberation2
  fonts-wqy-microhei
  fonts-dejavu-core
  fonts-tlwg-loma-ttf
  fonts-lohit-deva
  libsystemd-dev
  dbus-daemon
  libx11-dev
  libxext-dev
  libxfixes-dev
  libxss-dev
  xvfb
  xcompmgr
  xserver-xephyr
  libxdamage-dev
  libxtst-dev
  libxrandr-dev
  libxinerama-dev
  libx11-xcb-dev
)
# What only the tests, the benchmarks' peer, the other builds (sanitizers, fuzzing, 32-bit,
# Windows) and the package's checks add.
TEST_PACKAGES=(
  clang libclang-rt-14-dev clang-format
  g++-multilib qemu-user
  lintian
  file
  openbox
  weston
  xwayland
  xdg-utils
  xdotool
  lxsession-logout
)
# The Windows build (preset mingw, whose configuration also finds its tests' tools) and Wine, which
# runs its 32-bit programs: the demo's picture under Wine needs them as the tests do.
WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-posix
  nsis
  python3
  xdotool
  wine
  wine64
  wine32:i386
)
# The 32-bit build (preset m32) links against the i386 multiarch packages of the libraries.
PACKAGES_I386=(libpng-dev:i386 zlib1g-dev:i386 libgtest-dev:i386 libgmock-dev:i386
  libfreetype-dev:i386
  libfontconfig-dev:i386
  libharfbuzz-dev:i386
  libfribidi-dev:i386
  libsystemd-dev:i386
)

# Installs what is missing of every list above; with --demo, only what the demo builds and runs.
install_missing_packages() {
  local wanted=("${PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}")
  [ "${1:-}" = --demo ] || wanted+=("${TEST_PACKAGES[@]}" "${PACKAGES_I386[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -y
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# Whether Wine can start 32-bit Windows programs here: its 32-bit loader is a Linux i386 program,
# which a kernel without IA-32 emulation (some virtual machines) refuses with "Exec format error".
# Says why not on standard error.
wine_runs_32bit_programs() {
  local error
  error="$(wine --version 2>&1 >/dev/null)" && return 0
  echo "Wine cannot run 32-bit programs on this machine: $error" >&2
  return 1
}

# Configures one preset and builds it: every target, or only the targets named after it.
build_preset() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$ROOT" >/dev/null
  cmake --build --preset "$preset" -j2 ${1:+--target "$@"}
}

# The libFuzzer targets, one a line: name, program under the fuzzing build, longest input, and
# the inputs scripts/test runs (FUZZ_RUNS replaces them all). Seeds are in tests/fuzz/corpus/<name>
# where that folder exists; they are only read.
FUZZ_TARGETS=(
  "dib tests/fuzz/fuzz_dib 8192 100000"
  "png tests/fuzz/fuzz_png 8192 100000"
  "acpi_output tests/acpi/acpi_output_fuzzer 2048 100000"
  "profile tests/fuzz/fuzz_profile 4096 10000"
  "registry tests/fuzz/fuzz_registry 4096 10000"
  "dialog tests/fuzz/fuzz_dialog 2048 5000"
  "text tests/fuzz/fuzz_text 1032 3000"
)
FUZZ_DIR="${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}"

# Configures the clang fuzzing build (build/fuzz, or FUZZ_BUILD_DIR) and builds every target.
build_fuzz_targets() {
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLON_FUZZ=ON -DQUILLON_BENCH=OFF >/dev/null
  local targets=()
  for entry in "${FUZZ_TARGETS[@]}"; do
    read -r _ program _ _ <<<"$entry"
    targets+=("$(basename "$program")")
  done
  cmake --build "$FUZZ_DIR" -j2 --target "${targets[@]}"
}

# Runs one target (a FUZZ_TARGETS line) for $2 inputs; new inputs and any crash go to folder $3.
run_fuzz_target() {
  local name program maxLen ciRuns
  read -r name program maxLen ciRuns <<<"$1"
  local runs="$2" scratch="$3"
  local seeds=()
  [ -d "$ROOT/tests/fuzz/corpus/$name" ] && seeds+=("$ROOT/tests/fuzz/corpus/$name")
  mkdir -p "$scratch"
  echo "--- fuzz $name: $runs inputs"
  "$FUZZ_DIR/$program" -runs="$runs" -seed=1 -max_len="$maxLen" -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/" -print_final_stats=0 "$scratch" "${seeds[@]}"
}
