#!/usr/bin/env bash
# The Windows setup program under Wine, used as an administrator uses it (silently):
# 1. installs into a folder whose path holds a blank and "è", with Windows speaking Italian:
#    the installed files are the staged ones byte for byte, with the uninstaller, the
#    uninstall entry (which records that the setup spoke Italian) and the Start-menu
#    shortcut; configurator.exe started from there runs and makes its folders;
# 2. installs again over it (upgrade, default folder = the installed one): while the
#    configurator runs, started by the folder's own path or through a second drive letter,
#    a silent setup waits, then stops with exit code 3 and changes nothing; after it ended,
#    setup replaces the shipped files (a damaged one, an earlier version's leftover) and
#    keeps the user's data (a configuration, a firmware file, the settings, an added
#    language file), also where an edited list of the earlier files names them or files
#    outside the folder; a setup told another folder upgrades the installed one there;
# 3. the silent uninstall removes every .exe and .dll, the entry and the shortcut, and keeps
#    exactly the user's data;
# 4. with no earlier installation, setup installs into %LOCALAPPDATA%\Programs\RE52836 Tools
#    (in English where Windows speaks English), and the uninstall of an untouched
#    installation leaves no folder behind;
# 5. (as root, on a small file system of its own) an upgrade that finds the disk full fails,
#    leaves the installation as it was and removes its half-written new files.
# Usage: setup_test.sh BUILD_DIR WINE_PREFIX (a prefix of its own: it is stopped at the end)
set -euo pipefail
BUILD=$1
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH
WORK=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/wine_desktop.sh"
finish() {
    release_wine_desktop
    wineserver -k 2>/dev/null || true
    rm -rf "$WORK"
}
trap finish EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "[${SECONDS}s] $*"; }

KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\RE52836 Tools'
FOLDER_WIN='C:\Programmi utente\RE52836 Tools è'
DRIVE_C="$WINEPREFIX/drive_c"

cpack --config "$BUILD/CPackConfig.cmake" -G NSIS -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; exit 1; }
setup=$(ls "$WORK"/out/*.exe)
name=$(basename "$setup")
[[ "$name" =~ ^RE52836-Tools-([0-9]+\.[0-9]+)-win64-setup\.exe$ ]] || fail "setup named $name"
version=${BASH_REMATCH[1]}
staged=$(ls -d "$WORK"/out/_CPack_Packages/*/NSIS/"${name%.exe}"/)
step "$name: $(stat -c %s "$setup") bytes"

if [ ! -d "$DRIVE_C/windows/system32" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w
fi
[ -d "$DRIVE_C/windows/system32" ] || fail "no Wine prefix at $WINEPREFIX"
# The programs of this test start one after the other; one started while Wine closes the
# desktop after the last could hang.
hold_wine_desktop "$BUILD/tests/wine_desktop_holder.exe" || echo "going on without it"
# A clean start: no earlier installation, entry or shortcut.
wine reg delete "$KEY" /f >/dev/null 2>&1 || true
rm -rf "$DRIVE_C/Programmi utente" "$DRIVE_C"/users/*/AppData/Local/Programs/"RE52836 Tools"
find "$DRIVE_C/users" -name 'RE52836 Configurator.lnk' -delete
folder="$DRIVE_C/Programmi utente/RE52836 Tools è"

# Runs a program of the prefix; its exit status is the program's. Windows speaks English
# unless WINDOWS_LANGUAGE names another locale (Wine takes its language from the locale;
# the Italian one is made for this test, Debian package locales).
mkdir -p "$WORK/locale"
localedef -i it_IT -f UTF-8 "$WORK/locale/it_IT.UTF-8" || fail "cannot make the Italian locale"
run() {
    (cd "$WORK" && LOCPATH="$WORK/locale" LC_ALL=${WINDOWS_LANGUAGE:-C.UTF-8} wine "$@" \
        </dev/null >>"$WORK/wine.log" 2>&1)
}
# The uninstall entry's values, read once (Wine prints them in the console's code page).
read_entry() { wine reg query "$KEY" 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r' >"$WORK/entry.txt"; }
entry_value() { sed -n "s/^ *$1 *REG_[A-Z]* *//p" "$WORK/entry.txt"; }
shortcut() { find "$DRIVE_C/users" -name 'RE52836 Configurator.lnk' | head -1; }
# Files of a folder, one relative path a line, sorted.
files_of() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort); }

