#!/usr/bin/env bash
# Builds the Windows programs and test programs (scripts/build_windows.sh) and runs every
# Windows test under Wine. The update tests reach the Linux simulator of build/ (built by
# test.sh before this). Without a Qt for MinGW it says so and ends with 77 (skipped,
# scripts/test_summary.sh), which test.sh reports as skipped and does not count as a failure.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export LINUX_BUILD="${LINUX_BUILD:-$ROOT/build}"
# Starts of a test program or build-time tool that Wine ended before the program began
# (build-windows/wine_test_run.sh starts them again), reported at the end.
notes="$ROOT/build-windows/Testing/wine_start_retries.log"
rm -f "$notes"
"$ROOT/scripts/build_windows.sh"
status=$?
if [ $status -eq 3 ]; then
    echo "Windows stage skipped: no Qt for MinGW at hand (set QT_MINGW_DIR, or provide" \
         "../shared/toolchains/qt6.4.2-mingw-w64-x86_64.tar.xz)."
    exit 77
fi
[ $status -eq 0 ] || exit $status
cd "$ROOT/build-windows"
# Wine's own processes (its server, services, desktop) start with the first Windows program
# and inherit its output. Started here, with no output, and kept for the whole run, they
# never hold a test's output open after the test has ended (ctest would wait for them).
# The desktop is held open too: a program started while Wine closes it can hang.
export WINEPREFIX="$ROOT/build-windows/wineprefix"
source "$ROOT/tests/windows/wine_desktop.sh"
wineserver -p </dev/null >/dev/null 2>&1
./wine_run.sh wineboot </dev/null >/dev/null 2>&1
trap 'release_wine_desktop; wineserver -k >/dev/null 2>&1' EXIT
hold_wine_desktop "$ROOT/build-windows/tests/wine_desktop_holder.exe" ./wine_run.sh ||
    echo "Going on without it: a Windows program of the tests may hang until its time-out."
ctest --output-on-failure --parallel "$(nproc)" "$@"
status=$?
if [ -s "$notes" ]; then
    echo "Wine ended $(wc -l <"$notes") program start(s) before the program began; each was" \
         "started again ($notes):"
    cat "$notes"
fi
exit $status
