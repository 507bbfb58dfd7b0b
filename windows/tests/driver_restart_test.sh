#!/usr/bin/env bash
# qvnacpi.sys starts again after its host process has been ended without unloading it, as Wine's
# ExitWindowsEx ends every process of the session: the link \DosDevices\QVNACPI that the old
# driver left behind must not stop the new one.
#   driver_restart_test.sh WINE_PREFIX_SH PREFIX SIM_CTL FIRMWARE
set -euo pipefail

winePrefix="$1" prefix="$2" simCtl="$3" firmware="$4"
driverLog="$prefix/drive_c/windows/temp/qvnacpi.log"

# The winedevice.exe of this prefix (and no other) that has qvnacpi.sys loaded.
driver_host() {
  local pid
  for pid in $(pgrep -f 'winedevice\.exe' || true); do
    grep -q 'qvnacpi\.sys' "/proc/$pid/maps" 2>/dev/null || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" || continue
    echo "$pid"
  done
}

host="$(driver_host)"
[ -n "$host" ] || { echo "FAIL: no driver host in $prefix"; exit 1; }
starts="$(grep -c '^start QVNACPI' "$driverLog")"
kill -KILL "$host"
deadline=$((SECONDS + 30))
while [ -e "/proc/$host" ]; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the driver host $host does not end"; exit 1; }
  sleep 0.05
done

# services.exe learns of its end by itself; net start succeeds once it has.
deadline=$((SECONDS + 30))
until "$winePrefix" run "$prefix" net start qvnacpi; do
  [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: qvnacpi does not start again"; exit 1; }
  sleep 0.2
done
[ "$(grep -c '^start QVNACPI' "$driverLog")" -eq $((starts + 1)) ] ||
  { echo "FAIL: the driver's log shows no new start"; exit 1; }
# The device answers at \\.\QVNACPI again, with the firmware the other tests expect.
"$winePrefix" run "$prefix" "$simCtl" firmware "Z:${firmware//\//\\}" ||
  { echo "FAIL: \\\\.\\QVNACPI does not answer after the restart"; exit 1; }
echo "qvnacpi started again after its host ended"
