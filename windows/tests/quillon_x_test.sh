#!/usr/bin/env bash
# Quillon.exe of the build shown on Xvfb under Wine, in the test prefix with the doubles answering
# (power.ini: Sleep for the power button; session.ini: an active console; devices.ini: the
# WMI-mapped device), driven through X with XTEST keys (xdotool). Escape ends it with nothing
# carried out; Right, Right, Enter moves the choice from Sleep to Shut down and carries it out:
# ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, 0x80020003), seen from outside through Wine's relay trace
# limited to user32.ExitWindowsEx. Wine's ExitWindowsEx ends only the prefix's Wine session, and
# SetSuspendState reaches only the powrprof double, whose record must stay empty. The test runs in
# a Wine session of its own, last (it ends the session the other tests share, the driver's host
# with it).
#
#   quillon_x_test.sh WINE_PREFIX_SH PREFIX QUILLON_EXE POWRPROF_DOUBLE
set -euo pipefail

winePrefix="$1" prefix="$2" quillon="$3" powrprofDouble="$4"
source "$(dirname "$0")/driver_log.sh"
doubles="$prefix/drive_c/quillon-doubles"
scratch="$(mktemp -d)"
failures=0
xvfb=""

# Quillon runs only where SetSuspendState reaches the double: the prefix's powrprof.dll must be it.
if ! cmp -s "$powrprofDouble" "$prefix/drive_c/windows/system32/powrprof.dll"; then
  echo "the test prefix's powrprof.dll is not the double; Quillon is not started"
  exit 1
fi

cleanup() {
  # The session, which drew on this test's X server, ends with it.
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver -w || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -f "$doubles/power.ini" "$doubles/session.ini" "$doubles/devices.ini" "$doubles/suspend.log"
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($name): $*"
  failures=$((failures + 1))
}

# An X server of the test's own; -displayfd answers its display once it accepts clients.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>"$scratch/xvfb.log"; }
xvfb="$XVFB_PID"
read -r -t 30 -u "${XVFB[0]}" displayNumber || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$displayNumber"
# Every Wine command of this test's session draws there, the desktop process it starts first too.
export QUILLON_WINE_DISPLAY="$DISPLAY"

# A session of its own that Quillon starts: a desktop process started before, by the other tests
# or by reg.exe, would stay on the null driver and Quillon's windows with it. Ending the session
# ends the driver's host too; Quillon then finds no driver to open.
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
WINEPREFIX="$prefix" wineserver -w

exitWindowsCall='Call user32.ExitWindowsEx(0000000c,80020003)'
# case name | keys | the ExitWindowsEx call the relay trace shows ("" for none) | exit status
cases=(
  "Escape|Escape||0"
  "Right, Right, Enter|Right Right Return|$exitWindowsCall|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name keys expectedCall expectedStatus <<<"$entry"
  mkdir -p "$doubles"
  printf '[PowerButton]\nAC=2\nDC=2\n' >"$doubles/power.ini"
  printf '[Console]\nConnectState=0\n' >"$doubles/session.ini"
  printf '%s' "$DEVICES_WMI_MAPPED" >"$doubles/devices.ini"
  rm -f "$doubles/suspend.log" "$scratch/relay.log" "$scratch/status"

  (
    status=0
    WINEDEBUG=+relay QUILLON_WINE_STDERR="$scratch/relay.log" \
      "$winePrefix" run "$prefix" "$quillon" >/dev/null || status=$?
    echo "$status" >"$scratch/status"
  ) &
  quillonRun=$!

  # The popup's dialog is Quillon's visible window with the dialog's title (the panel below it
  # has none).
  dialog="$(timeout 60 xdotool search --sync --onlyvisible --name '^Halden$' | head -n 1)" || true
  if [ -z "$dialog" ]; then
    fail "no popup appeared within 60 s"
  else
    xdotool windowfocus --sync "$dialog"
    # shellcheck disable=SC2086
    xdotool key $keys
  fi

  # Quillon has 60 s to end; past that the prefix's session is ended.
  # The watchdog's timer ends with it, and neither holds the caller's output open.
  (
    trap 'kill "$timer" 2>/dev/null; exit 0' TERM
    sleep 60 &
    timer=$!
    wait "$timer"
    WINEPREFIX="$prefix" wineserver -k
  ) >/dev/null 2>&1 &
  watchdog=$!
  wait "$quillonRun" || true
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true

  status="$(cat "$scratch/status" 2>/dev/null || echo none)"
  [ -z "$expectedStatus" ] || [ "$status" = "$expectedStatus" ] ||
    fail "Quillon ended with $status"
  calls="$(grep -o 'Call user32\.ExitWindowsEx([0-9a-f,]*)' "$scratch/relay.log" || true)"
  [ "$calls" = "$expectedCall" ] || fail "ExitWindowsEx calls: ${calls:-(none)}"
  [ ! -s "$doubles/suspend.log" ] || fail "SetSuspendState: $(cat "$doubles/suspend.log")"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "Quillon on X under Wine: Escape ends it with nothing done; Right, Right, Enter shuts down (in Wine)"
