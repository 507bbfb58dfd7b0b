#!/usr/bin/env bash
# The Linux build's X tests of the popup (tests/x11, the default preset's test_x11) run against
# the Windows build's Quillon.exe under Wine: the same cases and the same pixel checks, each copy
# started in the tests' prefix on the test's own Xvfb, its actions read from Wine's relay trace
# and the powrprof double's record. Its ExitWindowsEx ends the prefix's Wine session, so this
# runs after every other test of the prefix.
#
#   popup_x_wine_test.sh WINE_PREFIX_SH PREFIX QUILLON_EXE SIM_CTL POWRPROF_DOUBLE TEST_X11 FILTER
set -euo pipefail

winePrefix="$1" prefix="$2" quillon="$3" simCtl="$4" powrprofDouble="$5" testX11="$6" filter="$7"

# Quillon runs only where SetSuspendState reaches the double: the prefix's powrprof.dll must be it.
if ! cmp -s "$powrprofDouble" "$prefix/drive_c/windows/system32/powrprof.dll"; then
  echo "the test prefix's powrprof.dll is not the double; Quillon is not started"
  exit 1
fi
if [ ! -x "$testX11" ]; then
  echo "$testX11 is not built: cmake --build --preset default --target test_x11"
  exit 1
fi
QUILLON_WINE_PREFIX_SH="$winePrefix" QUILLON_WINE_PREFIX="$prefix" QUILLON_WINE_EXE="$quillon" \
  QUILLON_WINE_SIM_CTL="$simCtl" exec "$testX11" --gtest_filter="$filter"
