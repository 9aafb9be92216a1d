#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: on Linux, then the Windows build
# under Wine (where a Qt for MinGW is at hand); fails when one fails.
source "$(dirname "$0")/scripts/common.sh"
install_missing_packages "${PACKAGES[@]}"
configure_and_build
set +e
echo "== Linux tests"
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@")
linux=$?
echo "== Windows build and tests under Wine"
"$ROOT/scripts/test_windows.sh" "$@"
windows=$?
echo "== Linux tests: $([ $linux -eq 0 ] && echo passed || echo FAILED);" \
     "Windows tests: $([ $windows -eq 0 ] && echo passed || echo FAILED)"
[ $linux -eq 0 ] && [ $windows -eq 0 ]
