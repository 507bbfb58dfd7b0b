#!/usr/bin/env bash
# The installer under Wine, silently, in the test prefix (qvnacpi.sys running, the setupapi double
# listing the WMI-mapped device):
#   installer_test.sh WINE_PREFIX_SH PREFIX INSTALLER PROGRAMS_DIR LANGUAGE_FILE
# Installing puts the build's Quillon.exe and Ferrule.exe and lan.inf in Program Files\Kavo\Kavo
# Halden, writes that folder (with its trailing separator) as InstallPath, and the installed
# Ferrule's one DEVS request reaches the driver with the bytes it sends on Linux; the installer
# writes nothing. The installed Quillon.exe, started under a German interface language, shows the
# German texts of the installed lan.inf, and Escape (window_texts.exe) ends it with nothing done.
# Uninstalling takes away the files, the folders, the value and the keys.
#
#   installer_test.sh WINE_PREFIX_SH PREFIX INSTALLER PROGRAMS_DIR LANGUAGE_FILE WINDOW_TEXTS_EXE
set -euo pipefail

winePrefix="$1" prefix="$2" installer="$3" programs="$4" languageFile="$5" windowTexts="$6"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
unset DISPLAY
folder="$prefix/drive_c/Program Files/Kavo/Kavo Halden"
vendorFolder="$prefix/drive_c/Program Files/Kavo"
source "$(dirname "$0")/driver_log.sh"
source "$(dirname "$0")/quillon_shown.sh"
doubles="$prefix/drive_c/quillon-doubles"
devicesFile="$doubles/devices.ini"
scratch="$(mktemp -d)"
failures=0

