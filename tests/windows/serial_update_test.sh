#!/usr/bin/env bash
# SerialFlasher for Windows under Wine, against the Linux simulator linked as a COM port:
# - a whole update (firmware and project, both read back) ends with exit code 0 and both files
#   in the simulator's memory;
# - a simulator that stops answering ends it with exit code 5, within the bound;
# - a COM port that does not exist ends it with exit code 3 at once, and standard error says so;
# - a device pulled mid-update (the simulator killed while it takes frames) ends it with exit
#   code 5 within a few seconds of the pull;
# - an update without a window, with its events as JSON and a backup of the configuration the
#   device held, ends by itself with exit code 0: the backup holds the old block, the device
#   the new one, and standard output only JSON lines.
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
head -c 65536 /dev/urandom >"$WORK/large.sim"
PULL_AFTER_FRAMES=20  # well into the firmware's write
PULLED_END_MS=5000    # from the pull to the program's end

# run_flasher NAME LIMIT_S PORT [FIRMWARE]: runs SerialFlasher unattended; its exit code and
# time go to NAME.code and NAME.seconds, its end (ns since the epoch) to NAME.end, its output
# to NAME.log.
run_flasher() {
    local name=$1 limit=$2 port=$3 firmware=${4:-$WORK/rud52836.sim} start
    start=$(date +%s)
    set +e
    timeout "$limit" "$WINE_RUN" "$FLASHER" "$port" FW FR PW PR \
        "$firmware" "$WORK/bank.bin" --close-when-done >"$WORK/$name.log" 2>&1
    echo $? >"$WORK/$name.code"
    set -e
    date +%s%N >"$WORK/$name.end"
    echo $(($(date +%s) - start)) >"$WORK/$name.seconds"
}

# pull_simulator PID FRAME_LOG: once the simulator has taken PULL_AFTER_FRAMES frames (at most
# 90 s), kills it as a pulled adapter vanishes (no goodbye); the time goes to pulled.at.
pull_simulator() {
    local pid=$1 log=$2 deadline=$(($(date +%s) + 90)) frames=0
    while [ "$frames" -lt $PULL_AFTER_FRAMES ] && [ "$(date +%s)" -lt "$deadline" ]; do
        sleep 0.05
        frames=$(grep -c 'RX #' "$log" 2>/dev/null || true)
        frames=${frames:-0}
    done
    kill -KILL "$pid" 2>/dev/null || true
    date +%s%N >"$WORK/pulled.at"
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

# A device that holds a configuration: erased memory with a block at the project's address.
head -c $((0x58000)) /dev/zero | tr '\0' '\377' >"$WORK/nowindow.bin"
head -c 128 /dev/urandom >"$WORK/held.bin"
dd if="$WORK/held.bin" of="$WORK/nowindow.bin" bs=1 seek=$PROJECT_OFFSET conv=notrunc status=none

start_simulator COM5 "$WORK/whole.bin"
start_simulator COM8 "$WORK/nowindow.bin"
start_simulator COM6 "$WORK/silent.bin" --stop-after 4
run_flasher whole 120 '\\.\COM5' &
runs=($!)
run_flasher silent 150 '\\.\COM6' &
runs+=($!)
run_flasher absent 45 '\\.\COM9' &
runs+=($!)
(
    start=$(date +%s)
    set +e
    timeout 120 "$WINE_RUN" "$FLASHER" '\\.\COM8' NO NO PW PR "$WORK/rud52836.sim" "$WORK/bank.bin" \
        --no-window --json --backup "$WORK/backup.bin" >"$WORK/nowindow.log" 2>"$WORK/nowindow.err"
    echo $? >"$WORK/nowindow.code"
    echo $(($(date +%s) - start)) >"$WORK/nowindow.seconds"
) &
runs+=($!)
wait "${runs[@]}"
stop_simulators
# On its own, so that the time after the pull is the program's, not a busy machine's.
start_simulator COM7 "$WORK/pulled.bin" --baud 115200 --log "$WORK/pulled.frames"
run_flasher pulled 150 '\\.\COM7' "$WORK/large.sim" &
pulled_run=$!
pull_simulator "${SIM_PIDS[-1]}" "$WORK/pulled.frames"
wait $pulled_run
stop_simulators

expect whole 0 120
expect silent 5 120
# Wine's own start-up is most of an absent port's time: 4-6 s alone, up to 24 s measured on a
# loaded 2-core machine; far below a silent device's minute either way.
expect absent 3 30
grep -qF 'Port \\.\COM9 does not exist' "$WORK/absent.log" || fail "absent: the cause is not named"
expect pulled 5 150
pulled_ms=$((($(cat "$WORK/pulled.end") - $(cat "$WORK/pulled.at")) / 1000000))
echo "pulled: ended $pulled_ms ms after the pull"
[ "$pulled_ms" -le $PULLED_END_MS ] || fail "pulled: ended $pulled_ms ms after the pull, more than $PULLED_END_MS"
[ "$(grep -c 'RX #' "$WORK/pulled.frames")" -ge $PULL_AFTER_FRAMES ] || fail "pulled: pulled before the update ran"
[ "$(bytes_at "$WORK/whole.bin" $FIRMWARE_OFFSET 4096)" = "$(bytes_at "$WORK/rud52836.sim" 0 4096)" ] ||
    fail "the firmware in memory differs from its file"
[ "$(bytes_at "$WORK/whole.bin" $PROJECT_OFFSET 17)" = "$(bytes_at "$WORK/bank.bin" 0 17)" ] ||
    fail "the project in memory differs from its file"
# Its standard output holds no status rows for expect to show.
echo "nowindow: exit code $(cat "$WORK/nowindow.code") after $(cat "$WORK/nowindow.seconds") s"
[ "$(cat "$WORK/nowindow.code")" -eq 0 ] || fail "nowindow: exit code $(cat "$WORK/nowindow.code"), not 0"
extra=$(tr -d '\r' <"$WORK/nowindow.log" | grep -vE '^\{.*"event":"[a-z]+".*\}$' || true)
[ -z "$extra" ] || fail "nowindow: standard output holds more than events: $extra"
tail -n 1 "$WORK/nowindow.log" | grep -q '"event":"result"' || fail "nowindow: no result event at the end"
tail -n 1 "$WORK/nowindow.log" | grep -q '"exit_code":0' || fail "nowindow: the result is not exit code 0"
grep -q '^BACKUP SAVED ' "$WORK/nowindow.err" || fail "nowindow: the backup is not said"
grep -q '^SUMMARY written 17 bytes' "$WORK/nowindow.err" || fail "nowindow: no summary"
[ "$(bytes_at "$WORK/backup.bin" 0 200)" = "$(bytes_at "$WORK/held.bin" 0 128)" ] ||
    fail "nowindow: the backup differs from the block the device held"
[ "$(bytes_at "$WORK/nowindow.bin" $PROJECT_OFFSET 17)" = "$(bytes_at "$WORK/bank.bin" 0 17)" ] ||
    fail "nowindow: the project in memory differs from its file"
[ "$(bytes_at "$WORK/silent.bin" $PROJECT_OFFSET 17)" = "$(printf 'ff%.0s' $(seq 17))" ] ||
    fail "the silent device's project area was written"

if [ $failures -eq 0 ]; then echo "all cases passed"; else exit 1; fi
