# The control driver's log in the test prefix, for the test scripts that source this file: what
# reached qvnacpi.sys while a program ran. The log (C:\windows\temp\qvnacpi.log) is written line by
# line as each request is handled, in acpi_sim's format with the handle's number in front.
#
#   mark="$(driver_log_mark PREFIX)"          the log's length now
#   driver_requests_since PREFIX MARK          the request and answer lines written since

# The one request Ferrule sends on a WMI-mapped device, and the driver's answer: the same bytes
# as the Linux build's Ferrule sends to the simulator (tests/e2e/ferrule_test.cpp).
FERRULE_DEVS_REQUEST='request code=0x0022240c in=16 out=1024: 44 45 56 53 08 00 00 00 21 00 02 00 01 00 00 00'
FERRULE_DEVS_ANSWER='answer error=0 returned=4: 01 00 00 00'

# The devices.ini of the setupapi double that lists the WMI-mapped device the library looks for.
DEVICES_WMI_MAPPED=$'[Devices]\nCount=1\n[Device0]\nInstanceId=ACPI\\PNP0C14\\QVN\nEnumerator=ACPI\n'

driver_log_file() {
  echo "$1/drive_c/windows/temp/qvnacpi.log"
}

driver_log_mark() {
  local log
  log="$(driver_log_file "$1")"
  if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi
}

driver_requests_since() {
  local log
  log="$(driver_log_file "$1")"
  [ -f "$log" ] || return 0
  tail -n "+$(($2 + 1))" "$log" | sed -n 's/^#[0-9]* \(request .*\|answer .*\)$/\1/p' |
    sed 's/ *$//'
}
