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
. "$here/sway_runs.sh"
bench=lock_run
sway_prefix=(bash "$here/../tools/in_debian13.sh")

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -f "$work/runtime_dirs" ] && xargs rm -rf <"$work/runtime_dirs"
  rm -rf "$work"
}
trap cleanup EXIT

# The locker takes no lock without its PAM service; where the package has
# not installed one, a private one through pam_wrapper (no password is typed).
pam_env=()
if [ ! -e /etc/pam.d/lumivex ]; then
  wrapper=$(dpkg -L libpam-wrapper 2>/dev/null | grep '/libpam_wrapper\.so$' | head -n1 || true)
  [ -n "$wrapper" ] || { echo "lock_run: no /etc/pam.d/lumivex and no pam_wrapper (libpam-wrapper)" >&2; exit 1; }
  mkdir "$work/pam"
  echo "auth required pam_deny.so" >"$work/pam/lumivex"
  pam_env=(LD_PRELOAD="$wrapper" PAM_WRAPPER=1 PAM_WRAPPER_SERVICE_DIR="$work/pam")
fi

layouts=(
  "one-1080p|resolution 1920x1080 position 0 0"
  "4k@2+1080p|resolution 3840x2160 position 0 0 scale 2;resolution 1920x1080 position 1920 0"
)

# measure NAME OUTPUTS MODE: prints "NAME saver_cpu_ns server_cpu_ns peak_kb ticks elapsed_s"
measure() {
  local name=$1 outputs=$2 mode=$3
  start_sway "$outputs"
  local mode_env=()
  [ "$mode" = --lock ] && mode_env=("${pam_env[@]}")
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 "${client_env[@]}" "${mode_env[@]}" \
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
  end_run "$name" "$saver" "$c0" "$c1" "$s0" "$s1" "$peak"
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

print_medians "$results"
