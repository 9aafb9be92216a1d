#!/usr/bin/env bash
# SerialFlasher for Windows under Wine, against the Linux simulator linked as a COM port:
# - a whole update (firmware and project, both read back) ends with exit code 0 and both files
#   in the simulator's memory;
# - a simulator that stops answering ends it with exit code 5, within the bound;
# - a COM port that does not exist ends it with exit code 3 at once.
# Arguments: the Wine runner, SerialFlasher.exe, the Linux bootsim, the Wine prefix.
set -euo pipefail
WINE_RUN=$1 FLASHER=$2 BOOTSIM=$3 WINEPREFIX=$4
source "$(dirname "$0")/simulator_com.sh"

WORK=$(mktemp -d)
trap 'stop_simulators; rm -rf "$WORK"' EXIT
FIRMWARE_OFFSET=0        # address 0x4000 in the memory file
PROJECT_OFFSET=$((0x20000))  # address 0x24000
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

head -c 4096 /dev/urandom >"$WORK/rud52836.sim"
head -c 17 /dev/urandom >"$WORK/bank.bin"

# run_flasher NAME LIMIT_S PORT: runs SerialFlasher unattended; its exit code and time go to
# NAME.code and NAME.seconds, its output to NAME.log.
run_flasher() {
    local name=$1 limit=$2 port=$3 start
    start=$(date +%s)
    set +e
    timeout "$limit" "$WINE_RUN" "$FLASHER" "$port" FW FR PW PR \
        "$WORK/rud52836.sim" "$WORK/bank.bin" --close-when-done >"$WORK/$name.log" 2>&1
    echo $? >"$WORK/$name.code"
    set -e
    echo $(($(date +%s) - start)) >"$WORK/$name.seconds"
}

# expect NAME CODE MAX_S: the run ended with CODE within MAX_S seconds.
expect() {
    local code seconds
    code=$(cat "$WORK/$1.code") seconds=$(cat "$WORK/$1.seconds")
    echo "$1: exit code $code after $seconds s"
    grep -E '^[A-Z]+ : ' "$WORK/$1.log" | sed 's/^/    /'
    [ "$code" -eq "$2" ] || fail "$1: exit code $code, not $2"
    [ "$seconds" -le "$3" ] || fail "$1: took $seconds s, more than $3"
}

start_simulator COM5 "$WORK/whole.bin"
start_simulator COM6 "$WORK/silent.bin" --stop-after 4
run_flasher whole 120 '\\.\COM5' &
runs=($!)
run_flasher silent 150 '\\.\COM6' &
runs+=($!)
run_flasher absent 30 '\\.\COM9' &
runs+=($!)
wait "${runs[@]}"
stop_simulators

expect whole 0 120
expect silent 5 120
expect absent 3 15
[ "$(bytes_at "$WORK/whole.bin" $FIRMWARE_OFFSET 4096)" = "$(bytes_at "$WORK/rud52836.sim" 0 4096)" ] ||
    fail "the firmware in memory differs from its file"
[ "$(bytes_at "$WORK/whole.bin" $PROJECT_OFFSET 17)" = "$(bytes_at "$WORK/bank.bin" 0 17)" ] ||
    fail "the project in memory differs from its file"
[ "$(bytes_at "$WORK/silent.bin" $PROJECT_OFFSET 17)" = "$(printf 'ff%.0s' $(seq 17))" ] ||
    fail "the silent device's project area was written"

if [ $failures -eq 0 ]; then echo "all cases passed"; else exit 1; fi
