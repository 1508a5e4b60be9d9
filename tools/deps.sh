#!/usr/bin/env bash
# Installs the Debian packages a task needs, only those that are missing.
# Usage: tools/deps.sh run|test|bench
set -euo pipefail

build=(cmake make g++ pkg-config libx11-dev libxext-dev libxrandr-dev libxinerama-dev libx11-xcb-dev libxcb-shm0-dev libpng-dev libgif-dev libgtk-3-dev
       libwayland-dev wayland-protocols librust-wayland-protocols-dev libxkbcommon-dev
       libxss-dev libdbus-1-dev plasma-wayland-protocols libpam0g-dev)
run=(xvfb x11-utils)
# clang and its runtime libraries build the fuzz targets (libFuzzer, sanitizers);
# headless sway, grim and wtype run the Wayland tests, beside KWin (its
# protocols build the tests' input and output tools), weston and cage.
test=(libgtest-dev googletest libgmock-dev libbenchmark-dev xvfb xdotool x11-utils x11-apps openbox
      imagemagick g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools nsis
      xscreensaver libxml2-utils dpkg-dev lintian procps clang libclang-rt-dev xserver-xephyr libxtst-dev
      sway grim wtype kwin-wayland plasma-wayland-protocols weston cage)
# GLib's desktop-entry reader (through GTK's -dev packages) and systemd's
# autostart generator and systemd-analyze read the idle watcher's entry.
test+=(systemd)
# python3-dbusmock plays GNOME's idle monitor where real mutter cannot be
# made to race (gdbus, from libglib2.0-bin, drives it).
test+=(python3-dbusmock libglib2.0-bin dbus-daemon)
# rpmbuild makes the RPM package beside the Debian one; rpmlint and cpio check it.
test+=(rpm rpmlint cpio)
# appstreamcli and desktop-file-validate check the software centres' metainfo
# and the desktop entry it launches.
test+=(appstream desktop-file-utils)
# debootstrap builds the Debian 13 root (tools/debian13_root.sh) whose newer
# compositors the Wayland tests also run.
test+=(debootstrap)
# lumivex --lock checks passwords through pam_wrapper and pam_matrix, never
# the machine's accounts; python3-dbusmock stands in for logind.
test+=(libpam-wrapper python3-dbusmock)
# KWin's screen locker shows its greeter through Qt's Wayland platform.
test+=(qtwayland5)
# The linux-arm64 preset: Debian's cross toolchain, the arm64 -dev packages
# of the libraries above (multiarch, beside the amd64 ones; wayland-scanner
# and the protocol XML stay the build machine's), and qemu-user to run the
# cross-built tests and program.
arm64=(crossbuild-essential-arm64 qemu-user-static)
for pkg in libx11-dev libxext-dev libxrandr-dev libxinerama-dev libx11-xcb-dev libxcb-shm0-dev libpng-dev libgif-dev \
           libgtk-3-dev libwayland-dev libxkbcommon-dev libgtest-dev libxss-dev libdbus-1-dev libpam0g-dev; do
  arm64+=("$pkg:arm64")
done
test+=("${arm64[@]}")
# bench/run.sh: Google Benchmark, callgrind, and the XScreenSaver hacks
# galaxy, scooter and metaballs to compare with.
bench=(libbenchmark-dev xvfb valgrind xscreensaver-data)
# Wine is wanted for the Windows tests, Emscripten for the web page,
# chromium, firefox-esr and WebKitGTK (its WebDriver, and its Python binding
# for the test's window) for its browser tests, node and npm for the
# Firefox driver, and mutter (with dbus-daemon) for the Wayland test on
# GNOME's compositor; their absence is reported, not fatal.
optional=(wine wine64 emscripten chromium firefox-esr webkit2gtk-driver gir1.2-webkit2-4.1 python3-gi nodejs
          mutter dbus-daemon)
# GNOME Shell 43 for the tests that look at GNOME's pixels, PipeWire and
# GStreamer for mutter's (its ScreenCast), and python3-dbusmock for a
# desktop's lock screen announced on the bus.
optional+=(gnome-shell gnome-session-bin python3-dbusmock pipewire pipewire-bin wireplumber gstreamer1.0-pipewire
           gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
# A node from elsewhere brings its own npm, which Debian's would clash with.
command -v npm >/dev/null || optional+=(npm)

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
  # The arm64 packages come from the same mirror once dpkg knows the architecture.
  if [ "$1" = test ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
  fi
  $sudo apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ ${#optional_missing[@]} -gt 0 ]; then
    echo "Installing: ${optional_missing[*]}"
    # One at a time, so that one that cannot be had leaves the others in.
    for pkg in "${optional_missing[@]}"; do
      $sudo apt-get install -y -q --no-install-recommends "$pkg" ||
        echo "$pkg could not be installed: the tests that need it (the Windows tests for Wine, the web page for emscripten, a browser test for its browser or driver, the test on mutter) will be skipped." >&2
    done
  fi
fi
