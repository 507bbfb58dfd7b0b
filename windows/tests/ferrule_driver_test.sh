#!/usr/bin/env bash
# Ferrule.exe of the build against qvnacpi.sys in the test prefix, for each device list the
# setupapi double gives: on the WMI-mapped device exactly one DEVS request reaches the driver, the
# same bytes as on Linux, answered as there; on any other machine nothing does. Ferrule always
# ends with status 0 and writes nothing.
#
#   ferrule_driver_test.sh WINE_PREFIX_SH PREFIX FERRULE_EXE
set -euo pipefail

winePrefix="$1" prefix="$2" ferrule="$3"
source "$(dirname "$0")/driver_log.sh"
devicesFile="$prefix/drive_c/quillon-doubles/devices.ini"
failures=0
trap 'rm -f "$devicesFile"' EXIT

fail() {
  echo "FAIL ($case): $*"
  failures=$((failures + 1))
}

# case name | devices.ini ("" for none) | the request and answer lines expected, one a line
cases=(
  "WMI-mapped device|$DEVICES_WMI_MAPPED|$FERRULE_DEVS_REQUEST"$'\n'"$FERRULE_DEVS_ANSWER"
  "legacy device|"$'[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\QVN0100\\1\nEnumerator=ACPI\n'"|"
  "WMI device of another vendor|"$'[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\PNP0C14\\WMI1\nEnumerator=ACPI\n'"|"
  "no devices||"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r -d '' case devices expected <<<"$entry" || true
  expected="${expected%$'\n'}"
  mkdir -p "$(dirname "$devicesFile")"
  if [ -n "$devices" ]; then printf '%s' "$devices" >"$devicesFile"; else rm -f "$devicesFile"; fi
  mark="$(driver_log_mark "$prefix")"
  status=0
  output="$("$winePrefix" run "$prefix" "$ferrule")" || status=$?
  [ "$status" -eq 0 ] || fail "Ferrule ended with $status"
  [ -z "$output" ] || fail "Ferrule wrote: $output"
  got="$(driver_requests_since "$prefix" "$mark")"
  [ "$got" = "$expected" ] || fail "the driver got:"$'\n'"${got:-(nothing)}"$'\n'"expected:"$'\n'"${expected:-(nothing)}"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "Ferrule sent one DEVS request on the WMI-mapped device and nothing elsewhere, silently"
