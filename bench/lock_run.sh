#!/usr/bin/env bash
# The locked screen beside the full-screen saver on the same outputs: whole
# runs of `lumivex --lock` and `lumivex --fullscreen` under Debian 13's
# headless sway 1.10 (from its root, tools/debian13_root.sh; Debian 12's
# sway 1.7 cannot lock), pixman renderer, run as nobody: the CPU time of the
# saver (the locker's PAM child apart, and its own), of sway over the same
# time, the saver's peak resident memory and its tick rate. A lock is left
# by SIGKILL, as a crash leaves it; sway ends after each run. Each case runs
# REPEAT times, taking turns; the run with the median total is shown.
#
# Usage: bench/lock_run.sh LUMIVEX_BINARY [SECONDS]
# Environment: WARMUP (s, 3), REPEAT (3).
set -euo pipefail

lumivex=$(realpath "${1:?usage: lock_run.sh LUMIVEX_BINARY [SECONDS]}")
seconds=${2:-20}
warmup=${WARMUP:-3}
repeat=${REPEAT:-3}
here=$(cd "$(dirname "$0")" && pwd)
root=$(bash "$here/../tools/debian13_root.sh" --if-built) ||
  { echo "lock_run: no Debian 13 root (tools/debian13_root.sh builds it)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "lock_run: runs sway in the Debian 13 root, which needs root" >&2; exit 1; }
. "$here/process_time.sh"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -f "$work/runtime_dirs" ] && xargs rm -rf <"$work/runtime_dirs"
  rm -rf "$work"
}
trap cleanup EXIT

layouts=(
  "one-1080p|resolution 1920x1080 position 0 0"
  "4k@2+1080p|resolution 3840x2160 position 0 0 scale 2;resolution 1920x1080 position 1920 0"
)

start_sway() {
  local run outputs count=0
  run=$(mktemp -d /tmp/lumivex-sway-XXXXXX)
  echo "$run" >>"$work/runtime_dirs"
  IFS=';' read -r -a outputs <<<"$1"
  {
    echo "xwayland disable"
    for output in "${outputs[@]}"; do
      count=$((count + 1))
      echo "output HEADLESS-$count $output"
    done
  } >"$run/config"
  chown -R nobody "$run"
  env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$count" \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    bash "$here/../tools/in_debian13.sh" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    sway -c "$run/config" >"$work/sway.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    local socket
    socket=$(cd "$run" && ls wayland-? 2>/dev/null | head -n1 || true)
    if [ -n "$socket" ] && ls "$run"/sway-ipc.* >/dev/null 2>&1; then
      client_env=(XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY="$socket")
      sleep 0.5
      return 0
    fi
    sleep 0.1
  done
  echo "lock_run: sway would not start ($1)" >&2
  cat "$work/sway.log" >&2
  exit 1
}

# measure NAME OUTPUTS MODE: prints "NAME saver_cpu_ns server_cpu_ns peak_kb ticks elapsed_s"
measure() {
  local name=$1 outputs=$2 mode=$3
  start_sway "$outputs"
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 "${client_env[@]}" \
    "$lumivex" "$mode" 2>"$work/saver.err" &
  local saver=$!
  sleep $((warmup + 1))
  kill -0 "$saver" 2>/dev/null || { echo "lock_run: $mode ended early:" >&2; cat "$work/saver.err" >&2; exit 1; }
  local s0 c0 s1 c1 peak
  s0=$(cpu_ns "$server_pid")
  c0=$(cpu_ns "$saver")
  sleep "$seconds"
  s1=$(cpu_ns "$server_pid")
  c1=$(cpu_ns "$saver")
  peak=$(peak_kb "$saver")
  # The locker reports its ticks only when it ends by itself; SIGTERM ends
  # both (the session stays locked), and the tick report says how many.
  kill -TERM "$saver"
  wait "$saver" 2>/dev/null || true
  pkill -KILL -P "$saver" 2>/dev/null || true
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
  for layout in "${layouts[@]}"; do
    IFS='|' read -r name outputs <<<"$layout"
    measure "full:$name" "$outputs" --fullscreen >>"$results"
    measure "lock:$name" "$outputs" --lock >>"$results"
  done
done

printf '%-18s %14s %14s %14s %10s %9s\n' case "saver CPU s/s" "server CPU s/s" "together s/s" "peak MB" "ticks/s"
awk '{ print $1 }' "$results" | awk '!seen[$0]++' | while read -r name; do
  grep "^$name " "$results" | awk '{ print ($2 + $3), $0 }' | sort -n |
    awk -v n="$repeat" 'NR == int((n + 1) / 2) { $1 = ""; print }' |
    awk -v s="$seconds" '{ printf "%-18s %14.4f %14.4f %14.4f %10.1f %9.1f\n", $1, $2 / 1e9 / s, $3 / 1e9 / s,
                           ($2 + $3) / 1e9 / s, $4 / 1024, ($6 > 0 ? $5 / $6 : 0) }'
done
