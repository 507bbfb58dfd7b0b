#!/usr/bin/env bash
# The installer under Wine, silently, in the test prefix (qvnacpi.sys running, the setupapi double
# listing the WMI-mapped device):
#   installer_test.sh WINE_PREFIX_SH PREFIX INSTALLER PROGRAMS_DIR LANGUAGE_FILE
# Installing puts the build's Quillon.exe and Ferrule.exe and lan.inf in Program Files\Kavo\Kavo
# Halden, writes that folder (with its trailing separator) as InstallPath, and the installed
# Ferrule's one DEVS request reaches the driver with the bytes it sends on Linux; the installer
# writes nothing. Uninstalling takes away the files, the folders, the value and the keys.
set -euo pipefail

winePrefix="$1" prefix="$2" installer="$3" programs="$4" languageFile="$5"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
unset DISPLAY
folder="$prefix/drive_c/Program Files/Kavo/Kavo Halden"
vendorFolder="$prefix/drive_c/Program Files/Kavo"
source "$(dirname "$0")/driver_log.sh"
devicesFile="$prefix/drive_c/quillon-doubles/devices.ini"
failures=0
trap 'rm -f "$devicesFile"' EXIT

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
echo "installed, set up by Ferrule, and uninstalled without a trace"
