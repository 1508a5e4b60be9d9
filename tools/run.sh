#!/usr/bin/env bash
# Installs what is missing, builds lumivex, and shows it: in a window when a
# Wayland compositor or an X display answers, otherwise as lumivex.gif
# rendered headless at the repo root.
# Extra arguments go to lumivex (for example: bash tools/run.sh --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh run
cmake --preset native >/dev/null
cmake --build --preset native --target lumivex -j "$(nproc)"
lumivex=build/native/app/lumivex

wayland_works() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || return 1
  case "$WAYLAND_DISPLAY" in
    /*) [ -S "$WAYLAND_DISPLAY" ] ;;
    *) [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] ;;
  esac
}

display_works() {
  wayland_works && return 0
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
  else
    # lumivex itself says whether it can open the display.
    ! "$lumivex" --window-id 1 2>&1 | grep -q "cannot open the X display"
  fi
}

if display_works; then
  echo "Starting Lumivex in a window: Escape or the close box ends it."
  exec "$lumivex" "$@"
fi

"$lumivex" --render lumivex.gif --size 320x240 --ticks 600 --every 2
echo "No display: rendered 30 seconds of Lumivex headless into $PWD/lumivex.gif"
