#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: tools/deps.sh run|test|bench
set -euo pipefail

build=(cmake make g++ pkg-config libx11-dev libxext-dev libxrandr-dev libxinerama-dev libx11-xcb-dev libxcb-shm0-dev libpng-dev libgif-dev libgtk-3-dev
       libwayland-dev wayland-protocols librust-wayland-protocols-dev libxkbcommon-dev
       libxss-dev libdbus-1-dev plasma-wayland-protocols)
run=(xvfb x11-utils)
# clang and its runtime libraries build the fuzz targets (libFuzzer, sanitizers);
# headless sway, grim and wtype run the Wayland tests.
test=(libgtest-dev googletest libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps openbox
      imagemagick g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools nsis
      xscreensaver libxml2-utils dpkg-dev lintian procps clang libclang-rt-dev xserver-xephyr libxtst-dev
      sway grim wtype)
# rpmbuild makes the RPM package beside the Debian one; rpmlint and cpio check it.
test+=(rpm rpmlint cpio)
# bench/run.sh: Google Benchmark, callgrind, and the XScreenSaver hacks
# galaxy, scooter and metaballs to compare with.
bench=(libbenchmark-dev xvfb valgrind xscreensaver-data)
# Wine is wanted for the Windows tests, Emscripten for the web page,
# chromium for its browser test and mutter (with dbus-daemon) for the
# Wayland test on GNOME's compositor, kwin-wayland for lumivex --idle on
# KWin; their absence is reported, not fatal.
optional=(wine wine64 emscripten chromium mutter dbus-daemon kwin-wayland)

case "${1:-}" in
  run) wanted=("${build[@]}" "${run[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  bench) wanted=("${build[@]}" "${bench[@]}") ;;
  *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
done
optional_missing=()
if [ "$1" = test ]; then
  for pkg in "${optional[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || optional_missing+=("$pkg")
  done
fi

if [ ${#missing[@]} -gt 0 ] || [ ${#optional_missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ ${#optional_missing[@]} -gt 0 ]; then
    echo "Installing: ${optional_missing[*]}"
    $sudo apt-get install -y -q --no-install-recommends "${optional_missing[@]}" ||
      echo "Not all of ${optional_missing[*]} could be installed: the Windows tests (Wine), the web page (emscripten), its browser test (chromium) or the test on mutter will be skipped." >&2
  fi
fi
