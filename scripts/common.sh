# Shared by run.sh and test.sh: install what is missing, configure and build into build/.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

PACKAGES=(g++ cmake ninja-build qt6-base-dev qt6-serialport-dev libgl-dev clang-format
          libgtest-dev fonts-dejavu-core qt6-translations-l10n poppler-utils time)

source "$ROOT/scripts/packages.sh"

configure_and_build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD" --parallel "$(nproc)"
}
