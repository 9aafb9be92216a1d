#!/usr/bin/env bash
# The icon and the version information built into the Windows programs, read on Linux with
# icoutils: each program holds one icon with the pictures of the programs' icon file (16 to
# 256 pixels), and version information naming the project's version and the product.
# Usage: resources_test.sh VERSION ICON_FILE PROGRAM.exe...
set -euo pipefail
version=$1 icon=$2
shift 2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The sizes of an icon file, e.g. "16x16 32 ... 256x256 32".
sizes() { icotool -l "$1" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\) --bit-depth=\([0-9]*\).*/\1x\2 \3/p'; }

expected=$(sizes "$icon")
for size in 16x16 24x24 32x32 48x48 256x256; do
    grep -qx "$size 32" <<<"$expected" || fail "the icon file has no $size picture"
done
for program in "$@"; do
    name=$(basename "$program")
    wrestool -x -t 14 "$program" >"$WORK/icon.ico" 2>/dev/null || true
    [ -s "$WORK/icon.ico" ] || fail "$name holds no icon"
    [ "$(sizes "$WORK/icon.ico")" = "$expected" ] || fail "$name's icon: $(sizes "$WORK/icon.ico" | tr '\n' ' ')"
    # wrestool rebuilds the file from the resources (and may pad its end).
    cmp -s -n "$(stat -c %s "$icon")" "$WORK/icon.ico" "$icon" ||
        fail "$name's icon pictures differ from the icon file"

    # The version strings: UTF-16 keys and values, each ended by NULs and padding; a key
    # follows its entry's three 16-bit length and type fields.
    wrestool -x --raw -t 16 "$program" 2>/dev/null | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n' |
        grep -av '^$' >"$WORK/version.txt" || true
    value() {
        awk -v key="$1" 'found { print; exit }
            substr($0, length($0) - length(key) + 1) == key { found = 1 }' "$WORK/version.txt"
    }
    for pair in "FileVersion=$version" "ProductVersion=$version" "ProductName=RE52836 Tools" \
        "OriginalFilename=$name" "InternalName=${name%.exe}"; do
        key=${pair%%=*}
        [ "$(value "$key")" = "${pair#*=}" ] || fail "$name: $key is \"$(value "$key")\", not \"${pair#*=}\""
    done
    for key in CompanyName FileDescription LegalCopyright; do
        [ -n "$(value "$key")" ] || fail "$name: no $key"
    done
    echo "$name: icon $(sizes "$WORK/icon.ico" | wc -l) pictures, version $version"
done
