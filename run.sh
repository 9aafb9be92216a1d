#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator from its program folder.
source "$(dirname "$0")/scripts/common.sh"
install_missing_packages "${PACKAGES[@]}"
configure_and_build
cd "$BUILD/dist"
exec ./configurator "$@"
