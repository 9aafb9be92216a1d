#!/usr/bin/env bash
# Fails when a C++ source of the project does not follow .clang-format; lists the files.
# Usage: scripts/check_format.sh [--fix]   (--fix rewrites them in place instead)
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"

mapfile -t sources < <(find common configurator serial_flasher tools tests \
    -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${sources[@]}"
    exit 0
fi

# One clang-format run over every file; it names each file that differs.
report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
    echo "Not formatted as .clang-format says (fix with scripts/check_format.sh --fix):"
    printf '%s\n' "$report" | grep -oE '^[^:]+\.(cpp|h):' | sort -u | sed 's/:$//; s/^/  /'
    exit 1
fi
echo "${#sources[@]} files formatted as .clang-format says."
