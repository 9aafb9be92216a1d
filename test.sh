#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: on Linux, then the Windows build
# under Wine (where a Qt for MinGW is at hand, else that stage is reported as skipped);
# fails when one fails.
source "$(dirname "$0")/scripts/common.sh"
source "$ROOT/scripts/test_summary.sh"
install_missing_packages "${PACKAGES[@]}"
configure_and_build
set +e
echo "== Linux tests"
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@")
linux=$?
echo "== Windows build and tests under Wine"
windows_log=$(mktemp)
trap 'rm -f "$windows_log"' EXIT
"$ROOT/scripts/test_windows.sh" "$@" | tee "$windows_log"
windows=${PIPESTATUS[0]}
echo "== Linux tests: $(stage_outcome $linux);" \
     "Windows tests: $(stage_outcome $windows "$(skip_reason "$windows_log")")"
stage_ok $linux && stage_ok $windows
