# Sourced by the Wine tests: the Linux simulator (bootsim) on a pseudo-terminal, reached by
# the Windows programs as a COM port of the Wine prefix (a link in its dosdevices folder).
# Needs BOOTSIM and WINEPREFIX set.

SIM_PIDS=()
SIM_LINKS=()

# start_simulator COMn MEMORY_FILE [bootsim options...]: starts bootsim keeping its memory in
# MEMORY_FILE and links its device as COMn.
start_simulator() {
    local com=$1 memory=$2
    shift 2
    local out
    out=$(mktemp)
    "$BOOTSIM" --memory "$memory" "$@" >"$out" &
    SIM_PIDS+=($!)
    local device="" deadline=$((SECONDS + 5))
    while [ -z "$device" ] && [ "$SECONDS" -lt "$deadline" ]; do
        device=$(head -n 1 "$out")
        [ -n "$device" ] || sleep 0.1
    done
    rm -f "$out"
    [ -n "$device" ] || { echo "bootsim printed no device path" >&2; return 1; }
    local link="$WINEPREFIX/dosdevices/${com,,}"
    ln -sfn "$device" "$link"
    SIM_LINKS+=("$link")
}

# Ends every simulator (each saves its memory file on the way out) and removes the links.
stop_simulators() {
    local pid
    for pid in "${SIM_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    SIM_PIDS=()
    rm -f "${SIM_LINKS[@]}"
    SIM_LINKS=()
}

# bytes_at FILE OFFSET COUNT: the bytes of FILE from OFFSET, as hex.
bytes_at() {
    od -An -v -tx1 -j "$2" -N "$3" "$1" | tr -d ' \n'
}
