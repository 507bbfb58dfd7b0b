#!/usr/bin/env bash
# The installer under Wine, silently, in the test prefix (qvnacpi.sys running):
#   installer_test.sh WINE_PREFIX_SH PREFIX INSTALLER PROGRAMS_DIR LANGUAGE_FILE
# Installing puts Quillon.exe, Ferrule.exe and lan.inf in Program Files\Kavo\Kavo Halden, writes
# that folder (with its trailing separator) as InstallPath, and Ferrule's one DEVS request reaches
# the driver; uninstalling takes away the files, the folders, the value and the keys.
set -euo pipefail

winePrefix="$1" prefix="$2" installer="$3" programs="$4" languageFile="$5"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
unset DISPLAY
folder="$prefix/drive_c/Program Files/Kavo/Kavo Halden"
vendorFolder="$prefix/drive_c/Program Files/Kavo"
driverLog="$prefix/drive_c/windows/temp/qvnacpi.log"
devsRequest='request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00'
failures=0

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
devsBefore="$(grep -c -F "$devsRequest" "$driverLog" || true)"

"$winePrefix" run "$prefix" "$installer" /S || fail "the installer ended with $?"
for file in Quillon.exe Ferrule.exe; do
  cmp -s "$programs/$file" "$folder/$file" || fail "$file is not installed as built"
done
cmp -s "$languageFile" "$folder/lan.inf" || fail "lan.inf is not installed as shipped"
installPath="$(query_value 'HKLM\Software\Kavo\Kavo Halden' InstallPath)"
[ "$installPath" = 'C:\Program Files\Kavo\Kavo Halden\' ] ||
  fail "InstallPath is '$installPath'"
devsAfter="$(grep -c -F "$devsRequest" "$driverLog" || true)"
[ $((devsAfter - devsBefore)) -eq 1 ] ||
  fail "Ferrule's DEVS request reached the driver $((devsAfter - devsBefore)) times"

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
