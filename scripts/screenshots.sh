#!/usr/bin/env bash
# Renders every window of the configurator and SerialFlasher offscreen into docs/*.png, and
# the configurator's windows in Italian into docs/*_it.png.
#
#     scripts/screenshots.sh [BUILD_FOLDER]     (default: build/ in the repository)
#
# Builds the picture tool, bootsim and the program folder in BUILD_FOLDER (configured
# before, e.g. by ./run.sh), then overwrites the pictures. Run it again after a layout change.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    echo "No configured build in $BUILD: run ./run.sh, or cmake -S . -B build, first." >&2
    exit 1
fi
cmake --build "$BUILD" --target make_screenshots bootsim program_folder
QT_QPA_PLATFORM=offscreen "$BUILD/tools/make_screenshots" "$BUILD/dist" "$ROOT/docs"
# The configuration sheet's first page, from the PDFs the picture tool wrote.
for sheet in configuration_sheet configuration_sheet_it; do
    pdftoppm -png -r 70 -f 1 -l 1 -singlefile "$ROOT/docs/$sheet.pdf" "$ROOT/docs/$sheet"
    rm -f "$ROOT/docs/$sheet.pdf"
done
