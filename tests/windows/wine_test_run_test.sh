#!/usr/bin/env bash
# The test runner of the Windows build (cmake/wine_test_run.sh.in), with a stand-in for
# wine_run.sh that ends each start as a plan says: a start that Wine ended at once is made
# again, at most twice; a program that ran and failed, or passed, is started once, and its
# exit code, arguments and output pass through unchanged.
# Usage: wine_test_run_test.sh TEMPLATE
set -uo pipefail
TEMPLATE=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# The stand-in: start number N follows line N of $WORK/plan ("quick CODE", "slow CODE").
cat >"$WORK/stand_in.sh" <<'STANDIN'
#!/usr/bin/env bash
work=$(dirname "$0")
echo x >>"$work/starts"
step=$(sed -n "$(wc -l <"$work/starts")p" "$work/plan")
printf '%s|' "$@" >"$work/arguments"
case "$step" in
    quick*) exit "${step#quick }" ;;
    slow*) echo "the program ran"; sleep 0.3; exit "${step#slow }" ;;
esac
STANDIN
chmod +x "$WORK/stand_in.sh"
sed -e "s|@WINE_RUNNER@|$WORK/stand_in.sh|" -e "s|@WINE_START_NOTES@|$WORK/notes/retries.log|" \
    "$TEMPLATE" >"$WORK/run.sh"
chmod +x "$WORK/run.sh"

# name | plan (starts, comma-separated) | exit code | starts | notes | output
cases=(
    "Wine ended at once, then the program passed|quick 1,slow 0|0|2|1|the program ran"
    "Wine ended at once twice, then the program failed|quick 53,quick 1,slow 4|4|3|2|the program ran"
    "Wine ends at once every time: three starts, its code|quick 5,quick 5,quick 5,slow 0|5|3|2|"
    "a program that ran and failed is started once|slow 3,slow 0|3|1|0|the program ran"
    "a program that passed is started once|slow 0,slow 0|0|1|0|the program ran"
    "a quick end with 0 is a pass|quick 0,slow 1|0|1|0|"
)
for line in "${cases[@]}"; do
    IFS='|' read -r name plan code starts notes expected <<<"$line"
    rm -rf "$WORK/starts" "$WORK/notes" "$WORK/arguments"
    tr ',' '\n' <<<"$plan" >"$WORK/plan"
    output=$("$WORK/run.sh" "a b" "" "--c=*" 2>"$WORK/stderr")
    status=$?
    got_starts=$(wc -l <"$WORK/starts")
    got_notes=$([ -f "$WORK/notes/retries.log" ] && wc -l <"$WORK/notes/retries.log" || echo 0)
    said=$(grep -c "starting it again" "$WORK/stderr")
    problem=""
    [ "$status" -eq "$code" ] || problem+=" exit $status, not $code;"
    [ "$got_starts" -eq "$starts" ] || problem+=" $got_starts starts, not $starts;"
    [ "$got_notes" -eq "$notes" ] || problem+=" $got_notes notes, not $notes;"
    [ "$said" -eq "$notes" ] || problem+=" said $said times, not $notes;"
    [ "$(cat "$WORK/arguments")" = "a b||--c=*|" ] || problem+=" arguments $(cat "$WORK/arguments");"
    [ "$output" = "$expected" ] || problem+=" output '$output';"
    if [ -n "$problem" ]; then
        echo "FAIL: $name:$problem"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
done
[ "$failures" -eq 0 ]
