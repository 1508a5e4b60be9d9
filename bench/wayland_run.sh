#!/usr/bin/env bash
# A whole full-screen run of the saver under headless sway (one 1920x1080
# output, pixman renderer) beside the same under Xvfb at 1920x1080: the CPU
# time of the saver and of the compositor or X server over the same time
# (from /proc/PID/schedstat, in nanoseconds), the saver's peak resident
# memory (VmHWM) and its tick rate (LUMIVEX_TICK_REPORT). Each runs REPEAT
# times, taking turns; the run with the median total is shown.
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
for tool in sway Xvfb; do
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

# Starts the server; sets server_pid and the environment the saver needs.
start_sway() {
  # Its own folder in /tmp: nobody cannot pass through ours.
  local run
  run=$(mktemp -d /tmp/lumivex-sway-XXXXXX)
  echo "$run" >>"$work/runtime_dirs"
  printf 'xwayland disable\noutput HEADLESS-1 resolution 1920x1080 position 0 0\n' >"$run/config"
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody "$run"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${as[@]}" sway -c "$run/config" >"$work/sway.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    local socket
    socket=$(cd "$run" && ls wayland-? 2>/dev/null | head -n1 || true)
    if [ -n "$socket" ]; then
      client_env=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket" LUMIVEX_BACKEND=wayland)
      sleep 0.5
      return 0
    fi
    sleep 0.1
  done
  echo "wayland_run: sway would not start" >&2
  cat "$work/sway.log" >&2
  exit 1
}

start_xvfb() {
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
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

# measure NAME: prints "NAME saver_cpu_ns server_cpu_ns peak_kb ticks elapsed_s".
measure() {
  local name=$1
  if [ "$name" = sway ]; then start_sway; else start_xvfb; fi
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 "${client_env[@]}" \
    "$lumivex" --fullscreen 2>"$work/saver.err" &
  local saver=$!
  sleep "$warmup"
  kill -0 "$saver" 2>/dev/null || { echo "wayland_run: the saver ended early:" >&2; cat "$work/saver.err" >&2; exit 1; }
  local s0 c0 s1 c1 peak
  s0=$(cpu_ns "$server_pid")
  c0=$(cpu_ns "$saver")
  sleep "$seconds"
  s1=$(cpu_ns "$server_pid")
  c1=$(cpu_ns "$saver")
  peak=$(peak_kb "$saver")
  kill -TERM "$saver"
  wait "$saver" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  local ticks elapsed
  read -r ticks elapsed < <(awk '/^lumivex: ticks / { printf "%d %.6f\n", $3, ($7 - $5) / 1e9 }' "$work/saver.err")
  echo "$name $((c1 - c0)) $((s1 - s0)) $peak ${ticks:-0} ${elapsed:-0}"
}

results=$work/results
: >"$results"
for _ in $(seq "$repeat"); do
  for name in sway Xvfb; do measure "$name" >>"$results"; done
done

printf '%-6s %14s %14s %14s %10s %9s\n' server "saver CPU s/s" "server CPU s/s" "together s/s" "peak MB" "ticks/s"
for name in sway Xvfb; do
  grep "^$name " "$results" | awk -v s="$seconds" '{ print ($2 + $3), $0 }' | sort -n |
    awk -v n="$repeat" 'NR == int((n + 1) / 2) { $1 = ""; print }' |
    awk -v s="$seconds" '{ printf "%-6s %14.4f %14.4f %14.4f %10.1f %9.1f\n", $1, $2 / 1e9 / s, $3 / 1e9 / s,
                           ($2 + $3) / 1e9 / s, $4 / 1024, ($6 > 0 ? $5 / $6 : 0) }'
done
