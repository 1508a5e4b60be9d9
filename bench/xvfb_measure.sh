# Sourced by the whole-run scripts: starts one Xvfb per measurement and
# measures a program on its root window. The caller sets width, height,
# warmup and seconds before calling measure.
#
# measure NAME [COMMAND...] prints "NAME client_cpu_ns server_cpu_ns peak_kb
# ticks elapsed_s"; without a command the X server alone is measured.

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/process_time.sh"

start_xvfb() {
  local display
  for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 "${width}x${height}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if [ -e "/tmp/.X11-unix/X$display" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$display"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "bench: no Xvfb would start" >&2
  exit 1
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

measure() {
  local name=$1
  shift
  start_xvfb
  local client_pid="" client_start=0 client_end=0 run=$name.$RANDOM
  if [ $# -gt 0 ]; then
    # Settings of a fresh user: the saver's defaults.
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 \
      "$@" >"$work/$run.out" 2>"$work/$run.err" &
    client_pid=$!
  fi
  sleep "$warmup"
  if [ -n "$client_pid" ] && ! kill -0 "$client_pid" 2>/dev/null; then
    echo "bench: $name ended early:" >&2
    cat "$work/$run.err" >&2
    exit 1
  fi
  local server_start server_end
  server_start=$(cpu_ns "$xvfb_pid")
  [ -n "$client_pid" ] && client_start=$(cpu_ns "$client_pid")
  sleep "$seconds"
  server_end=$(cpu_ns "$xvfb_pid")
  local peak=0 ticks=0 elapsed=0
  if [ -n "$client_pid" ]; then
    client_end=$(cpu_ns "$client_pid")
    peak=$(peak_kb "$client_pid")
    kill -TERM "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
    local report
    report=$(grep -m1 '^lumivex: ticks ' "$work/$run.err" || true)
    if [ -n "$report" ]; then
      # lumivex: ticks N first_ns F last_ns L
      read -r ticks elapsed < <(awk '{ printf "%d %.6f\n", $3, ($7 - $5) / 1e9 }' <<<"$report")
    fi
  fi
  stop_xvfb
  echo "$name $((client_end - client_start)) $((server_end - server_start)) $peak $ticks $elapsed"
}
