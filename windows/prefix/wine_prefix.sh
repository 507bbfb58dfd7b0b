#!/usr/bin/env bash
# The Wine test prefix of the Windows parts' tests: a 32-bit prefix of its own (never ~/.wine),
# made once per test run, with qvnacpi.sys installed and started, the test doubles of powrprof,
# wtsapi32 and setupapi in its system folder, and setupapi's double named for the programs only.
#
#   wine_prefix.sh setup PREFIX DRIVER SIM_CTL FIRMWARE POWRPROF WTSAPI32 SETUPAPI
#   wine_prefix.sh session PREFIX SIM_CTL FIRMWARE      a new Wine session: the prefix's processes
#                                                       end, qvnacpi.sys starts again serving the
#                                                       firmware file (acpi_sim's format)
#   wine_prefix.sh run PREFIX PROGRAM [ARGUMENT...]     a Windows program in the prefix (Wine's
#                                                       messages to QUILLON_WINE_STDERR if set; its
#                                                       output, as it comes, to QUILLON_WINE_STDOUT
#                                                       if set)
#   wine_prefix.sh install-path PREFIX FOLDER|--delete  HKLM\Software\Kavo\Kavo Halden InstallPath
#   wine_prefix.sh teardown PREFIX                      ends the prefix's server and its processes
#
# Wine's services inherit standard output and live as long as the server: every Wine command's
# output goes to a file under PREFIX-logs, never to a pipe whose reader waits for its end; `run`
# shows the file once the program has ended. Windows are drawn on a private Xvfb of the prefix's
# own, started by setup and ended by teardown (Wine 8 makes no window without a display driver,
# and its null driver is not one), unless the caller names another (QUILLON_WINE_DISPLAY); never
# on the caller's own DISPLAY.
set -euo pipefail

