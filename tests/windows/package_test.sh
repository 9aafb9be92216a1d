#!/usr/bin/env bash
# The Windows package: made from the build, unpacked into an empty folder, it holds the
# programs, the DLLs they import and nothing more, LANGUAGE with its files and flags, empty
# MASTER and PROJECTS, and the README. Under Wine, with no DLL search path of the build's:
# configurator.exe started from another working directory runs and creates its folders;
# SerialFlasher.exe without arguments shows its service window (under Xvfb) and ends when
# the window is closed.
# Usage: package_test.sh BUILD_DIR WINE_PREFIX (a prefix of its own: it is stopped at the end)
set -euo pipefail
BUILD=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH
WORK=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/wine_desktop.sh"
trap 'release_wine_desktop; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -G ZIP -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; exit 1; }
archive=$(ls "$WORK"/out/*.zip)
echo "$(basename "$archive"): $(stat -c %s "$archive") bytes"
mkdir "$WORK/unpacked"
(cd "$WORK/unpacked" && cmake -E tar xf "$archive")
folder=$(ls -d "$WORK"/unpacked/*/)
(cd "$folder" && find . -type f -printf '    %P %s\n' | sort)

for file in configurator.exe SerialFlasher.exe README.md LANGUAGE/English.lng \
    LANGUAGE/Italian.lng LANGUAGE/DefaultFlag.bmp LANGUAGE/English.bmp LANGUAGE/Italian.bmp \
    platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll; do
    [ -f "$folder/$file" ] || fail "$file missing"
done
[ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ] || fail "MASTER or PROJECTS missing"
[ -z "$(find "$folder/MASTER" "$folder/PROJECTS" -mindepth 1)" ] || fail "MASTER and PROJECTS must be empty"

# Every DLL a program or DLL of the folder imports is in the folder or is one of Windows' own
# (found in the prefix's system folder); every DLL beside the programs is imported by one.
system32="$WINEPREFIX/drive_c/windows/system32"
if [ ! -d "$system32" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
fi
[ -d "$system32" ] || fail "no Wine prefix at $WINEPREFIX"
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'; }
shipped=$(find "$folder" -name '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z' | sort -u)
imported=$(find "$folder" \( -name '*.exe' -o -name '*.dll' \) | while read -r binary; do
    imports "$binary"; done | sort -u)
for dll in $imported; do
    grep -qx "$dll" <<<"$shipped" && continue
    [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
        [[ "$dll" == api-ms-win-* ]] || fail "$dll is imported but neither shipped nor Windows' own"
done
for dll in $(find "$folder" -maxdepth 1 -name '*.dll' -printf '%f\n' | tr 'A-Z' 'a-z'); do
    grep -qx "$dll" <<<"$imported" || fail "$dll is shipped but nothing imports it"
done

# The configurator creates its folders where it lies and keeps running. (Wine hides QT_*
# variables: it runs on Windows' own platform, here without a display.) The wait for the
# folders is bounded by the clock: a loaded machine starts Wine slowly.
rmdir "$folder/MASTER" "$folder/PROJECTS"
# Wine's desktop is held open: a program started while Wine closes it can hang.
hold_wine_desktop "$BUILD/tests/wine_desktop_holder.exe" || echo "going on without it"
(cd "$WORK" && exec wine "$folder/configurator.exe" >"$WORK/configurator.log" 2>&1) &
configurator=$!
deadline=$((SECONDS + 60))
until [ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ]; do
    kill -0 $configurator 2>/dev/null ||
        { cat "$WORK/configurator.log"; fail "configurator.exe ended instead of running"; }
    [ $SECONDS -lt $deadline ] || fail "configurator.exe made no folders within 60 s"
    sleep 0.5
done
sleep 2
kill -0 $configurator 2>/dev/null ||
    { cat "$WORK/configurator.log"; fail "configurator.exe ended instead of running"; }
kill $configurator
wait $configurator 2>/dev/null || true
release_wine_desktop
wineserver -k 2>/dev/null || true

# SerialFlasher.exe without arguments: its service window, closed as a user closes it.
cat >"$WORK/service_window.sh" <<'SCRIPT'
#!/usr/bin/env bash
folder=$1
wine "$folder/SerialFlasher.exe" >/dev/null 2>&1 &
flasher=$!
sleep 8
kill -0 $flasher 2>/dev/null || { echo "SerialFlasher.exe ended before its window was closed"; exit 1; }
wine taskkill /im SerialFlasher.exe >/dev/null 2>&1
deadline=$((SECONDS + 10))
while kill -0 $flasher 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
done
if kill -0 $flasher 2>/dev/null; then
    echo "SerialFlasher.exe did not end when its window was closed"
    kill $flasher
    exit 1
fi
wait $flasher
echo "SerialFlasher.exe ended with $? after its window was closed"
SCRIPT
chmod +x "$WORK/service_window.sh"
(cd "$WORK" && xvfb-run -a "$WORK/service_window.sh" "$folder") || fail "service window"
wineserver -k 2>/dev/null || true
echo "package OK: $(basename "$archive")"
