# Shared by test.sh and its test: how a test stage's exit status is reported.
# A stage ends with 0 (passed), STAGE_SKIPPED (did not run: it says why on a line
# "<stage> stage skipped: <reason>") or anything else (failed).
STAGE_SKIPPED=77

# stage_outcome STATUS REASON: "passed", "skipped (REASON)" or "FAILED".
stage_outcome() {
    case "$1" in
        0) echo passed ;;
        "$STAGE_SKIPPED") echo "skipped (${2:-no reason given})" ;;
        *) echo FAILED ;;
    esac
}

# stage_ok STATUS: a skipped stage does not fail the run.
stage_ok() {
    [ "$1" -eq 0 ] || [ "$1" -eq "$STAGE_SKIPPED" ]
}

# skip_reason LOG: the reason of the last "... stage skipped: <reason>" line in LOG.
skip_reason() {
    sed -n 's/^.* stage skipped: //p' "$1" | tail -n 1
}