command="$1"
prefix="$2"
shift 2
logs="$prefix-logs"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}"
# The doubles answer instead of Wine's own power and session DLLs in every program of the tests;
# Wine's .NET and HTML engines are not wanted (nor offered for download when the prefix is made).
export WINEDLLOVERRIDES="powrprof,wtsapi32=n;mscoree,mshtml="
xvfbPid="$prefix-xvfb.pid"
xvfbDisplay="$prefix-xvfb.display"
if [ -n "${QUILLON_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$QUILLON_WINE_DISPLAY"
elif [ -f "$xvfbDisplay" ]; then
  export DISPLAY="$(cat "$xvfbDisplay")"
else
  unset DISPLAY
fi

# The programs that get the setupapi double (per-application overrides).
SETUPAPI_PROGRAMS=(Quillon.exe Ferrule.exe doubles_test.exe)
DOUBLES_FOLDER='C:\quillon-doubles'

# Runs a Wine command with its output in a file of the logs; answers its exit status.
wine_logged() {
  local name="$1"
  shift
  mkdir -p "$logs"
  local status=0
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "wine_prefix.sh: $* ended with $status:" >&2
    cat "$logs/$name.log" >&2
  fi
  return "$status"
}

# Ends the prefix's Xvfb, if it runs.
stop_xvfb() {
  if [ -f "$xvfbPid" ]; then kill "$(cat "$xvfbPid")" 2>/dev/null || true; fi
  rm -f "$xvfbPid" "$xvfbDisplay"
}

# Starts the prefix's Xvfb, which writes its display number once it accepts connections.
start_xvfb() {
  local fifo number
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 </dev/null &
  echo "$!" >"$xvfbPid"
  if ! read -r -t 10 number <"$fifo"; then
    rm -f "$fifo"
    echo "wine_prefix.sh: Xvfb did not start" >&2
    exit 1
  fi
  rm -f "$fifo"
  echo ":$number" >"$xvfbDisplay"
  [ -n "${QUILLON_WINE_DISPLAY:-}" ] || export DISPLAY=":$number"
}

windows_path() {
  echo "Z:${1//\//\\}"
}

case "$command" in
  setup)
    driver="$1" simCtl="$2" firmware="$3"
    shift 3
    doubles=("$@")
    # Only a Wine prefix (or nothing) is ever removed here.
    if [ -e "$prefix" ] && [ ! -f "$prefix/system.reg" ]; then
      echo "wine_prefix.sh: $prefix exists and is not a Wine prefix; not touching it" >&2
      exit 1
    fi
    # A server left from an earlier run of this prefix ends with it.
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix" "$logs"
    mkdir -p "$logs"
    stop_xvfb
    start_xvfb
    wine_logged wineboot wineboot -i
    # Creating the service straight after making the prefix can fail: let it settle first.
    wineserver -w
    # One server for the whole run, so the driver lives across the tests' commands.
    wine_logged wineserver wineserver -p
    # Windows are drawn by Wine's X11 driver on the display chosen above.
    wine_logged graphics wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f
    cp "$driver" "$prefix/drive_c/windows/system32/drivers/qvnacpi.sys"
    for dll in "${doubles[@]}"; do cp "$dll" "$prefix/drive_c/windows/system32/"; done
    mkdir -p "$prefix/drive_c/quillon-doubles"
    for program in "${SETUPAPI_PROGRAMS[@]}"; do
      wine_logged "override-$program" wine reg add \
        "HKCU\\Software\\Wine\\AppDefaults\\$program\\DllOverrides" /v setupapi /d native /f
    done
    # Windows 10's default caption height (22 pixels, -330 twips; SM_CYCAPTION 23), which the
    # dialog's framed size, and so where it is centred, depends on: Wine's own is 4 pixels lower.
    wine_logged metrics wine reg add 'HKCU\Control Panel\Desktop\WindowMetrics' \
      /v CaptionHeight /d -330 /f
    # Wine's relay trace, in the runs that ask for it (WINEDEBUG=+relay), shows ExitWindowsEx alone.
    wine_logged relay wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude \
      /d user32.ExitWindowsEx /f
    wine_logged sc-create wine sc create qvnacpi type= kernel start= demand \
      'binPath=' 'C:\windows\system32\drivers\qvnacpi.sys'
    wine_logged net-start wine net start qvnacpi
    wine_logged firmware wine "$simCtl" firmware "$(windows_path "$firmware")"
    echo "wine_prefix.sh: prefix $prefix ready, qvnacpi started, doubles in $DOUBLES_FOLDER"
    ;;
  session)
    # Every process of the prefix ends (as Wine's ExitWindowsEx ends them); the next session's
    # first processes, and the desktop window with them, draw on the display chosen above.
    simCtl="$1" firmware="$2"
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
    wine_logged net-start wine net start qvnacpi
    wine_logged firmware wine "$simCtl" firmware "$(windows_path "$firmware")"
    ;;
  run)
    # The program's standard output, and Wine's messages only when it failed.
    mkdir -p "$logs"
    out="$(mktemp "$logs/run-XXXXXX")"
    stdout="${QUILLON_WINE_STDOUT:-$out.stdout}"
    status=0
    wine "$@" >"$stdout" 2>"$out.stderr" </dev/null || status=$?
    cat "$stdout"
    [ -z "${QUILLON_WINE_STDERR:-}" ] || cp "$out.stderr" "$QUILLON_WINE_STDERR"
    [ "$status" -eq 0 ] || cat "$out.stderr" >&2
    rm -f "$out" "$out.stdout" "$out.stderr"
    exit "$status"
    ;;
  install-path)
    key='HKLM\Software\Kavo\Kavo Halden'
    if [ "$1" = "--delete" ]; then
      wine_logged install-path wine reg delete "$key" /v InstallPath /f || true
    else
      wine_logged install-path wine reg add "$key" /v InstallPath /t REG_SZ /d "$1" /f
    fi
    ;;
  teardown)
    wineserver -k >/dev/null 2>&1 || true
    stop_xvfb
    ;;
  *)
    echo "usage: wine_prefix.sh setup|session|run|install-path|teardown PREFIX ..." >&2
    exit 2
    ;;
esac
