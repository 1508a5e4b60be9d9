#!/usr/bin/env bash
# Installs what is missing, builds the native, sanitizer, Windows, arm64 and
# web presets with warnings as errors, runs every test (the arm64 ones under
# qemu-user, its renders against the native build's), and runs each fuzz
# target for a short while on its seed corpus. Exit status 0 only when all
# pass.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test
# Debian 13's compositors run from a root of their own, built once per
# machine; without it their tests skip.
tools/debian13_root.sh >/dev/null || echo "=== the Debian 13 root could not be built: its tests skip ===" >&2

jobs=$(nproc)
export CTEST_PARALLEL_LEVEL=$jobs
# Wine keeps its prefix inside the build tree and stays quiet.
export WINEPREFIX="$PWD/build/windows/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# The web page needs Debian's Emscripten; the native tests compare it, in
# chromium, firefox-esr and WebKitGTK, with the desktop program.
presets=(native asan windows linux-arm64)
if command -v emcmake >/dev/null; then
  presets+=(web)
else
  echo "=== web skipped: emscripten is not installed (the browser test skips too) ==="
fi

# The Firefox test's driver, at the versions in tests/support/package-lock.json.
if command -v npm >/dev/null; then
  echo "=== npm ci: tests/support ==="
  npm ci --prefix tests/support --no-audit --no-fund ||
    echo "npm ci failed: the Firefox browser test will be skipped" >&2
else
  echo "=== npm skipped: it is not installed (the Firefox browser test skips too) ==="
fi

for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  # The native build compiles the benchmarks too, so a change cannot break them unseen.
  extra=()
  [ "$preset" = native ] && extra=(-DLUMIVEX_BENCH=ON)
  cmake --preset "$preset" -DLUMIVEX_WERROR=ON "${extra[@]}"
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in native asan windows linux-arm64; do
  echo "=== tests: $preset ==="
  ctest --preset "$preset" || status=1
done
echo "=== fuzz ==="
tools/fuzz.sh 20 || status=1
exit $status
