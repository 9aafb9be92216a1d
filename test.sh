#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; fails when one fails.
source "$(dirname "$0")/scripts/common.sh"
install_missing_packages
configure_and_build
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
