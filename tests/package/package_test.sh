#!/usr/bin/env bash
# The packaged program folder: made from the build, unpacked into an empty folder, it holds
# the programs, LANGUAGE with its files and flags, Qt's translations, and the README; the
# configurator starts there (offscreen) and creates its missing folders beside itself.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; exit 1; }
archive=$(ls "$WORK"/out/*.tar.gz)
mkdir "$WORK/unpacked"
tar -xzf "$archive" -C "$WORK/unpacked"
folder=$(ls -d "$WORK"/unpacked/*/)

fail() { echo "FAIL: $*"; exit 1; }
for file in configurator SerialFlasher bootsim; do
    [ -x "$folder/$file" ] || fail "$file missing or not executable"
done
for file in README.md LANGUAGE/English.lng LANGUAGE/Italian.lng LANGUAGE/DefaultFlag.bmp \
    LANGUAGE/English.bmp LANGUAGE/Italian.bmp translations/qtbase_it.qm; do
    [ -f "$folder/$file" ] || fail "$file missing"
done
[ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ] || fail "MASTER or PROJECTS missing"
[ -z "$(find "$folder/MASTER" "$folder/PROJECTS" -mindepth 1)" ] || fail "MASTER and PROJECTS must be empty"

# The configurator creates its folders where it lies; it is still running after 3 s.
rmdir "$folder/MASTER" "$folder/PROJECTS"
set +e
(cd / && QT_QPA_PLATFORM=offscreen timeout 3 "$folder/configurator" >/dev/null 2>&1)
status=$?
set -e
[ "$status" -eq 124 ] || fail "the configurator ended with $status instead of running"
[ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ] || fail "the configurator made no folders"
echo "package OK: $(basename "$archive")"
