#!/usr/bin/env bash
# The performance check in one command: installs what it needs, builds the
# benchmarks and the lumivex program, then prints the micro-benchmark table,
# the instruction profile of one paint, the whole-run comparison with
# XScreenSaver's galaxy, scooter and metaballs on a 1920x1080 Xvfb, the
# saver's cost as a ratio of the box floor at 1920x1080, 3840x2160 and 7680x4320,
# where a tick of the real run goes (callgrind and strace),
# what the X server costs there for puts alone, and, where the web preset is built, the page's tick against the native one.
# Usage: bash bench/run.sh [SECONDS]   (whole-run time, default 30)
# Environment: BUILD_DIR (default build/bench).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${BUILD_DIR:-build/bench}

tools/deps.sh bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_BENCH=ON -DLUMIVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench paint_profile one_put_client lumivex -j "$(nproc)"

echo
echo "== Micro-benchmarks: medians of 3 runs (CPU time is the column to read on a busy machine)"
"$build/bench/bench" --benchmark_min_time=0.3 --benchmark_repetitions=3 \
  --benchmark_display_aggregates_only=true 2>&1 |
  grep -Ev '_(mean|stddev|cv) ' | sed -e 's/_median / /'
echo "(BM_DrawFloorDots: the same work as draw with nothing else, the yardstick for draw.)"
echo
echo "== Where a paint's instructions go"
bash bench/profile.sh "$build/bench/paint_profile"
echo
echo "== Whole run"
ONE_PUT_CLIENT="$build/bench/one_put_client" bash bench/whole_run.sh "$build/app/lumivex" "$seconds"
echo
echo "== Where a tick of the real run goes, inside the paint and outside it (callgrind, strace)"
python3 bench/tick_profile.py "$build/app/lumivex"
python3 bench/tick_profile.py "$build/app/lumivex" 3840x2160 --max-size 1000
echo
echo "== What the X server spends a tick on the saver and on the box floor (callgrind)"
python3 bench/server_profile.py "$build/app/lumivex" "$build/bench/one_put_client"
echo
echo "== Ratios: the saver beside the box floor, small and large pictures"
ONE_PUT_CLIENT="$build/bench/one_put_client" bash bench/floor_ratios.sh "$build/app/lumivex" "$seconds"
echo
echo "== What the X server alone costs at large pictures: one pixel, the box, the box under tiles"
ONE_PUT_CLIENT="$build/bench/one_put_client" bash bench/put_floors.sh "$build/app/lumivex" 10
echo
echo "== The page beside the native program"
if [ -f build/web/platform/web/lumivex.html ] && command -v chromium >/dev/null; then
  python3 bench/web_paint.py "$build/app/lumivex" build/web/platform/web/lumivex.html
else
  echo "(skipped: build the web preset, with chromium installed, to compare the page)"
fi