# The folder holds the staged files byte for byte, and besides them exactly the uninstaller,
# its list and the user's files named in $@.
check_installed() {
    local dir=$1
    shift
    while read -r file; do
        cmp -s "$staged/$file" "$dir/$file" || fail "$file not installed as shipped"
    done < <(files_of "$staged")
    local expected actual
    expected=$( (files_of "$staged"; printf '%s\n' Uninstall.exe Uninstall.files "$@") | LC_ALL=C sort)
    actual=$(files_of "$dir")
    [ "$expected" = "$actual" ] ||
        fail "installed files differ: $(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' | tr '\n' ' ')"
}

# Waits (bounded by the clock) until the uninstaller's copy in the temporary folder ends.
wait_for_uninstaller() {
    local deadline=$((SECONDS + 60))
    while pgrep -f '~nsu' >/dev/null || [ -e "$1/Uninstall.exe" ]; do
        [ $SECONDS -lt $deadline ] || fail "the uninstaller did not end within 60 s"
        sleep 0.5
    done
}

# --- 1. Silent install into a folder with a blank and "è" ----------------------------------
# As an administrator types it: /D= last, unquoted, blanks and all (Wine would quote an
# argument with blanks, so the line goes through cmd).
WINDOWS_LANGUAGE=it_IT.UTF-8 run cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=$FOLDER_WIN" ||
    fail "silent install ended with $?"
step "installed"
check_installed "$folder"
[ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ] || fail "MASTER or PROJECTS missing"
[ -z "$(find "$folder" -maxdepth 1 -name '~setup*')" ] || fail "setup left its work folders"
read_entry
[ "$(entry_value DisplayName)" = "RE52836 Tools" ] || fail "entry name: $(entry_value DisplayName)"
[ "$(entry_value DisplayVersion)" = "$version" ] || fail "entry version: $(entry_value DisplayVersion)"
[ -n "$(entry_value Publisher)" ] || fail "entry without publisher"
[ "$(entry_value InstallLocation)" = "$FOLDER_WIN" ] || fail "entry folder: $(entry_value InstallLocation)"
[ "$(entry_value DisplayIcon)" = "$FOLDER_WIN\\configurator.exe,0" ] || fail "entry icon: $(entry_value DisplayIcon)"
[ "$(entry_value UninstallString)" = "\"$FOLDER_WIN\\Uninstall.exe\"" ] ||
    fail "uninstall command: $(entry_value UninstallString)"
# Italian (1040), as Windows spoke; the uninstaller speaks it too.
[ "$(entry_value 'Installer Language')" = "0x410" ] ||
    fail "the setup did not speak Italian: language $(entry_value 'Installer Language')"
[ -n "$(shortcut)" ] || fail "no Start-menu shortcut"
grep -qa 'c.o.n.f.i.g.u.r.a.t.o.r...e.x.e' "$(shortcut)" || fail "the shortcut does not start configurator.exe"

# The configurator runs from there and makes its folders (Wine's own platform, no display).
rmdir "$folder/MASTER" "$folder/PROJECTS"
(cd "$WORK" && exec wine "$folder/configurator.exe" >>"$WORK/wine.log" 2>&1) &
configurator=$!
deadline=$((SECONDS + 60))
until [ -d "$folder/MASTER" ] && [ -d "$folder/PROJECTS" ]; do
    kill -0 $configurator 2>/dev/null || fail "configurator.exe ended instead of running"
    [ $SECONDS -lt $deadline ] || fail "configurator.exe made no folders within 60 s"
    sleep 0.5
done
step "configurator runs and made its folders"

