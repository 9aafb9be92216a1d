#!/usr/bin/env bash
# Times a serial update through the simulator at 115200 baud: a 128 KiB firmware and a 2 KiB
# project, both read back. Prints the total time, the wire time of the bytes exchanged and
# their ratio; then the wall time of eight such updates at once from the same files, each
# against its own simulator, against the single update's; then the processor use of an idle
# SerialFlasher whose sequence has ended.
# Usage: scripts/benchmark_serial.sh [program folder]   (default: build/dist). Builds nothing.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
APP=${1:-$ROOT/build/dist}
BAUD=115200
FIRMWARE_BYTES=131072
PROJECT_BYTES=2048
BLOCK=128
WRITE_BYTES_PER_BLOCK=$((273 + 8))   # data frame + acknowledgement
READ_BYTES_PER_BLOCK=$((15 + 258))   # command frame + data reply
IDLE_SETTLE_S=8                      # time for the small idle-run update to end
IDLE_MEASURE_S=5
PARALLEL=8

for program in bootsim SerialFlasher; do
    [ -x "$APP/$program" ] || { echo "missing $APP/$program (build it first)" >&2; exit 1; }
done

WORK=$(mktemp -d)
SIM_PIDS=()
FLASHER_PIDS=()
cleanup() {
    for pid in "${FLASHER_PIDS[@]}" "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# Starts simulator number $1; its device path goes to DEVICES[$1].
DEVICES=()
start_sim() {
    local out="$WORK/sim$1.out"
    rm -f "$out"  # so that an earlier run's line is never taken for this one's
    "$APP/bootsim" --baud "$BAUD" >"$out" 2>"$WORK/sim$1.err" &
    SIM_PIDS+=($!)
    for _ in $(seq 200); do
        [ -s "$out" ] && break
        sleep 0.05
    done
    DEVICES[$1]=$(head -n 1 "$out")
    [ -n "${DEVICES[$1]}" ] || { echo "bootsim printed no device" >&2; cat "$WORK/sim$1.err" >&2; exit 1; }
}

stop_sims() {
    for pid in "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${SIM_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    SIM_PIDS=()
}

# Runs a whole update on DEVICES[$1], output to flasher$1.out and the program's processor
# seconds (user and system) to cpu$1.out; returns its exit code.
update() {
    QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%U %S" -o "$WORK/cpu$1.out" \
        "$APP/SerialFlasher" "${DEVICES[$1]}" FW FR PW PR \
        "$WORK/rud52836.sim" "$WORK/bank.bin" --close-when-done >"$WORK/flasher$1.out" 2>&1
}

head -c "$FIRMWARE_BYTES" /dev/urandom >"$WORK/rud52836.sim"
head -c "$PROJECT_BYTES" /dev/urandom >"$WORK/bank.bin"

# Timed run.
start_sim 0
start_ns=$(date +%s%N)
status=0
update 0 || status=$?
end_ns=$(date +%s%N)
stop_sims
[ "$status" -eq 0 ] || { echo "update failed (exit $status):"; cat "$WORK/flasher0.out"; exit 1; }
single_ns=$((end_ns - start_ns))

blocks=$(( (FIRMWARE_BYTES + BLOCK - 1) / BLOCK + (PROJECT_BYTES + BLOCK - 1) / BLOCK ))
wire_bytes=$(( blocks * (WRITE_BYTES_PER_BLOCK + READ_BYTES_PER_BLOCK) ))
awk -v ns="$single_ns" -v bytes="$wire_bytes" -v baud="$BAUD" 'BEGIN {
    total = ns / 1e9; wire = bytes * 10 / baud;
    printf "total time : %.2f s\n", total;
    printf "wire time  : %.2f s (%d bytes at %d baud)\n", wire, bytes, baud;
    printf "ratio      : %.3f\n", total / wire;
}'
awk '{ printf "update CPU : %.2f s (user %.2f s, system %.2f s)\n", $1 + $2, $1, $2 }' "$WORK/cpu0.out"

# Parallel run: the same update on PARALLEL simulated devices at once, from the same files.
for i in $(seq 1 "$PARALLEL"); do start_sim "$i"; done
start_ns=$(date +%s%N)
for i in $(seq 1 "$PARALLEL"); do
    update "$i" &
    FLASHER_PIDS+=($!)
done
failed=0
for pid in "${FLASHER_PIDS[@]}"; do wait "$pid" || failed=$((failed + 1)); done
end_ns=$(date +%s%N)
FLASHER_PIDS=()
stop_sims
if [ "$failed" -ne 0 ]; then
    echo "$failed of $PARALLEL parallel updates failed:"
    for i in $(seq 1 "$PARALLEL"); do cat "$WORK/flasher$i.out"; done
    exit 1
fi
awk -v ns=$((end_ns - start_ns)) -v single="$single_ns" -v n="$PARALLEL" 'BEGIN {
    printf "%d at once  : %.2f s, all OK (%.3f x a single update)\n", n, ns / 1e9, ns / single;
}'

# Idle run: a small update without --close-when-done, then the window stays open.
start_sim 0
QT_QPA_PLATFORM=offscreen "$APP/SerialFlasher" "${DEVICES[0]}" NO NO PW NO \
    "$WORK/rud52836.sim" "$WORK/bank.bin" >/dev/null 2>&1 &
idle_pid=$!
FLASHER_PIDS=("$idle_pid")
sleep "$IDLE_SETTLE_S"
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$idle_pid/stat"; }
before=$(ticks)
sleep "$IDLE_MEASURE_S"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$IDLE_MEASURE_S" 'BEGIN {
    printf "idle CPU   : %.2f %% of a core (over %d s)\n", 100 * t / hz / s, s;
}'
kill "$idle_pid" 2>/dev/null || true
wait "$idle_pid" 2>/dev/null || true
FLASHER_PIDS=()
stop_sims
