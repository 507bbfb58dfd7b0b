# Quillon.exe shown under Wine and read from outside, for the test scripts that source this file
# (after driver_log.sh).
#
#   quillon_waiting_doubles DOUBLES
#       the doubles' files for a popup that waits for its user: Sleep for the power button on mains
#       and on battery (the preselection), an active console, the WMI-mapped device; no
#       SetSuspendState recorded yet
#   quillon_read_and_escape WINE_PREFIX_SH PREFIX PROGRAM WINDOW_TEXTS OUT [VARIABLE=VALUE...]
#       runs PROGRAM in the prefix (with the environment given) until window_texts.exe has read its
#       dialog into OUT/texts and pressed Escape; OUT/status is the program's exit status. Escape
#       ends it at once; one still running 60 s later is ended (status "none"). The run's messages
#       (Wine's, when it failed) are shown when the status is not 0. Answers 1 when no dialog was
#       read.

# shellcheck shell=bash
quillon_waiting_doubles() {
  mkdir -p "$1"
  printf '[PowerButton]\nAC=2\nDC=2\n' >"$1/power.ini"
  printf '[Console]\nConnectState=0\n' >"$1/session.ini"
  printf '%s' "$DEVICES_WMI_MAPPED" >"$1/devices.ini"
  rm -f "$1/suspend.log"
}

quillon_read_and_escape() {
  local winePrefix="$1" prefix="$2" program="$3" windowTexts="$4" out="$5"
  shift 5
  rm -f "$out/status" "$out/texts"
  (
    status=0
    env "$@" "$winePrefix" run "$prefix" "$program" >/dev/null 2>"$out/stderr" || status=$?
    echo "$status" >"$out/status"
  ) &
  local run=$! read=0
  "$winePrefix" run "$prefix" "$windowTexts" --escape Halden >"$out/texts" || read=$?
  local deadline=$((SECONDS + 60))
  while kill -0 "$run" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
  local late=0
  if kill -0 "$run" 2>/dev/null; then
    late=1
    "$winePrefix" run "$prefix" taskkill /f /im "${program##*[\\/]}" >/dev/null 2>&1 || true
  fi
  wait "$run" || true
  [ "$late" -eq 0 ] || echo none >"$out/status"
  [ "$(cat "$out/status")" = 0 ] || cat "$out/stderr" >&2
  [ "$read" -eq 0 ]
}