# --- 2. Upgrade over it, with the user's data; refused while the configurator runs --------
user_files=(Fabricor.xml LANGUAGE/Deutsch.lng MASTER/rud52836.sim PROJECTS/Prova/ParGen.xml
            PROJECTS/Prova/bin/bank.bin)
mkdir -p "$folder/PROJECTS/Prova/bin" "$folder/LANGUAGE"
for file in "${user_files[@]}"; do
    head -c 300 /dev/urandom >"$folder/$file"
done
(cd "$folder" && sha256sum "${user_files[@]}") >"$WORK/user.sha256"
echo "changed" >>"$folder/README.md"
# A file an earlier version shipped and this one does not.
touch "$folder/Qt5Old.dll"
printf 'Qt5Old.dll\r\n' >>"$folder/Uninstall.files"
# An edited list: the user's data, the setup's work folders and files outside the folder
# are never moved, neither aside nor in.
outside="$DRIVE_C/Programmi utente/outside.txt"
echo "not the setup's" >"$outside"
echo "not the setup's either" >"$DRIVE_C/outside2.txt"
printf '%s\r\n' 'PROJECTS\Prova\ParGen.xml' 'projects\Prova\bin\bank.bin' 'PROJECTS' \
    'MASTER\rud52836.sim' 'Fabricor.xml' '.\Fabricor.xml' 'LANGUAGE\..\PROJECTS\Prova\ParGen.xml' \
    '..\outside.txt' '..\..\outside2.txt' 'C:\outside2.txt' '\outside2.txt' '~setup.old' \
    >>"$folder/Uninstall.files"
(cd "$folder" && find . -type f -printf '%P %s %T@\n' | sort) >"$WORK/before.txt"

status=0
run "$setup" /S || status=$?
[ "$status" -eq 3 ] || fail "setup ended with $status while configurator.exe ran, not 3"
kill -0 $configurator 2>/dev/null || fail "configurator.exe ended during the refused setup"
[ "$(cd "$folder" && find . -type f -printf '%P %s %T@\n' | sort)" = "$(cat "$WORK/before.txt")" ] ||
    fail "the refused setup changed the folder"
step "setup refused while configurator.exe ran"
kill $configurator
wait $configurator 2>/dev/null || true

# The same program started through a second drive letter that reaches the same folder.
# It has started when it has made the MASTER folder that was moved away for the while.
ln -sfn ../drive_c "$WINEPREFIX/dosdevices/p:"
mv "$folder/MASTER" "$WORK/MASTER.kept"
(cd "$WORK" && exec wine 'P:\Programmi utente\RE52836 Tools è\configurator.exe' >>"$WORK/wine.log" 2>&1) &
configurator=$!
deadline=$((SECONDS + 60))
until [ -d "$folder/MASTER" ]; do
    kill -0 $configurator 2>/dev/null || fail "configurator.exe ended instead of running"
    [ $SECONDS -lt $deadline ] || fail "configurator.exe made no MASTER folder within 60 s"
    sleep 0.5
done
rmdir "$folder/MASTER"
mv "$WORK/MASTER.kept" "$folder/MASTER"
status=0
run "$setup" /S || status=$?
[ "$status" -eq 3 ] ||
    fail "setup ended with $status while configurator.exe ran from P:, not 3"
[ "$(cd "$folder" && find . -type f -printf '%P %s %T@\n' | sort)" = "$(cat "$WORK/before.txt")" ] ||
    fail "the refused setup changed the folder"
step "setup refused while configurator.exe ran from a second drive letter"
kill $configurator
wait $configurator 2>/dev/null || true
rm -f "$WINEPREFIX/dosdevices/p:"

run "$setup" /S || fail "the upgrade ended with $?"
step "upgraded"
check_installed "$folder" "${user_files[@]}"
(cd "$folder" && sha256sum --quiet -c "$WORK/user.sha256") || fail "the upgrade changed the user's files"
[ "$(cat "$outside")" = "not the setup's" ] && [ "$(cat "$DRIVE_C/outside2.txt")" = "not the setup's either" ] ||
    fail "the upgrade moved files outside its folder"
