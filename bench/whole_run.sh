#!/usr/bin/env bash
# Runs the saver, a reference client and three XScreenSaver hacks, one after
# the other, each on the root window of its own Xvfb at 1920x1080 for the
# same time, and prints their CPU use (program and X server apart, from the
# run time in /proc/PID/schedstat, in nanoseconds), peak resident memory
# (VmHWM) and, for the saver, the tick rate it counted itself
# (LUMIVEX_TICK_REPORT). Each program runs REPEAT times, the programs taking
# turns, and the run with the median total is shown with the range of all.
#
# The reference client (bench/one_put_client) only wakes 20 times a second
# and sends one shared-memory put of a 270-pixel square: what any animation
# at this rate costs on the machine before it draws anything.
#
# Usage: bench/whole_run.sh LUMIVEX_BINARY [SECONDS]
# Environment: HACKS_DIR (default /usr/libexec/xscreensaver), WARMUP (s, 3),
# REPEAT (3), ONE_PUT_CLIENT (default: bench/one_put_client beside the
# lumivex build).
set -euo pipefail

lumivex=${1:?usage: whole_run.sh LUMIVEX_BINARY [SECONDS]}
seconds=${2:-30}
hacks_dir=${HACKS_DIR:-/usr/libexec/xscreensaver}
warmup=${WARMUP:-3}
repeat=${REPEAT:-3}
one_put=${ONE_PUT_CLIENT:-$(dirname "$lumivex")/../bench/one_put_client}
width=1920
height=1080

. "$(dirname "$0")/xvfb_measure.sh"

results="$work/results"
: >"$results"
measure "Xvfb-alone" >>"$results"
programs=("lumivex")
[ -x "$one_put" ] && programs+=("one-put") || echo "whole_run: no reference client at $one_put" >&2
for hack in galaxy scooter metaballs; do
  if [ -x "$hacks_dir/$hack" ]; then
    programs+=("$hack")
  else
    echo "whole_run: $hacks_dir/$hack is missing (tools/deps.sh bench installs it)" >&2
  fi
done
for _ in $(seq "$repeat"); do
  for program in "${programs[@]}"; do
    case $program in
      lumivex) measure lumivex "$lumivex" --root ;;
      one-put) measure one-put "$one_put" ;;
      *) measure "$program" "$hacks_dir/$program" -root ;;
    esac >>"$results"
  done
done

uname_cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
echo "Whole run: ${width}x${height} Xvfb, root window, ${seconds} s measured after ${warmup} s, median of ${repeat} runs each, $(nproc) x ${uname_cpu}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
# Per program, in the order first run, the run with the median total; the
# range is of all its runs.
awk -v secs="$seconds" '
  {
    if (!($1 in count)) { rows++; name[rows] = $1 }
    k = ++count[$1]
    c[$1, k] = $2 / 1e9 / secs; s[$1, k] = $3 / 1e9 / secs; total[$1, k] = c[$1, k] + s[$1, k]
    p[$1, k] = $4; t[$1, k] = $5; e[$1, k] = $6
  }
  END {
    for (i = 1; i <= rows; i++) {
      n = name[i]
      for (a = 1; a <= count[n]; a++) order[a] = a
      for (a = 2; a <= count[n]; a++)
        for (b = a; b > 1 && total[n, order[b]] < total[n, order[b - 1]]; b--) {
          x = order[b]; order[b] = order[b - 1]; order[b - 1] = x
        }
      median[i] = order[int((count[n] + 1) / 2)]
      low[i] = total[n, order[1]]; high[i] = total[n, order[count[n]]]
      if (n == "lumivex") base = total[n, median[i]]
    }
    printf "| %-10s | %15s | %16s | %16s | %15s | %9s | %14s | %9s |\n", "program", "program CPU-s/s", "X server CPU-s/s", "together CPU-s/s", "range", "peak RSS", "ticks/s", "x lumivex"
    printf "|------------|-----------------|------------------|------------------|-----------------|-----------|----------------|-----------|\n"
    for (i = 1; i <= rows; i++) {
      n = name[i]; m = median[i]
      rate = e[n, m] > 0 ? sprintf("%.3f (%d)", (t[n, m] - 1) / e[n, m], t[n, m]) : "-"
      ratio = (n != "Xvfb-alone" && base > 0) ? sprintf("%.1f", total[n, m] / base) : "-"
      rss = p[n, m] > 0 ? sprintf("%.1f MB", p[n, m] / 1024) : "-"
      range = count[n] > 1 ? sprintf("%.4f-%.4f", low[i], high[i]) : "-"
      printf "| %-10s | %15.4f | %16.4f | %16.4f | %15s | %9s | %14s | %9s |\n", n, c[n, m], s[n, m], total[n, m], range, rss, rate, ratio
    }
  }' "$results"
