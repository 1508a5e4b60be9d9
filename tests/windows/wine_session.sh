#!/usr/bin/env bash
# Runs one command under Wine on a private Xvfb display, with the build
# tree's Wine prefix, and leaves no Wine process behind.
# Usage: wine_session.sh PREFIX COMMAND [ARGUMENT...]
set -u
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINESERVER

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  wineserver -k 2>/dev/null
  timeout 20 wineserver -w 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and reports it. LUMIVEX_XVFB_SCREEN sets
# its size; -noreset keeps what a client set up after it leaves.
Xvfb -displayfd 3 -screen 0 "${LUMIVEX_XVFB_SCREEN:-800x600}x24" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# A wineserver left from another display would serve this one badly.
wineserver -k 2>/dev/null
timeout 20 wineserver -w 2>/dev/null
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Initialising the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  timeout 600 wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
  timeout 60 wineserver -w
fi

"$@"
