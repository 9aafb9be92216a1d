#!/usr/bin/env bash
# The processor cost of a serial update, Windows build under Wine against Linux's: a 128 KiB
# firmware and a 2 KiB project, both read back, through the simulator answering at once (so
# that the time is the link's own, not the wire's). Prints for each side the wall time, the
# time per frame, the processor time of SerialFlasher (and, under Wine, of Wine's server);
# then the wall time of eight such updates at once against one.
# Usage: scripts/benchmark_serial_windows.sh [SerialFlasher.exe]
#        (default: build-windows/dist/SerialFlasher.exe; the Linux side from build/dist).
# Builds nothing; the Wine prefix is the Windows build's.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FLASHER_EXE=${1:-$ROOT/build-windows/dist/SerialFlasher.exe}
WINE_RUN=$ROOT/build-windows/wine_run.sh
LINUX_APP=$ROOT/build/dist
FIRMWARE_BYTES=131072
PROJECT_BYTES=2048
BLOCK=128
PARALLEL=8

HOLDER=$ROOT/build-windows/tests/wine_desktop_holder.exe
for file in "$FLASHER_EXE" "$WINE_RUN" "$HOLDER" "$LINUX_APP/bootsim" "$LINUX_APP/SerialFlasher"; do
    [ -e "$file" ] || { echo "missing $file (build it first)" >&2; exit 1; }
done
export WINEPREFIX=$ROOT/build-windows/wineprefix
BOOTSIM=$LINUX_APP/bootsim
source "$ROOT/tests/windows/simulator_com.sh"
source "$ROOT/tests/windows/wine_desktop.sh"

WORK=$(mktemp -d)
trap 'stop_simulators; release_wine_desktop; rm -rf "$WORK"' EXIT
head -c "$FIRMWARE_BYTES" /dev/urandom >"$WORK/fw.sim"
head -c "$PROJECT_BYTES" /dev/urandom >"$WORK/bank.bin"
FRAMES=$(( 2 * ((FIRMWARE_BYTES + BLOCK - 1) / BLOCK + (PROJECT_BYTES + BLOCK - 1) / BLOCK) ))

# Wine's own processes started once, for the whole run, so that the server's time is counted.
# A server already running is used as it is; one started here is ended on the way out.
if wineserver -p </dev/null >/dev/null 2>&1; then
    trap 'stop_simulators; release_wine_desktop; rm -rf "$WORK"; wineserver -k >/dev/null 2>&1' EXIT
fi
"$WINE_RUN" wineboot </dev/null >/dev/null 2>&1 || true
# Wine's desktop is held open: a program started while Wine closes it can hang.
hold_wine_desktop "$HOLDER" "$WINE_RUN"
# The server of this prefix is the one working in the folder named after the prefix's device
# and inode (other prefixes may have servers of their own).
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
SERVER_PID=""
for pid in $(pgrep -u "$(id -u)" "^wineserver"); do
    [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$server_dir" ] && SERVER_PID=$pid
done
[ -n "$SERVER_PID" ] || { echo "no Wine server for $WINEPREFIX" >&2; exit 1; }
server_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$SERVER_PID/stat"; }
HZ=$(getconf CLK_TCK)

# update N PORT PROGRAM...: one whole update; its wall and processor seconds go to
# $WORK/N.wall and $WORK/N.cpu; fails on any exit code but 0.
update() {
    local n=$1 port=$2
    shift 2
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S' -o "$WORK/$n.time" "$@" "$port" FW FR PW PR "$WORK/fw.sim" \
        "$WORK/bank.bin" --close-when-done >"$WORK/$n.out" 2>&1 ||
        { echo "update $n failed:"; cat "$WORK/$n.out"; return 1; }
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }' >"$WORK/$n.wall"
    awk '{ printf "%.2f\n", $1 + $2 }' "$WORK/$n.time" >"$WORK/$n.cpu"
}

report() {
    local name=$1 n=$2 extra=${3:-}
    awk -v name="$name" -v wall="$(cat "$WORK/$n.wall")" -v cpu="$(cat "$WORK/$n.cpu")" \
        -v frames="$FRAMES" -v extra="$extra" 'BEGIN {
        printf "%-8s: %.2f s, %.2f ms a frame, CPU %.2f s%s\n", name, wall, 1000 * wall / frames, cpu, extra;
    }'
}

# Linux, for comparison.
start_simulator COM5 "$WORK/linux.bin"
linux_device=$(readlink "$WINEPREFIX/dosdevices/com5")
QT_QPA_PLATFORM=offscreen update linux "$linux_device" "$LINUX_APP/SerialFlasher"
stop_simulators
report Linux linux

# Windows, one update.
start_simulator COM5 "$WORK/one.bin"
before=$(server_ticks)
update one '\\.\COM5' "$WINE_RUN" "$FLASHER_EXE"
after=$(server_ticks)
stop_simulators
report Windows one "$(awk -v t=$((after - before)) -v hz="$HZ" 'BEGIN { printf " + Wine server %.2f s", t / hz }')"

# Windows, eight at once, each against its own simulator.
for i in $(seq 1 "$PARALLEL"); do start_simulator "COM$((10 + i))" "$WORK/many$i.bin"; done
before=$(server_ticks)
start=$(date +%s%N)
pids=()
for i in $(seq 1 "$PARALLEL"); do
    update "many$i" "\\\\.\\COM$((10 + i))" "$WINE_RUN" "$FLASHER_EXE" &
    pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
end=$(date +%s%N)
after=$(server_ticks)
stop_simulators
[ "$failed" -eq 0 ] || { echo "$failed of $PARALLEL updates at once failed"; exit 1; }
cpu_sum=$(cat "$WORK"/many*.cpu | awk '{ s += $1 } END { printf "%.2f", s / NR }')
awk -v ns=$((end - start)) -v single="$(cat "$WORK/one.wall")" -v n="$PARALLEL" -v cpu="$cpu_sum" \
    -v t=$((after - before)) -v hz="$HZ" 'BEGIN {
    printf "%d at once: %.2f s, all OK (%.2f x one), CPU %.2f s each + Wine server %.2f s in all\n",
        n, ns / 1e9, ns / 1e9 / single, cpu, t / hz;
}'
