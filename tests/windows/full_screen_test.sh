#!/usr/bin/env bash
# Lumivex.scr /s under Wine (run inside wine_session.sh): screenshots of the X
# display a second apart show coloured dots in a moving square on black;
# a second full-screen start ends at once; a key press, mouse motion beyond a
# few pixels and the wheel, either way, end the saver with exit status 0.
# Usage: full_screen_test.sh LUMIVEX.SCR SCREEN_CHECK.EXE
set -u
scr=$1
check=$2
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
. "$(dirname "$0")/saver_shots.sh"

# 800 x 600 with the default MaxSize: a picture of 150 pixels.
side=150

wine "$scr" /s &
saver=$!
expect_moving_picture $saver $side

second=$(timeout 60 wine "$scr" /s; echo $?)
[ "$second" = 0 ] || fail "a second full-screen saver gave status $second"
kill -0 $saver 2>/dev/null || fail "the first saver ended when a second one started"

xdotool key space
wait_exit $saver 20
[ "$status" = 0 ] || fail "after a key press the saver gave status $status"
echo "a key press ended the saver with status 0"

wine "$scr" /s &
saver=$!
sleep 4
kill -0 $saver 2>/dev/null || fail "the saver did not start again"
xdotool mousemove_relative 3 3
sleep 2
kill -0 $saver 2>/dev/null || fail "a motion of 3 pixels ended the saver"
xdotool mousemove_relative 40 40
wait_exit $saver 20
[ "$status" = 0 ] || fail "after mouse motion the saver gave status $status"
echo "mouse motion ended the saver with status 0"

# X buttons 4 and 6 are the wheel turned up and tilted left.
for button in 4 6; do
  wine "$scr" /s &
  saver=$!
  sleep 3
  kill -0 $saver 2>/dev/null || fail "the saver did not start again"
  xdotool click $button
  wait_exit $saver 20
  [ "$status" = 0 ] || fail "after wheel button $button the saver gave status $status"
  echo "wheel button $button ended the saver with status 0"
done
