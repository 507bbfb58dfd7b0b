#!/usr/bin/env bash
# The test prefix's InstallPath as a case sets it (wine_prefix.sh install-path): written as given,
# trailing separator included, and taken away again.
#   prefix_install_path_test.sh WINE_PREFIX_SH PREFIX
set -euo pipefail

winePrefix="$1" prefix="$2"
key='HKLM\Software\Kavo\Kavo Halden'

install_path() {
  local out
  out="$("$winePrefix" run "$prefix" reg query "$key" /v InstallPath 2>/dev/null)" || return 0
  sed -n 's/^ *InstallPath *REG_SZ *//p' <<<"$out" | tr -d '\r'
}

"$winePrefix" install-path "$prefix" 'C:\Program Files\Kavo\Kavo Halden\'
[ "$(install_path)" = 'C:\Program Files\Kavo\Kavo Halden\' ] ||
  { echo "FAIL: InstallPath is '$(install_path)'"; exit 1; }
"$winePrefix" install-path "$prefix" 'Z:\elsewhere\'
[ "$(install_path)" = 'Z:\elsewhere\' ] || { echo "FAIL: InstallPath is '$(install_path)'"; exit 1; }
"$winePrefix" install-path "$prefix" --delete
[ -z "$(install_path)" ] || { echo "FAIL: InstallPath is still '$(install_path)'"; exit 1; }
# The keys that writing the value made go too, so the prefix is as before for the other tests.
"$winePrefix" run "$prefix" reg delete 'HKLM\Software\Kavo' /f >/dev/null 2>&1 || true
echo "InstallPath written and taken away"