rm -f "$outside" "$DRIVE_C/outside2.txt"

# One installation per user: a setup told another folder upgrades the installed one there.
other="$DRIVE_C/Programmi utente/Altra cartella"
echo "changed" >>"$folder/README.md"
run cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=C:\Programmi utente\Altra cartella" ||
    fail "the setup into another folder ended with $?"
[ ! -e "$other" ] || fail "a second installation was made in $other"
check_installed "$folder" "${user_files[@]}"
read_entry
[ "$(entry_value InstallLocation)" = "$FOLDER_WIN" ] || fail "entry folder: $(entry_value InstallLocation)"
step "a setup into another folder upgraded the installed one"

# --- 3. Silent uninstall -----------------------------------------------------------------------
run "$folder/Uninstall.exe" /S || fail "silent uninstall ended with $?"
wait_for_uninstaller "$folder"
step "uninstalled"
[ -z "$(find "$folder" -iname '*.exe' -o -iname '*.dll')" ] || fail "programs or DLLs left"
[ "$(files_of "$folder")" = "$(printf '%s\n' "${user_files[@]}" | LC_ALL=C sort)" ] ||
    fail "the uninstall left other than the user's files: $(files_of "$folder" | tr '\n' ' ')"
(cd "$folder" && sha256sum --quiet -c "$WORK/user.sha256") || fail "the uninstall changed the user's files"
! wine reg query "$KEY" >/dev/null 2>&1 || fail "the uninstall entry is still there"
[ -z "$(shortcut)" ] || fail "the Start-menu shortcut is still there"

# --- 4. The default folder, and an untouched installation's uninstall ----------------------
run "$setup" /S || fail "install into the default folder ended with $?"
default=$(ls -d "$DRIVE_C"/users/*/AppData/Local/Programs/"RE52836 Tools")
check_installed "$default"
read_entry
[ "$(entry_value 'Installer Language')" = "0x409" ] ||
    fail "the setup did not speak English: language $(entry_value 'Installer Language')"
run "$default/Uninstall.exe" /S || fail "silent uninstall ended with $?"
wait_for_uninstaller "$default"
[ ! -e "$default" ] || fail "the uninstall left $(files_of "$default" | tr '\n' ' ')"

# --- 5. An upgrade on a full disk ----------------------------------------------------------
# A file system with room for one installation and half another, as drive T:.
if [ "$(id -u)" -eq 0 ]; then
    small="$WORK/small"
    mkdir -p "$small"
    installed_bytes=$(du -sb "$staged" | cut -f1)
    mount -t tmpfs -o size=$((installed_bytes * 3 / 2 + 4 * 1048576)) tmpfs "$small" ||
        fail "cannot mount a small file system"
    unmount_small() { umount "$small" 2>/dev/null || true; }
    trap 'unmount_small; finish' EXIT
    ln -sfn "$small" "$WINEPREFIX/dosdevices/t:"
    run cmd /c "$(winepath -w "$setup" 2>/dev/null) /S /D=T:\RE52836 Tools" ||
        fail "install onto the small disk ended with $?"
    check_installed "$small/RE52836 Tools"
    status=0
    run "$setup" /S || status=$?
    [ "$status" -ne 0 ] || fail "the upgrade on a full disk reported success"
    [ -z "$(find "$small/RE52836 Tools" -maxdepth 1 -name '~setup*')" ] ||
        fail "the failed upgrade left $(du -sh "$small/RE52836 Tools"/~setup* | tr '\n' ' ')"
    check_installed "$small/RE52836 Tools"
    step "the upgrade on a full disk failed with $status, the installation as it was"
    run "$small/RE52836 Tools/Uninstall.exe" /S || fail "silent uninstall ended with $?"
    wait_for_uninstaller "$small/RE52836 Tools"
    rm -f "$WINEPREFIX/dosdevices/t:"
    unmount_small
else
    step "the full-disk upgrade is left out: it needs root to mount a small file system"
fi
step "setup OK: $name"
