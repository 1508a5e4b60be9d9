#!/usr/bin/env bash
# Lumivex-Setup.exe under Wine (run inside wine_session.sh), silent: for the
# current user it installs Lumivex.scr into the user's programs folder, lists
# it in the user's installed programs with the licence beside the uninstaller
# and makes it the user's screen saver;
# the installed copy runs full screen with the user's settings; the
# uninstaller removes all that, gives back the saver chosen before and leaves
# the user's CONTROL.INI alone. Then the same for every user, in the system
# folder.
# Usage: installer_test.sh SETUP.EXE LUMIVEX.SCR SCREEN_CHECK.EXE
set -u
setup=$1
scr=$2
check=$3
if [ ! -f "$setup" ]; then
  echo "skipped: Lumivex-Setup.exe was not built (makensis is missing)"
  exit 77
fi
shots=$(mktemp -d)
. "$(dirname "$0")/saver_shots.sh"

uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivex'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumivex'
desktop_key='HKCU\Control Panel\Desktop'
previous='C:\windows\system32\previous.scr'

folder() { wine cmd /c "echo %$1%" | tr -d '\r'; }
# One value's data, or nothing when the value or its key is missing.
value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 \{1,\}REG_[A-Z_]* \{1,\}//p"
}
expect_value() {
  local got
  got=$(value "$1" "$2")
  [ "$got" = "$3" ] || fail "$1 $2 is \"$got\", not \"$3\""
}
expect_no_key() { wine reg query "$1" >/dev/null 2>&1 && fail "$1 is still there"; }
# The uninstaller copies itself away and runs from there: wait for its work.
wait_gone() {
  for _ in $(seq 300); do
    [ -e "$1" ] || return 0
    sleep 0.1
  done
  fail "$1 is still there"
}

local_w=$(folder LOCALAPPDATA)
appdata=$(winepath -u "$(folder APPDATA)\\Lumivex" | sed 's|/$||')
programs_w="$local_w\\Programs\\Lumivex"
programs=$(winepath -u "$programs_w" | sed 's|/$||')
system_w=$(folder SystemRoot)\\system32
system=$(winepath -u "$system_w" | sed 's|/$||')
program_files=$(winepath -u "$(folder ProgramW6432)\\Lumivex" | sed 's|/$||')
[ -n "$local_w" ] && [ -n "$appdata" ] && [ -n "$system" ] || fail "the prefix's folders are unknown"

cleanup() {
  rm -rf "$appdata" "$shots"
  wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1
}
trap cleanup EXIT

# The user's settings, and another saver chosen before.
mkdir -p "$appdata"
printf '[Screen Saver.Lumivex]\r\nMaxSize=100\r\n' >"$appdata/CONTROL.INI"
cp -p "$appdata/CONTROL.INI" "$shots/settings.ini"
wine reg add "$desktop_key" /v SCRNSAVE.EXE /d "$previous" /f >/dev/null || fail "cannot set the saver"

echo "--- for the current user"
wine "$setup" /S /CURRENTUSER || fail "the installer gave status $?"
cmp "$scr" "$programs/Lumivex.scr" || fail "Lumivex.scr is not in $programs"
[ -f "$programs/Uninstall.exe" ] || fail "no uninstaller in $programs"
grep -q "^Permission is hereby granted" "$programs/LICENSE.txt" || fail "no MIT licence in $programs"
[ -e "$system/Lumivex.scr" ] && fail "a per-user install wrote the system folder"
expect_value "$uninstall_key" DisplayName "Lumivex Screen Saver"
expect_value "$uninstall_key" Publisher "Lumivex developers"
expect_value "$uninstall_key" UninstallString "\"$programs_w\\Uninstall.exe\""
expect_value "$uninstall_key" DisplayIcon "$programs_w\\Lumivex.scr"
expect_value "$desktop_key" SCRNSAVE.EXE "$programs_w\\Lumivex.scr"
expect_no_key "$machine_key"

# 800 x 600 with the user's MaxSize of 100.
wine "$programs_w\\Lumivex.scr" /s &
saver=$!
expect_moving_picture $saver 100
xdotool key space
wait_exit $saver 20
[ "$status" = 0 ] || fail "the installed saver gave status $status"

wine "$programs/Uninstall.exe" /S || fail "the uninstaller gave status $?"
wait_gone "$programs/Uninstall.exe"
wait_gone "$programs"
expect_no_key "$uninstall_key"
expect_value "$desktop_key" SCRNSAVE.EXE "$previous"
cmp "$shots/settings.ini" "$appdata/CONTROL.INI" || fail "the uninstaller changed CONTROL.INI"

echo "--- for every user"
wine "$setup" /S /ALLUSERS || fail "the installer gave status $?"
cmp "$scr" "$system/Lumivex.scr" || fail "Lumivex.scr is not in $system"
[ -f "$program_files/Uninstall.exe" ] || fail "no uninstaller in $program_files"
grep -q "^Permission is hereby granted" "$program_files/LICENSE.txt" || fail "no MIT licence in $program_files"
expect_value "$machine_key" DisplayName "Lumivex Screen Saver"
expect_value "$desktop_key" SCRNSAVE.EXE "$system_w\\Lumivex.scr"
expect_no_key "$uninstall_key"

wine "$program_files/Uninstall.exe" /S || fail "the uninstaller gave status $?"
wait_gone "$system/Lumivex.scr"
wait_gone "$program_files"
expect_no_key "$machine_key"
expect_value "$desktop_key" SCRNSAVE.EXE "$previous"
cmp "$shots/settings.ini" "$appdata/CONTROL.INI" || fail "the uninstaller changed CONTROL.INI"
echo "passed"
