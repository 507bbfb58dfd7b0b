#!/usr/bin/env bash
# Quillon.exe of the build under Wine at a screen scale of 200 % (192 dpi) and then at the
# prefix's own scale again, in the test prefix with the doubles answering so that the popup waits
# for its user.
# window_texts.exe reads the screen's dpi and the popup's rectangles and presses Escape: at 192 dpi
# the popup (726 x 179 at 96 dpi) is twice as large, both its windows 1452 x 358, centred on the
# work area up to its template's caption and frame; Escape ends it with nothing carried out. Wine
# takes its dpi from HKCU\Control Panel\Desktop LogPixels, read by each process as it starts; the
# value the prefix had is put back afterwards, and the last case checks it is in force again.
#
#   quillon_dpi_test.sh WINE_PREFIX_SH PREFIX QUILLON_EXE WINDOW_TEXTS_EXE POWRPROF_DOUBLE
set -euo pipefail

winePrefix="$1" prefix="$2" quillon="$3" windowTexts="$4" powrprofDouble="$5"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all
source "$(dirname "$0")/driver_log.sh"
source "$(dirname "$0")/quillon_shown.sh"
doubles="$prefix/drive_c/quillon-doubles"
desktopKey='HKCU\Control Panel\Desktop'
scratch="$(mktemp -d)"
failures=0

# Quillon runs only where SetSuspendState reaches the double: the prefix's powrprof.dll must be it.
if ! cmp -s "$powrprofDouble" "$prefix/drive_c/windows/system32/powrprof.dll"; then
  echo "the test prefix's powrprof.dll is not the double; Quillon is not started"
  exit 1
fi

reg() {
  "$winePrefix" run "$prefix" reg "$@"
}

# Quillon makes its registry key (HKLM\Software\Kavo\Kavo Halden) when it is not there; a key
# this test made goes again, so that the installer's test finds the prefix as it was.
vendorKey='HKLM\Software\Kavo'
vendorKeyBefore=0
reg query "$vendorKey" >/dev/null 2>&1 || vendorKeyBefore=$?

# The prefix's own LogPixels (a DWORD, or none), to be put back.
savedDpi="$(reg query "$desktopKey" /v LogPixels 2>/dev/null |
  sed -n 's/^ *LogPixels *REG_DWORD *//p' | tr -d '\r')" || true

restore_dpi() {
  if [ -n "$savedDpi" ]; then
    reg add "$desktopKey" /v LogPixels /t REG_DWORD /d "$((savedDpi))" /f >/dev/null
  else
    reg delete "$desktopKey" /v LogPixels /f >/dev/null 2>&1 || true
  fi
}

cleanup() {
  restore_dpi || true
  [ "$vendorKeyBefore" -eq 0 ] || reg delete "$vendorKey" /f >/dev/null 2>&1 || true
  rm -f "$doubles/power.ini" "$doubles/session.ini" "$doubles/devices.ini" "$doubles/suspend.log"
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($name): $*"
  failures=$((failures + 1))
}

# The numbers of window_texts.exe's line that starts with the word.
fact() {
  sed -n "s/^$1 //p" "$scratch/texts"
}

# case name | LogPixels to set ("" for the prefix's own) | dpi seen | the windows' width and height
cases=(
  "200 %|192|192|1452 358"
  "the prefix's own scale again||96|726 179"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name logPixels expectedDpi expectedSize <<<"$entry"
  failuresBefore=$failures
  if [ -n "$logPixels" ]; then
    reg add "$desktopKey" /v LogPixels /t REG_DWORD /d "$logPixels" /f >/dev/null
  else
    restore_dpi
  fi
  quillon_waiting_doubles "$doubles"
  quillon_read_and_escape "$winePrefix" "$prefix" "$quillon" "$windowTexts" "$scratch" ||
    fail "no dialog of Quillon's was read"
  [ "$(cat "$scratch/status")" = 0 ] || fail "Quillon ended with $(cat "$scratch/status")"
  [ ! -s "$doubles/suspend.log" ] || fail "SetSuspendState: $(cat "$doubles/suspend.log")"
  [ "$(fact dpi)" = "$expectedDpi" ] || fail "the screen has $(fact dpi) dpi"
  read -r workLeft workTop workRight workBottom <<<"$(fact work)"
  read -r frameX frameY caption <<<"$(fact frame)"
  for window in window dialog; do
    read -r x y width height <<<"$(fact "$window")"
    [ "$width $height" = "$expectedSize" ] || fail "the $window is $width x $height"
    # Centred as the framed rectangle: up and left of the work area's centre by half the frame
    # and caption at most (a pixel's rounding aside). In doubled pixels, to stay whole.
    dx=$((workLeft + workRight - 2 * x - width))
    dy=$((workTop + workBottom - 2 * y - height))
    if [ "$dx" -lt 0 ] || [ "$dx" -gt $((2 * frameX + 2)) ] ||
      [ "$dy" -lt 0 ] || [ "$dy" -gt $((2 * frameY + caption + 2)) ]; then
      fail "the $window at $x,$y is not centred on the work area $(fact work)"
    fi
  done
  [ "$failures" -eq "$failuresBefore" ] || echo "window_texts.exe read:"$'\n'"$(cat "$scratch/texts")"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "Quillon under Wine at 192 dpi: twice as large, centred, ended by Escape with nothing done"
