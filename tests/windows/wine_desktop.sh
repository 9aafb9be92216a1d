# Sourced by the scripts that run Windows programs under Wine: holds the prefix's desktop open
# while they run (why: tests/windows/wine_desktop_holder.cpp). Needs WINEPREFIX set.

DESKTOP_HOLDER_PID=""

# hold_wine_desktop HOLDER_EXE [WINE_LAUNCHER]: starts the holder under Wine (by default
# `wine`) and returns once it is on the desktop; fails when it is not there within 60 s.
hold_wine_desktop() {
    local holder=$1 launcher=${2:-wine}
    local said
    said=$(mktemp)
    "$launcher" "$holder" </dev/null >"$said" 2>/dev/null &
    DESKTOP_HOLDER_PID=$!
    local deadline=$((SECONDS + 60))
    until grep -q ready "$said"; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$DESKTOP_HOLDER_PID" 2>/dev/null; then
            rm -f "$said"
            echo "Wine's desktop holder did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    rm -f "$said"
}

# Ends the holder (Wine then closes the desktop once no program is left on it).
release_wine_desktop() {
    [ -n "$DESKTOP_HOLDER_PID" ] || return 0
    kill "$DESKTOP_HOLDER_PID" 2>/dev/null || true
    wait "$DESKTOP_HOLDER_PID" 2>/dev/null || true
    DESKTOP_HOLDER_PID=""
}
