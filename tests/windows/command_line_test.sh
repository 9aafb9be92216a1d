#!/usr/bin/env bash
# The configurator's command line for Windows under Wine, in a program folder of its own, with
# the Linux simulator linked as COM ports:
# - --version and a usage error reach standard output and standard error, with codes 0 and 2;
# - --compile writes the bank files and prints their SHA-256 as sha256sum does;
# - --import-series and --station on two COM ports: both PASS, each device holds its unit's
#   bank.bin, the record has a row for each;
# - --verify on one of them names its unit in one line, and no line of SerialFlasher's shows;
# - a COM port that does not exist: FAIL, code 13, and the unit stays open for the retry.
# Arguments: the Wine runner, configurator.exe, SerialFlasher.exe, the Linux bootsim, the Wine
# prefix.
set -euo pipefail
WINE_RUN=$1 CONFIGURATOR=$2 FLASHER=$3 BOOTSIM=$4 WINEPREFIX=$5
source "$(dirname "$0")/simulator_com.sh"

WORK=$(mktemp -d)
trap 'stop_simulators; rm -rf "$WORK"' EXIT
PROJECT_OFFSET=$((0x20000))  # address 0x24000 in the memory file
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

APP="$WORK/app"
mkdir -p "$APP/MASTER" "$APP/PROJECTS/Line 1/bin" "$APP/LANGUAGE"
cp "$CONFIGURATOR" "$FLASHER" "$APP/"
head -c 4096 /dev/urandom >"$APP/MASTER/rud52836.sim"
printf '<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_DevID>5</Port_0_DevID></Par_Gen>' \
    >"$APP/PROJECTS/Line 1/ParGen.xml"

# cli NAME LIMIT_S ARGUMENTS...: runs the configurator; code, output and errors to NAME.*
cli() {
    local name=$1 limit=$2
    shift 2
    set +e
    (cd "$APP" && timeout "$limit" "$WINE_RUN" ./configurator.exe "$@" \
        >"$WORK/$name.out" 2>"$WORK/$name.err")
    echo $? >"$WORK/$name.code"
    set -e
    tr -d '\r' <"$WORK/$name.out" >"$WORK/$name.lines"
}
expect_code() {
    local code
    code=$(cat "$WORK/$1.code")
    echo "$1: exit code $code"
    [ "$code" -eq "$2" ] || { fail "$1: exit code $code, not $2"; sed 's/^/    /' "$WORK/$1.out" "$WORK/$1.err"; }
}

cli version 60 --version
expect_code version 0
grep -q 'configurator' "$WORK/version.lines" || fail "--version printed nothing"

cli usage 60 --bogus
expect_code usage 2
grep -q -- '--bogus is not a command' "$WORK/usage.err" || fail "the usage error is not on standard error"
[ ! -s "$WORK/usage.out" ] || fail "a usage error printed on standard output"

cli compile 60 --compile "Line 1"
expect_code compile 0
bank="$APP/PROJECTS/Line 1/bin/bank.bin"
[ "$(head -n 1 "$WORK/compile.lines" | cut -d' ' -f1)" = "$(sha256sum "$bank" | cut -d' ' -f1)" ] ||
    fail "--compile printed another hash than bank.bin's"

printf 'unit,Port_0_DevID\r\nS1,10\r\nS2,11\r\nS3,12\r\n' >"$WORK/units.csv"
cli import 60 --import-series "Line 1" "Z:$WORK/units.csv"
expect_code import 0

start_simulator COM7 "$WORK/seven.bin"
start_simulator COM8 "$WORK/eight.bin"
cli station 240 --station "Line 1" COM7 COM8
stop_simulators
expect_code station 0
grep -c '^PASS unit S[12] COM[78] Port_0_DevID=1[01]$' "$WORK/station.lines" | grep -qx 2 ||
    { fail "not two PASS lines"; cat "$WORK/station.lines"; }
for pair in "seven.bin:S1:0001" "eight.bin:S2:0002"; do
    IFS=: read -r memory unit folder <<<"$pair"
    unit_bank="$APP/PROJECTS/Line 1/units/$folder/bin/bank.bin"
    size=$(stat -c %s "$unit_bank")
    cmp -s <(tail -c +$((PROJECT_OFFSET + 1)) "$WORK/$memory" | head -c "$size") "$unit_bank" ||
        fail "$memory does not hold the bank.bin of unit $unit"
done
rows=$(grep -c ',update,' "$APP/PROJECTS/Line 1/history.csv" || true)
[ "$rows" -eq 2 ] || fail "history.csv holds $rows update rows, not 2"

start_simulator COM7 "$WORK/seven.bin"
cli verify 120 --verify "Line 1" COM7
stop_simulators
expect_code verify 0
[ "$(cat "$WORK/verify.lines")" = \
    "The device on COM7 holds the configuration Line 1, unit S1 (Port_0_DevID = 10)." ] ||
    { fail "--verify did not name unit S1 in one line"; cat "$WORK/verify.lines"; }
! grep -qE '^(INIT|FIRMWARE|PROJECT|PROGRESS|SUMMARY) ' "$WORK/verify.out" "$WORK/verify.err" ||
    fail "SerialFlasher's lines reached the output of --verify"
grep -q ',verify,[^,]*COM7,[^,]*,S1,Port_0_DevID=10,' "$APP/PROJECTS/Line 1/history.csv" ||
    { fail "no verify row of unit S1"; cat "$APP/PROJECTS/Line 1/history.csv"; }

cli missing 120 --update "Line 1" COM9
expect_code missing 13
grep -q '^FAIL unit S3 COM9 ' "$WORK/missing.lines" || { fail "no FAIL line for COM9"; cat "$WORK/missing.lines"; }
cli list 60 --list
grep -q $'^Line 1\t.*next unit S3' "$WORK/list.lines" || { fail "unit S3 is not open again"; cat "$WORK/list.lines"; }

[ "$failures" -eq 0 ] || exit 1
echo "All command-line checks passed."
