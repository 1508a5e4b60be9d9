#!/usr/bin/env bash
# lumivex under the real XScreenSaver daemon on a private Xvfb. The daemon
# refuses to run hacks as root, so as root everything here runs as nobody,
# with a private HOME whose ~/.xscreensaver lists lumivex with some of its
# settings options. Selecting it must show dots; deactivating must leave no
# lumivex process behind.
# Usage: xscreensaver_test.sh LUMIVEX WORK_DIR
set -u
lumivex=$1
work=$2

for tool in xscreensaver xscreensaver-command Xvfb xwd convert; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages xscreensaver, xvfb, x11-apps, imagemagick)"
    exit 77
  fi
done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "SKIP: running as root without setpriv"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

rm -rf "$work"
home=$work/home
mkdir -p "$home/bin"
# A copy, so that the user can run it whatever the build tree's permissions.
cp "$lumivex" "$home/bin/lumivex"
token=$((1700000000 + $$))  # a --clock value that names this test's hacks alone
cat >"$home/.xscreensaver" <<EOT
timeout: 0:30:00
cycle: 0:00:00
lock: False
splash: False
fade: False
unfade: False
dpmsEnabled: False
mode: one
selected: 0
programs: lumivex --root --clock $token --min-frames 10 --max-frames 20 --min-gap 20 --max-gap 40 --max-size 60 \\n
EOT
[ ${#as_user[@]} -eq 0 ] || chown -R nobody:nogroup "$work"
run() { "${as_user[@]}" env -i HOME="$home" PATH="$home/bin:/usr/bin:/bin" ${display:+DISPLAY=$display} "$@"; }
# In the background through exec, so that $! is the program itself and
# killing it at the end leaves no server behind.
spawn() { ( exec "${as_user[@]}" env -i HOME="$home" PATH="$home/bin:/usr/bin:/bin" ${display:+DISPLAY=$display} "$@" ) & }
if ! run test -x "$home/bin/lumivex"; then
  echo "FAIL: the user the daemon runs as cannot reach $home (the build tree's folders must be searchable)"
  exit 1
fi
# The X servers' socket folder belongs to root; made here, it would be nobody's.
[ ${#as_user[@]} -eq 0 ] || [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix

server=0 daemon=0
cleanup() {
  [ $daemon -eq 0 ] || { run xscreensaver-command -exit >/dev/null 2>&1; kill $daemon 2>/dev/null; wait $daemon 2>/dev/null; }
  [ $server -eq 0 ] || { kill $server 2>/dev/null; wait $server 2>/dev/null; }
  local left
  left=$(pgrep -f -- "--clock $token") && kill $left 2>/dev/null
}
trap cleanup EXIT

display=
spawn Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=:$(head -n1 "$work/display")

spawn xscreensaver --no-splash --log "$home/xscreensaver.log" >/dev/null 2>&1
daemon=$!
ready=0
for _ in $(seq 100); do run xscreensaver-command -time >/dev/null 2>&1 && { ready=1; break; }; sleep 0.1; done
[ $ready -eq 1 ] || { echo "FAIL: the daemon did not answer"; cat "$home/xscreensaver.log"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
running() { pgrep -f -- "--clock $token" >/dev/null; }
coloured() {  # saturated pixels on the screen: the dots
  local count
  count=$(DISPLAY=$display xwd -root -silent 2>/dev/null |
          convert xwd:- -colorspace HSL -channel G -separate +channel -threshold 30% \
            -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
  echo "${count:-0}"
}

run xscreensaver-command -select 1 >/dev/null || fail "xscreensaver-command -select 1"
for _ in $(seq 100); do running && break; sleep 0.1; done
running || fail "the daemon did not start lumivex"
dots=0
for _ in $(seq 50); do dots=$(coloured); [ "$dots" -gt 50 ] && break; sleep 0.2; done
[ "$dots" -gt 50 ] || fail "the screen shows $dots coloured pixels, not dots"
DISPLAY=$display xwd -root -silent | convert xwd:- "$work/active.png"
# The options reached it: the picture is at most 60 pixels, not the 240 a
# 1280x960 screen gives by default.
box=$(convert "$work/active.png" -fuzz 5% -trim -format '%w %h' info: 2>/dev/null)
read -r box_width box_height <<<"${box:-0 0}"
{ [ "$box_width" -le 60 ] && [ "$box_height" -le 60 ]; } || fail "the dots span ${box_width}x$box_height, beyond --max-size 60"

run xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
for _ in $(seq 50); do running || break; sleep 0.1; done
running && fail "a lumivex process remains after deactivating"
grep -E "lumivex.*(crashed|exited)|lumivex: " "$home/xscreensaver.log" && fail "the daemon's log reports a fault"

if [ $failures -ne 0 ]; then
  echo "--- the daemon's log"; cat "$home/xscreensaver.log"
  exit 1
fi
echo "XScreenSaver ran lumivex ($dots coloured pixels on the screen, $work/active.png) and it ended when deactivated"
