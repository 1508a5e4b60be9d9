#!/usr/bin/env bash
# The saver beside the box floor, at a small and at large pictures: for each
# case lumivex and a client that only wakes 20 times a second and puts a
# square the size of the box the dots change there (bench/one_put_client
# BOX, drawing nothing) run in turns, each on the root window of its own
# Xvfb, and the program's and the X server's CPU time together is compared.
# Prints, per case, the medians, the ratio of the medians, the range of the
# ratios of the runs side by side, the two programs' own CPU time apart
# (medians, and the saver's excess over the floor client in microseconds a
# tick), and the saver's peak resident memory (largest VmHWM of its runs).
#
# Usage: bench/floor_ratios.sh LUMIVEX_BINARY [SECONDS]
# Environment: WARMUP (s, 3), REPEAT (3), ONE_PUT_CLIENT (default:
# bench/one_put_client beside the lumivex build), CASES (names below, all by
# default), FLOOR_SIDE (the floor's square instead of the case's box; 1 for
# the one-pixel floor of earlier rounds).
set -euo pipefail

lumivex=${1:?usage: floor_ratios.sh LUMIVEX_BINARY [SECONDS]}
seconds=${2:-20}
warmup=${WARMUP:-3}
repeat=${REPEAT:-3}
one_put=${ONE_PUT_CLIENT:-$(dirname "$lumivex")/../bench/one_put_client}
[ -x "$one_put" ] || { echo "floor_ratios: no reference client at $one_put" >&2; exit 1; }

# name  screen  lumivex options   (the picture's side: a quarter of the
# height at most, MaxSize at most)
all_cases="small large huge"
case_screen() { case $1 in small) echo 1920x1080 ;; large) echo 3840x2160 ;; huge) echo 7680x4320 ;; esac; }
case_options() { case $1 in small) echo "" ;; large) echo "--max-size 1000" ;; huge) echo "--max-size 2147483647" ;; esac; }
case_side() { case $1 in small) echo 270 ;; large) echo 540 ;; huge) echo 1080 ;; esac; }
# The box the globe's dots change a tick at that side (about 0.55 of it).
case_box() { case $1 in small) echo 150 ;; large) echo 300 ;; huge) echo 600 ;; esac; }

. "$(dirname "$0")/xvfb_measure.sh"

results="$work/results"
: >"$results"
for _ in $(seq "$repeat"); do
  for name in ${CASES:-$all_cases}; do
    screen=$(case_screen "$name")
    width=${screen%x*}
    height=${screen#*x}
    # shellcheck disable=SC2046
    measure "$name.lumivex" "$lumivex" --root $(case_options "$name") >>"$results"
    measure "$name.floor" "$one_put" "${FLOOR_SIDE:-$(case_box "$name")}" >>"$results"
  done
done

echo "Saver beside the box floor (one put of the changed box a tick): ${seconds} s measured after ${warmup} s, ${repeat} runs each in turns, $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
info=""
for name in $all_cases; do info="$info$name $(case_screen "$name") $(case_side "$name") ${FLOOR_SIDE:-$(case_box "$name")};"; done
awk -v secs="$seconds" -v info="$info" '
  BEGIN {
    n = split(info, entries, ";")
    for (i = 1; i <= n; i++) if (split(entries[i], field, " ") == 4) { screen[field[1]] = field[2]; side[field[1]] = field[3]; box[field[1]] = field[4] }
  }
  function median(list, n,    a, b, x) {
    for (a = 2; a <= n; a++)
      for (b = a; b > 1 && list[b] < list[b - 1]; b--) { x = list[b]; list[b] = list[b - 1]; list[b - 1] = x }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  {
    split($1, part, ".")
    c = part[1]; who = part[2]
    if (!(c in seen)) { seen[c] = 1; order[++cases] = c }
    k = ++count[c, who]
    total[c, who, k] = ($2 + $3) / 1e9 / secs
    own[c, who, k] = $2 / 1e9 / secs
    if (who == "lumivex") {
      if ($4 > peak[c]) peak[c] = $4
      if ($6 > 0) { ticks[c] += $5 - 1; elapsed[c] += $6 }
    }
  }
  END {
    printf "| %-6s | %-9s | %4s | %4s | %15s | %15s | %6s | %11s | %11s | %11s | %8s | %8s | %7s |\n", "case", "screen", "side", "box", "lumivex CPU-s/s", "floor CPU-s/s", "ratio", "run ratios", "saver alone", "floor alone", "excess", "peak RSS", "ticks/s"
    printf "|--------|-----------|------|------|-----------------|-----------------|--------|-------------|-------------|-------------|----------|----------|---------|\n"
    for (i = 1; i <= cases; i++) {
      c = order[i]; n = count[c, "lumivex"]
      if (count[c, "floor"] < n) n = count[c, "floor"]
      low = 1e9; high = 0
      for (k = 1; k <= n; k++) {
        l[k] = total[c, "lumivex", k]; f[k] = total[c, "floor", k]
        lo[k] = own[c, "lumivex", k]; fo[k] = own[c, "floor", k]
        r = f[k] > 0 ? l[k] / f[k] : 0
        if (r < low) low = r
        if (r > high) high = r
      }
      ml = median(l, n); mf = median(f, n); mlo = median(lo, n); mfo = median(fo, n)
      # CPU-s/s over 20 ticks a second, in microseconds a tick.
      printf "| %-6s | %-9s | %4s | %4s | %15.4f | %15.4f | %5.2fx | %4.2f-%4.2fx | %11.4f | %11.4f | %5.0f us | %5.1f MB | %7s |\n", c, screen[c], side[c], box[c], ml, mf, (mf > 0 ? ml / mf : 0), low, high, mlo, mfo, (mlo - mfo) / 20 * 1e6, peak[c] / 1024, (elapsed[c] > 0 ? sprintf("%.3f", ticks[c] / elapsed[c]) : "-")
    }
  }' "$results"
