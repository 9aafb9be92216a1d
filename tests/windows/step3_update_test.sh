#!/usr/bin/env bash
# The configurator's Step 3 on Windows code under Wine: the Linux simulator linked as COM7,
# and the shell test that lists the COM ports and updates the device from the serial form.
# Arguments: the Wine runner, shell_tests.exe, the Linux bootsim, the Wine prefix.
set -euo pipefail
WINE_RUN=$1 SHELL_TESTS=$2 BOOTSIM=$3 WINEPREFIX=$4
source "$(dirname "$0")/simulator_com.sh"
WORK=$(mktemp -d)
trap 'stop_simulators; rm -rf "$WORK"' EXIT

start_simulator COM7 "$WORK/memory.bin"
RE52836_SIM_COM=COM7 RE52836_SIM_MEMORY="Z:$WORK/memory.bin" "$WINE_RUN" "$SHELL_TESTS" --gtest_filter='ComPortUpdateProgram.*' >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; exit 1; }
cat "$WORK/log"
# A skip would pass silently: the case must have run.
grep -q '\[  PASSED  \] 1 test' "$WORK/log" && ! grep -q '\[  SKIPPED \]' "$WORK/log"
