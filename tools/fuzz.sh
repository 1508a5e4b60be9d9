#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs each for SECONDS
# (default 20) starting from its committed seed corpus in fuzz/corpus/NAME.
# New inputs go to build/fuzz/corpus/NAME, a crashing input to
# build/fuzz/crashes/. Exit status 0 only when no target found a fault.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]     targets: ini_document rc_reader
#   nice -n 19 tools/fuzz.sh 1800            a longer run
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini_document rc_reader)

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; tools/deps.sh test installs it" >&2
  exit 1
fi
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

status=0
for name in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$name" build/fuzz/crashes
  log="build/fuzz/$name.log"
  # Every committed input (seeds and the crashers found earlier) runs first.
  if "build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/crashes/$name-" "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    echo "fuzz: $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log"), no fault"
  else
    tail -n 60 "$log" >&2
    echo "fuzz: $name found a fault (log: $log; input in build/fuzz/crashes/)" >&2
    status=1
  fi
done
exit $status
