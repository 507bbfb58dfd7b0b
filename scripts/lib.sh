# Shared by scripts/test and scripts/demo: installs the Debian packages the build needs when
# they are missing, then configures and builds one preset.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the project builds and runs with.
PACKAGES=(
  build-essential cmake pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  libpng-dev zlib1g-dev
  libfreetype-dev
  libfontconfig-dev
  fonts-crosextra-carlito
  fonts-liberation2
  fonts-wqy-microhei
  g++-multilib qemu-user
  libsystemd-dev
  dbus-daemon
)
# The 32-bit build (preset m32) links against the i386 multiarch packages of the libraries.
PACKAGES_I386=(libpng-dev:i386 zlib1g-dev:i386 libgtest-dev:i386 libgmock-dev:i386
  libfreetype-dev:i386
  libfontconfig-dev:i386
  libsystemd-dev:i386
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "${PACKAGES_I386[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
    $sudo apt-get update -y
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

build_preset() {
  local preset="$1"
  cmake --preset "$preset" -S "$ROOT" >/dev/null
  cmake --build --preset "$preset" -j2
}
