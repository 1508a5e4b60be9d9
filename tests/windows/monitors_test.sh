#!/usr/bin/env bash
# Lumivex.scr /s under Wine (run inside wine_session.sh, on a screen of
# 800 x 300) with two monitors of different sizes, the top-left corner of the
# screen on neither: screenshots over a run of some seconds show no lit pixel
# off the monitors, and the dots wholly on each monitor at some time.
# Usage: monitors_test.sh LUMIVEX.SCR SET_MONITORS.c MONITOR_CHECK.EXE
set -u
scr=$1
source=$2
check=$3
work=$(mktemp -d)
shots=$work
. "$(dirname "$0")/saver_shots.sh"
key='HKCU\Software\Wine\X11 Driver'
cleanup() {
  wine reg delete "$key" /v UseXRandR /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The monitors are made by a small X client of the host. Xvfb has a single
# RandR output, from which Wine would make one monitor: it is told to read
# Xinerama (which lists RandR's monitors) instead, for this test only, and
# restarted so that it does.
cc -o "$work/set_monitors" "$source" -lX11 -lXrandr || fail "cannot build set_monitors"
left=320x240+0+60
right=480x300+320+0
"$work/set_monitors" $left $right || fail "cannot set the monitors"
wine reg add "$key" /v UseXRandR /d N /f >/dev/null 2>&1 || fail "cannot set UseXRandR"
wineserver -k
timeout 20 wineserver -w

# The picture moves 60 pixels a second across and starts on the left
# monitor: the right one is reached within some seconds.
wine "$scr" /s &
saver=$!
taken=()
for n in $(seq 1 24); do
  sleep 0.5
  kill -0 $saver 2>/dev/null || fail "the saver ended by itself"
  shoot "$work/$n.ppm"
  taken+=("$work/$n.ppm")
  if [ "$n" -ge 4 ] && wine "$check" "$left,$right" "${taken[@]}" >"$work/check.log" 2>&1; then
    break
  fi
done
cat "$work/check.log"
wine "$check" "$left,$right" "${taken[@]}" >/dev/null 2>&1 || fail "the shots do not keep the dots on both monitors"
xdotool key space
wait_exit $saver 20
[ "$status" = 0 ] || fail "after a key press the saver gave status $status"
echo "the dots stayed on the monitors and reached both"
