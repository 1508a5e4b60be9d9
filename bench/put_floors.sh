#!/usr/bin/env bash
# What any way of showing a large picture must pay the X server, beside the
# saver: the reference client putting one pixel a tick, the box around the
# dots a tick, and that box under a clip list of the 4x4 tiles the dots
# would change (bench/one_put_client SIDE TILES), each on the root window of
# its own Xvfb, in turns. Prints the client's and the server's CPU-s/s
# (medians of the runs) for each.
#
# Usage: bench/put_floors.sh LUMIVEX_BINARY [SECONDS]
# Environment: WARMUP (s, 3), REPEAT (3), ONE_PUT_CLIENT, TILES (2760: the
# globe's 613 dots, now and a tick before, at 2.25 tiles a 3x3 block).
set -euo pipefail

lumivex=${1:?usage: put_floors.sh LUMIVEX_BINARY [SECONDS]}
seconds=${2:-10}
warmup=${WARMUP:-3}
repeat=${REPEAT:-3}
tiles=${TILES:-2760}
one_put=${ONE_PUT_CLIENT:-$(dirname "$lumivex")/../bench/one_put_client}
[ -x "$one_put" ] || { echo "put_floors: no reference client at $one_put" >&2; exit 1; }

. "$(dirname "$0")/xvfb_measure.sh"

# screen, the saver's options, the side of the box around the globe there
cases=("3840x2160|--max-size 1000|300" "7680x4320|--max-size 2147483647|600")
results="$work/results"
: >"$results"
for _ in $(seq "$repeat"); do
  for entry in "${cases[@]}"; do
    IFS='|' read -r screen options box <<<"$entry"
    width=${screen%x*}
    height=${screen#*x}
    # shellcheck disable=SC2086
    measure "$screen.lumivex" "$lumivex" --root $options >>"$results"
    measure "$screen.one-pixel" "$one_put" 1 >>"$results"
    measure "$screen.box-$box" "$one_put" "$box" >>"$results"
    measure "$screen.tiles-$tiles" "$one_put" "$box" "$tiles" >>"$results"
  done
done

echo "Puts at large pictures: ${seconds} s after ${warmup} s, ${repeat} runs each in turns, $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v secs="$seconds" '
  function median(list, n,    a, b, x) {
    for (a = 2; a <= n; a++)
      for (b = a; b > 1 && list[b] < list[b - 1]; b--) { x = list[b]; list[b] = list[b - 1]; list[b - 1] = x }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  {
    if (!($1 in count)) order[++names] = $1
    n = ++count[$1]
    client[$1, n] = $2 / 1e9 / secs; server[$1, n] = $3 / 1e9 / secs
  }
  END {
    print "| case | client CPU-s/s | X server CPU-s/s | together |"
    print "|---|---|---|---|"
    for (i = 1; i <= names; i++) {
      name = order[i]; n = count[name]
      for (k = 1; k <= n; k++) { c[k] = client[name, k]; s[k] = server[name, k]; t[k] = c[k] + s[k] }
      printf "| %s | %.4f | %.4f | %.4f |\n", name, median(c, n), median(s, n), median(t, n)
    }
  }' "$results"
