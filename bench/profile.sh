#!/usr/bin/env bash
# Instruction counts of one paint (fill, draw, transition step) under
# callgrind, idle and in transition, with the functions that take them.
# Usage: bench/profile.sh PAINT_PROFILE_BINARY [PAINTS]
set -euo pipefail
binary=${1:?usage: profile.sh PAINT_PROFILE_BINARY [PAINTS]}
paints=${2:-1000}
root=$(cd "$(dirname "$0")/.." && pwd)/
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for mode in idle transition; do
  valgrind --tool=callgrind --toggle-collect='*paintFrames*' --callgrind-out-file="$out/$mode" \
    "$binary" "$mode" "$paints" >/dev/null 2>"$out/$mode.log"
  total=$(awk '/refs:/ { gsub(",", "", $NF); print $NF }' "$out/$mode.log")
  echo "Paint, $mode: $((total / paints)) instructions per paint (callgrind, $paints paints, side 300, 613 dots)"
  callgrind_annotate --inclusive=no "$out/$mode" 2>/dev/null |
    awk -v n="$paints" -v root="$root" 'stop { next }
      /file:function/ { on = 1; getline; next }
      on && !/^ *[0-9,]+ / { stop = 1; next }
      on { c = $1; gsub(",", "", c); if (c / n < 2000) { stop = 1; next }
        line = $0; sub(/^ *[0-9,]+ +\( *[0-9.]+%\) +/, "", line); sub(/ \[.*$/, "", line)
        sub(/\(.*$/, "", line)
        if (index(line, root) == 1) line = substr(line, length(root) + 1)
        printf "  %8d  %s\n", c / n, line }'
done
