#!/usr/bin/env bash
# Builds every program and test program for Windows x86-64 into build-windows/ with
# MinGW-w64, against a Qt 6 built for MinGW: $QT_MINGW_DIR when set (any Qt 6 MinGW kit's
# prefix), else the Qt archive in ../shared/toolchains/, unpacked into build-windows/.
# The tests then run under Wine: scripts/test_windows.sh.
# Exits 3 (after saying so) when no MinGW Qt is at hand.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_WIN="$ROOT/build-windows"
QT_ARCHIVE="$ROOT/../shared/toolchains/qt6.4.2-mingw-w64-x86_64.tar.xz"

# Host tools of the cross build (moc, rcc) come from Debian's Qt of the same version.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
                  googletest cmake ninja-build xvfb xauth binutils-mingw-w64-x86-64 fonts-dejavu-core
                  nsis icoutils locales)

source "$ROOT/scripts/packages.sh"

find_mingw_qt() {
    if [ -n "${QT_MINGW_DIR:-}" ]; then
        echo "$QT_MINGW_DIR"
        return 0
    fi
    [ -f "$QT_ARCHIVE" ] || return 1
    local unpacked="$BUILD_WIN/qt6.4.2-mingw-w64-x86_64"
    if [ ! -f "$unpacked/lib/cmake/Qt6/qt.toolchain.cmake" ]; then
        mkdir -p "$BUILD_WIN"
        tar -xJf "$QT_ARCHIVE" -C "$BUILD_WIN"
    fi
    echo "$unpacked"
}

if ! QT_DIR=$(find_mingw_qt); then
    echo "No Qt for MinGW at hand (set QT_MINGW_DIR, or provide $QT_ARCHIVE):" \
         "the Windows build is skipped." >&2
    exit 3
fi
install_missing_packages "${WINDOWS_PACKAGES[@]}"

cmake -S "$ROOT" -B "$BUILD_WIN" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$QT_DIR/lib/cmake/Qt6/qt.toolchain.cmake" \
      -DQT_CHAINLOAD_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      ${LINUX_BUILD:+-DHOST_BOOTSIM="$LINUX_BUILD/dist/bootsim"} "$@"
# The Wine prefix is made once, before the build runs the first tool under Wine. Wine hides
# the QT_* variables of the Linux environment from Windows programs, so the fonts folder of
# the tests' offscreen platform (which finds no fonts of its own) goes into the prefix's
# environment.
"$BUILD_WIN/wine_run.sh" wineboot --init >/dev/null 2>&1 || true
"$BUILD_WIN/wine_run.sh" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /f \
    /d 'Z:\usr\share\fonts\truetype\dejavu' >/dev/null 2>&1
cmake --build "$BUILD_WIN" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
