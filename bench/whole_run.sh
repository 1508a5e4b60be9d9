#!/usr/bin/env bash
# Runs the saver and three XScreenSaver hacks, one after the other, each on
# the root window of its own Xvfb at 1920x1080 for the same time, and prints
# their CPU use (saver and X server apart, from utime + stime in
# /proc/PID/stat), peak resident memory (VmHWM) and, for the saver, the tick
# rate it counted itself (LUMIVEX_TICK_REPORT).
#
# Usage: bench/whole_run.sh LUMIVEX_BINARY [SECONDS]
# Environment: HACKS_DIR (default /usr/libexec/xscreensaver), WARMUP (s, 3).
set -euo pipefail

lumivex=${1:?usage: whole_run.sh LUMIVEX_BINARY [SECONDS]}
seconds=${2:-30}
hacks_dir=${HACKS_DIR:-/usr/libexec/xscreensaver}
warmup=${WARMUP:-3}
width=1920
height=1080
ticks_per_second=$(getconf CLK_TCK)

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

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
  echo "whole_run: no Xvfb would start" >&2
  exit 1
}

stop_xvfb() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# measure NAME [COMMAND...]: prints "NAME client_cpu_s server_cpu_s peak_kb ticks elapsed_s".
# Without a command, the X server alone is measured.
measure() {
  local name=$1
  shift
  start_xvfb
  local client_pid="" client_start=0 client_end=0
  if [ $# -gt 0 ]; then
    # Settings of a fresh user: the saver's defaults.
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LUMIVEX_TICK_REPORT=1 \
      "$@" >"$work/$name.out" 2>"$work/$name.err" &
    client_pid=$!
  fi
  sleep "$warmup"
  if [ -n "$client_pid" ] && ! kill -0 "$client_pid" 2>/dev/null; then
    echo "whole_run: $name ended early:" >&2
    cat "$work/$name.err" >&2
    exit 1
  fi
  local server_start server_end
  server_start=$(cpu_ticks "$xvfb_pid")
  [ -n "$client_pid" ] && client_start=$(cpu_ticks "$client_pid")
  sleep "$seconds"
  server_end=$(cpu_ticks "$xvfb_pid")
  local peak=0 ticks=0 elapsed=0
  if [ -n "$client_pid" ]; then
    client_end=$(cpu_ticks "$client_pid")
    peak=$(peak_kb "$client_pid")
    kill -TERM "$client_pid" 2>/dev/null || true
    wait "$client_pid" 2>/dev/null || true
    local report
    report=$(grep -m1 '^lumivex: ticks ' "$work/$name.err" || true)
    if [ -n "$report" ]; then
      # lumivex: ticks N first_ns F last_ns L
      read -r ticks elapsed < <(awk '{ printf "%d %.6f\n", $3, ($7 - $5) / 1e9 }' <<<"$report")
    fi
  fi
  stop_xvfb
  awk -v n="$name" -v c=$((client_end - client_start)) -v s=$((server_end - server_start)) \
      -v hz="$ticks_per_second" -v p="$peak" -v t="$ticks" -v e="$elapsed" \
      'BEGIN { printf "%s %.3f %.3f %d %d %.6f\n", n, c / hz, s / hz, p, t, e }'
}

results="$work/results"
: >"$results"
measure "Xvfb-alone" >>"$results"
measure "lumivex" "$lumivex" --root >>"$results"
for hack in galaxy scooter metaballs; do
  if [ -x "$hacks_dir/$hack" ]; then
    measure "$hack" "$hacks_dir/$hack" -root >>"$results"
  else
    echo "whole_run: $hacks_dir/$hack is missing (tools/deps.sh bench installs it)" >&2
  fi
done

uname_cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "Whole run: ${width}x${height} Xvfb, root window, ${seconds} s measured after ${warmup} s, $(nproc) x ${uname_cpu}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v secs="$seconds" '
  { name[NR] = $1; client[NR] = $2 / secs; server[NR] = $3 / secs; peak[NR] = $4;
    ticks[NR] = $5; elapsed[NR] = $6; if ($1 == "lumivex") mine = NR }
  END {
    printf "| %-10s | %15s | %16s | %16s | %9s | %14s | %9s |\n", "program", "program CPU-s/s", "X server CPU-s/s", "together CPU-s/s", "peak RSS", "ticks/s", "x lumivex"
    printf "|------------|-----------------|------------------|------------------|-----------|----------------|-----------|\n"
    base = client[mine] + server[mine]
    for (i = 1; i <= NR; i++) {
      together = client[i] + server[i]
      rate = elapsed[i] > 0 ? sprintf("%.3f (%d)", (ticks[i] - 1) / elapsed[i], ticks[i]) : "-"
      ratio = (i != 1 && base > 0) ? sprintf("%.1f", together / base) : "-"
      rss = peak[i] > 0 ? sprintf("%.1f MB", peak[i] / 1024) : "-"
      printf "| %-10s | %15.4f | %16.4f | %16.4f | %9s | %14s | %9s |\n", name[i], client[i], server[i], together, rss, rate, ratio
    }
  }' "$results"
