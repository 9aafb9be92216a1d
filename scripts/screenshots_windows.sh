#!/usr/bin/env bash
# Renders the configurator's main window, communication settings and serial update form as
# the Windows build shows them: Windows' own platform under Wine, on a virtual X display,
# with the fonts Wine has. Writes docs/windows/*.png.
#
#     scripts/screenshots_windows.sh      (after scripts/build_windows.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_WIN="$ROOT/build-windows"
[ -x "$BUILD_WIN/wine_run.sh" ] || { echo "No Windows build: run scripts/build_windows.sh first." >&2; exit 1; }
cmake --build "$BUILD_WIN" --target make_screenshots program_folder
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$BUILD_WIN/wine_run.sh" "$BUILD_WIN/tools/make_screenshots.exe" "$BUILD_WIN/dist" "Z:$WORK" 2>/dev/null ||
    { echo "The picture tool failed." >&2; exit 1; }
mkdir -p "$ROOT/docs/windows"
for picture in main_window settings_serial update_serial; do
    cp "$WORK/$picture.png" "$ROOT/docs/windows/$picture.png"
done
echo "Pictures in docs/windows/."
