#!/usr/bin/env bash
# Times a serial update through the simulator at 115200 baud: a 128 KiB firmware and a 2 KiB
# project, both read back. Prints the total time, the wire time of the bytes exchanged and
# their ratio, then the processor use of an idle SerialFlasher whose sequence has ended.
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

for program in bootsim SerialFlasher; do
    [ -x "$APP/$program" ] || { echo "missing $APP/$program (build it first)" >&2; exit 1; }
done

WORK=$(mktemp -d)
SIM_PID=""
FLASHER_PID=""
cleanup() {
    [ -n "$FLASHER_PID" ] && kill "$FLASHER_PID" 2>/dev/null || true
    [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

start_sim() {
    rm -f "$WORK/sim.out"  # so that an earlier run's line is never taken for this one's
    "$APP/bootsim" --baud "$BAUD" >"$WORK/sim.out" 2>"$WORK/sim.err" &
    SIM_PID=$!
    for _ in $(seq 200); do
        [ -s "$WORK/sim.out" ] && break
        sleep 0.05
    done
    DEVICE=$(head -n 1 "$WORK/sim.out")
    [ -n "$DEVICE" ] || { echo "bootsim printed no device" >&2; cat "$WORK/sim.err" >&2; exit 1; }
}

stop_sim() {
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
    SIM_PID=""
}

head -c "$FIRMWARE_BYTES" /dev/urandom >"$WORK/rud52836.sim"
head -c "$PROJECT_BYTES" /dev/urandom >"$WORK/bank.bin"

# Timed run.
start_sim
start_ns=$(date +%s%N)
set +e
QT_QPA_PLATFORM=offscreen "$APP/SerialFlasher" "$DEVICE" FW FR PW PR \
    "$WORK/rud52836.sim" "$WORK/bank.bin" --close-when-done >"$WORK/flasher.out" 2>/dev/null
status=$?
set -e
end_ns=$(date +%s%N)
stop_sim
[ "$status" -eq 0 ] || { echo "update failed (exit $status):"; cat "$WORK/flasher.out"; exit 1; }

blocks=$(( (FIRMWARE_BYTES + BLOCK - 1) / BLOCK + (PROJECT_BYTES + BLOCK - 1) / BLOCK ))
wire_bytes=$(( blocks * (WRITE_BYTES_PER_BLOCK + READ_BYTES_PER_BLOCK) ))
awk -v ns=$((end_ns - start_ns)) -v bytes="$wire_bytes" -v baud="$BAUD" 'BEGIN {
    total = ns / 1e9; wire = bytes * 10 / baud;
    printf "total time : %.2f s\n", total;
    printf "wire time  : %.2f s (%d bytes at %d baud)\n", wire, bytes, baud;
    printf "ratio      : %.3f\n", total / wire;
}'

# Idle run: a small update without --close-when-done, then the window stays open.
start_sim
QT_QPA_PLATFORM=offscreen "$APP/SerialFlasher" "$DEVICE" NO NO PW NO \
    "$WORK/rud52836.sim" "$WORK/bank.bin" >/dev/null 2>&1 &
FLASHER_PID=$!
sleep "$IDLE_SETTLE_S"
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$FLASHER_PID/stat"; }
before=$(ticks)
sleep "$IDLE_MEASURE_S"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$IDLE_MEASURE_S" 'BEGIN {
    printf "idle CPU   : %.2f %% of a core (over %d s)\n", 100 * t / hz / s, s;
}'
kill "$FLASHER_PID" 2>/dev/null || true
wait "$FLASHER_PID" 2>/dev/null || true
FLASHER_PID=""
stop_sim
