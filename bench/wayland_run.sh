#!/usr/bin/env bash
# Whole full-screen runs of the saver under headless sway (pixman renderer)
# on the layouts people have, beside Xvfb: the CPU time of the saver and of
# the compositor or X server over the same time (from /proc/PID/schedstat,
# in nanoseconds), the saver's peak resident memory (VmHWM) and its tick
# rate (LUMIVEX_TICK_REPORT). Then the saver in a window nobody looks at (on
# a workspace not shown: the compositor asks for no frames, as with its
# outputs off, which headless sway cannot do) beside the same window shown.
# Each case runs REPEAT times, taking turns; the run with the median total
# is shown.
#
# sway will not run as root: as root it runs as nobody, in a private
# runtime folder.
#
# Usage: bench/wayland_run.sh LUMIVEX_BINARY [SECONDS]
# Environment: WARMUP (s, 3), REPEAT (3).
set -euo pipefail

lumivex=${1:?usage: wayland_run.sh LUMIVEX_BINARY [SECONDS]}
seconds=${2:-20}
warmup=${WARMUP:-3}
repeat=${REPEAT:-3}
for tool in sway swaymsg Xvfb; do
  command -v $tool >/dev/null || { echo "wayland_run: $tool is not installed (tools/deps.sh test)" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -f "$work/runtime_dirs" ] && xargs rm -rf <"$work/runtime_dirs"
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/process_time.sh"
. "$(dirname "$0")/sway_runs.sh"
bench=wayland_run
sway_prefix=()

# name|outputs (sway "output" lines, ';' between outputs)|X screen for the same pixels
layouts=(
  "one-1080p|resolution 1920x1080 position 0 0|1920x1080"
  "two-4k|resolution 3840x2160 position 0 0;resolution 3840x2160 position 3840 0|7680x2160"
  "4k@2+1080p|resolution 3840x2160 position 0 0 scale 2;resolution 1920x1080 position 1920 0|5760x2160"
  "4k+4k@2|resolution 3840x2160 position 0 0;resolution 3840x2160 position 3840 0 scale 2|7680x2160"
)

start_xvfb() {
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 "${1}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do
      if [ -e "/tmp/.X11-unix/X$display" ]; then
        client_env=(DISPLAY=":$display" LUMIVEX_BACKEND=x11)
        return 0
      fi
      sleep 0.1
    done
  done
  echo "wayland_run: no Xvfb would start" >&2
  exit 1
}

# measure NAME SERVER SETUP MODE...: prints
# "NAME saver_cpu_ns server_cpu_ns peak_kb ticks elapsed_s".
measure() {
  local name=$1 server=$2 setup=$3
  shift 3
  if [ "$server" = sway ]; then start_sway "$setup"; else start_xvfb "$setup"; fi
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 "${client_env[@]}" \
    "$lumivex" "$@" 2>"$work/saver.err" &
  local saver=$!
  sleep 1
  if [ "$name" = hidden ]; then
    swaymsg -s "$ipc" workspace 2 >/dev/null
  fi
  sleep "$warmup"
  kill -0 "$saver" 2>/dev/null || { echo "wayland_run: the saver ended early:" >&2; cat "$work/saver.err" >&2; exit 1; }
  local s0 c0 s1 c1 peak
  s0=$(cpu_ns "$server_pid")
  c0=$(cpu_ns "$saver")
  sleep "$seconds"
  s1=$(cpu_ns "$server_pid")
  c1=$(cpu_ns "$saver")
  peak=$(peak_kb "$saver")
  end_run "$name" "$saver" "$c0" "$c1" "$s0" "$s1" "$peak"
}

results=$work/results
: >"$results"
cases=()
for _ in $(seq "$repeat"); do
  for layout in "${layouts[@]}"; do
    IFS='|' read -r name outputs screen <<<"$layout"
    measure "sway:$name" sway "$outputs" --fullscreen >>"$results"
    measure "Xvfb:$screen" xvfb "$screen" --fullscreen >>"$results"
  done
  measure shown sway "resolution 1920x1080 position 0 0" --window 1900x1040 >>"$results"
  measure hidden sway "resolution 1920x1080 position 0 0" --window 1900x1040 >>"$results"
done

print_medians "$results"