cleanup() {
  "$winePrefix" run "$prefix" reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f \
    >/dev/null 2>&1 || true
  rm -f "$devicesFile" "$doubles/power.ini" "$doubles/session.ini" "$doubles/suspend.log"
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Answers the registry value's data, or nothing when the value (or its key) is not there.
query_value() {
  local out
  out="$("$winePrefix" run "$prefix" reg query "$1" /v "$2" 2>/dev/null)" || return 0
  sed -n "s/^ *$2 *REG_SZ *//p" <<<"$out" | tr -d '\r'
}

key_exists() {
  "$winePrefix" run "$prefix" reg query "$1" >/dev/null 2>&1
}

# Waits until the path is gone, for at most 60 s: the uninstaller runs on in a copy of itself
# after the program started has ended.
wait_gone() {
  local deadline=$((SECONDS + 60))
  while [ -e "$1" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# One value of a section of a language file (UTF-16 with its byte-order mark), names compared
# regardless of case and the value trimmed, as the profile reader does.
ini_value() {
  iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r' | awk -v section="$2" -v key="$3" '
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    /^[ \t]*\[/ { name = $0; sub(/^[ \t]*\[/, "", name); sub(/\].*/, "", name)
                  inside = tolower(trim(name)) == tolower(section); next }
    inside && index($0, "=") {
      k = trim(substr($0, 1, index($0, "=") - 1))
      if (tolower(k) == tolower(key)) { print trim(substr($0, index($0, "=") + 1)); exit }
    }'
}

# Quillon.exe as installed, with the doubles answering so that the popup waits for its user.
# Wine takes the interface language (GetUserDefaultUILanguage) from LC_ALL. window_texts.exe reads
# the dialog's texts and presses Escape. Nothing may be carried out: the powrprof double records
# no SetSuspendState, and Wine's relay trace shows no ExitWindowsEx (which would also end the Wine
# session that the later tests share, the driver's host with it).
check_installed_quillon_in_german() {
  quillon_waiting_doubles "$doubles"
  "$winePrefix" run "$prefix" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude \
    /d user32.ExitWindowsEx /f >/dev/null
  quillon_read_and_escape "$winePrefix" "$prefix" 'C:\Program Files\Kavo\Kavo Halden\Quillon.exe' \
    "$windowTexts" "$scratch" LC_ALL=de_DE.UTF-8 WINEDEBUG=+relay \
    QUILLON_WINE_STDERR="$scratch/relay.log" || fail "no dialog of Quillon's was read"
  "$winePrefix" run "$prefix" reg delete 'HKCU\Software\Wine\Debug' /v RelayInclude /f >/dev/null

  local status section id key text mismatch=0
  status="$(cat "$scratch/status")"
  [ "$status" = 0 ] || fail "Quillon ended with $status"
  # The section that the language file names for German (0x0407), and its texts by control id.
  section="$(ini_value "$folder/lan.inf" LanID 0x0407)"
  [ -n "$section" ] || fail "the installed lan.inf names no section for 0x0407"
  for entry in 1000:Sleep 1001:Hibernate 1002:Shut_down 1003:Do_nothing 1004:msg; do
    id="${entry%%:*}" key="${entry#*:}"
    text="$(ini_value "$folder/lan.inf" "$section" "$key")"
    [ -n "$text" ] || fail "the installed lan.inf has no $key in [$section]"
    grep -qxF "control $id $text" "$scratch/texts" && continue
    # Sleep's caption carries the program's own " (Snapwake)" while the driver reports it on.
    [ "$key" = Sleep ] && grep -qxF "control $id $text (Snapwake)" "$scratch/texts" && continue
    fail "control $id does not show [$section] $key='$text'"
    mismatch=1
  done
  [ "$mismatch" -eq 0 ] || echo "window_texts.exe read:"$'\n'"$(cat "$scratch/texts")"
  [ ! -s "$doubles/suspend.log" ] || fail "SetSuspendState: $(cat "$doubles/suspend.log")"
  local calls
  calls="$(grep -o 'Call user32\.ExitWindowsEx([0-9a-f,]*)' "$scratch/relay.log" 2>/dev/null || true)"
  [ -z "$calls" ] || fail "Quillon called $calls"
}

[ ! -e "$vendorFolder" ] || fail "Program Files\\Kavo exists before the installation"
mkdir -p "$(dirname "$devicesFile")"
printf '%s' "$DEVICES_WMI_MAPPED" >"$devicesFile"
mark="$(driver_log_mark "$prefix")"

status=0
output="$("$winePrefix" run "$prefix" "$installer" /S)" || status=$?
[ "$status" -eq 0 ] || fail "the installer ended with $status"
[ -z "$output" ] || fail "the installer wrote: $output"
for file in Quillon.exe Ferrule.exe; do
  cmp -s "$programs/$file" "$folder/$file" || fail "$file is not installed as built"
done
cmp -s "$languageFile" "$folder/lan.inf" || fail "lan.inf is not installed as shipped"
installPath="$(query_value 'HKLM\Software\Kavo\Kavo Halden' InstallPath)"
[ "$installPath" = 'C:\Program Files\Kavo\Kavo Halden\' ] ||
  fail "InstallPath is '$installPath'"
requests="$(driver_requests_since "$prefix" "$mark")"
[ "$requests" = "$FERRULE_DEVS_REQUEST"$'\n'"$FERRULE_DEVS_ANSWER" ] ||
  fail "the driver got, instead of Ferrule's one DEVS request:"$'\n'"${requests:-(nothing)}"
check_installed_quillon_in_german

"$winePrefix" run "$prefix" "C:\\Program Files\\Kavo\\Kavo Halden\\uninstall.exe" /S ||
  fail "the uninstaller ended with $?"
wait_gone "$vendorFolder" || fail "Program Files\\Kavo is still there after the uninstallation"
[ -z "$(query_value 'HKLM\Software\Kavo\Kavo Halden' InstallPath)" ] ||
  fail "InstallPath is still there"
for key in 'HKLM\Software\Kavo\Kavo Halden' 'HKLM\Software\Kavo' \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavo Halden Quillon'; do
  if key_exists "$key"; then fail "$key is still there"; fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "installed, set up by Ferrule, shown in German, and uninstalled without a trace"
