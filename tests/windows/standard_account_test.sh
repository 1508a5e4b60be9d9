#!/usr/bin/env bash
# Lumivex.scr as a standard Windows account meets it (run inside
# wine_session.sh): the Windows folder cannot be written (CONTROL.INI in it is
# left writable, so that any write to it would show). The setup dialog shows
# what that file holds until the user saves; OK then saves into the user's own
# file, which /s uses, and the Windows folder's file stays as it was; a user
# folder that cannot be written makes OK say why and keep the dialog.
# Usage: standard_account_test.sh LUMIVEX.SCR TESTS.EXE SCREEN_CHECK.EXE
set -u
scr=$1
tests=$2
check=$3

# Root writes through any permission bits. Without the capabilities that
# override them, root is held to them like any other user; the Wine server
# this test starts inherits that.
if [ "$(id -u)" = 0 ] && [ -z "${LUMIVEX_HELD_TO_PERMISSIONS:-}" ]; then
  drop=(setpriv --bounding-set=-dac_override,-dac_read_search --)
  if ! "${drop[@]}" true 2>/dev/null; then
    echo "skipped: running as root, and setpriv cannot drop the capability to override permissions"
    exit 77
  fi
  # A Wine server started before would keep the capability.
  wineserver -k 2>/dev/null
  timeout 20 wineserver -w 2>/dev/null
  LUMIVEX_HELD_TO_PERMISSIONS=1 exec "${drop[@]}" "$0" "$@"
fi

shots=$(mktemp -d)
. "$(dirname "$0")/saver_shots.sh"

windows="$WINEPREFIX/drive_c/windows"
appdata=$(wine cmd /c 'echo %APPDATA%' | tr -d '\r')
user_folder=$(winepath -u "$appdata\\Lumivex" | sed 's|/$||')
[ -n "$appdata" ] && [ -n "$user_folder" ] || fail "the user's application data folder is unknown"

windows_mode=$(stat -c %a "$windows")
restore() {
  chmod "$windows_mode" "$windows"
  rm -f "$windows/CONTROL.INI"
  [ -d "$user_folder" ] && chmod u+w "$user_folder" && rm -rf "$user_folder"
  rm -rf "$shots"
}
trap restore EXIT

rm -rf "$user_folder"
printf '[Other]\r\nKey=1\r\n[Screen Saver.Lumivex]\r\nDelayMin=200\r\nDelayMax=210\r\nMorphDelay=5\r\nMorphSteps=10\r\nMaxSize=120\r\n' \
  >"$windows/CONTROL.INI"
cp -p "$windows/CONTROL.INI" "$shots/windows.ini"
chmod a-w "$windows"
if touch "$windows/probe" 2>/dev/null; then
  rm -f "$windows/probe"
  fail "the Windows folder is still writable"
fi

run_tests() { LUMIVEX_SCR=$(winepath -w "$scr") wine "$tests" --gtest_filter="$1"; }

run_tests StandardAccount.ReadsTheWindowsFolderFileThenSavesForTheUser ||
  fail "the dialog did not read the Windows folder's file or save the user's own"
cmp "$shots/windows.ini" "$windows/CONTROL.INI" || fail "CONTROL.INI in the Windows folder changed"
[ "$(stat -c %Y "$shots/windows.ini")" = "$(stat -c %Y "$windows/CONTROL.INI")" ] ||
  fail "CONTROL.INI in the Windows folder was rewritten"

# 800 x 600 with the saved MaxSize of 60: a picture of 60 pixels, where the
# Windows folder's file or the defaults would give 120 or 150.
wine "$scr" /s &
saver=$!
expect_moving_picture $saver 60
xdotool key space
wait_exit $saver 20
[ "$status" = 0 ] || fail "after a key press the saver gave status $status"
echo "/s used the user's saved settings"

rm -f "$user_folder/CONTROL.INI"
chmod a-w "$user_folder"
run_tests StandardAccount.AFailedSaveSaysWhyAndKeepsTheDialog ||
  fail "a save into an unwritable folder was not reported in the dialog"
cmp "$shots/windows.ini" "$windows/CONTROL.INI" || fail "CONTROL.INI in the Windows folder changed"
echo "passed"
