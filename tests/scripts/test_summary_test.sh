#!/usr/bin/env bash
# The summary of test.sh: a Windows stage that could not run (no Qt for MinGW) is reported
# as skipped with its reason, not as passed, and does not fail the run; a failed stage does.
# Usage: test_summary_test.sh SOURCE_DIR
set -uo pipefail
SOURCE_DIR=$1
source "$SOURCE_DIR/scripts/test_summary.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The real Windows stage, in a copy of the scripts with no Qt for MinGW beside it.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts"
cp "$SOURCE_DIR"/scripts/{test_windows.sh,build_windows.sh,packages.sh} "$work/repo/scripts/"
env -u QT_MINGW_DIR "$work/repo/scripts/test_windows.sh" >"$work/log" 2>&1
status=$?
[ "$status" -eq "$STAGE_SKIPPED" ] || fail "skipped stage ended with $status: $(cat "$work/log")"
reason=$(skip_reason "$work/log")
case "$reason" in
    *"no Qt for MinGW"*) ;;
    *) fail "skip reason not found in: $(cat "$work/log")" ;;
esac

# status | reason | reported | counts as success
while IFS='|' read -r st why reported ok; do
    got=$(stage_outcome "$st" "$why")
    [ "$got" = "$reported" ] || fail "status $st reported as '$got', expected '$reported'"
    if stage_ok "$st"; then got_ok=yes; else got_ok=no; fi
    [ "$got_ok" = "$ok" ] || fail "status $st counts as success: $got_ok, expected $ok"
done <<TABLE
0||passed|yes
$status|$reason|skipped ($reason)|yes
1||FAILED|no
8||FAILED|no
TABLE

[ "$failures" -eq 0 ] && echo "test.sh's summary: passed, skipped with its reason, failed."
[ "$failures" -eq 0 ]
