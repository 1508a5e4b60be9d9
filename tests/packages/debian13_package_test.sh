#!/usr/bin/env bash
# Installs the Debian package, built here on Debian 12, in the Debian 13 root
# (tools/debian13_root.sh) with apt, its dependencies resolved by Debian 13's
# names, and runs it there: --version, a render that matches this machine's,
# and the setup dialog with its GTK module loaded (on an Xvfb here, whose
# socket the root shares). The root itself is left as it was.
# Usage: debian13_package_test.sh BUILD_DIR VERSION SOURCE_DIR
set -u
build=$1
version=$2
source=$3

root=$("$source/tools/debian13_root.sh" --if-built 2>/dev/null) ||
  { echo "SKIP: the Debian 13 root is not built (tools/debian13_root.sh builds it)"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: running in the Debian 13 root needs root"; exit 77; }
for tool in cpack Xvfb compare; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

# Under /tmp, which the root shares.
work=$(mktemp -d /tmp/lumivex-debian13-package-XXXXXX)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$work/package" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
# The package as cpack made it in that folder (its copy goes to the usual place).
deb=$(find "$work/package" -name "lumivex_${version}_amd64.deb" | head -1)
[ -f "$deb" ] || { echo "FAIL: cpack made no lumivex_${version}_amd64.deb"; exit 1; }

Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
display=:$(cat "$work/display")

"$build/app/lumivex" --render "$work/here.png" --size 160x120 --ticks 20 --max-size 50 2>/dev/null ||
  { echo "FAIL: the render here failed"; exit 1; }

# In one namespace, on a layer of its own: install, then run.
LUMIVEX_DEBIAN13_SCRATCH=1 "$source/tools/in_debian13.sh" /bin/sh -c '
  deb=$1 work=$2 display=$3
  fail() { echo "FAIL: $*"; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt could not install the package on Debian 13"; }
  grep -E "^Setting up lumivex" "$work/apt.log" || fail "apt did not set lumivex up"
  cat /etc/debian_version
  /usr/bin/lumivex --version | grep -q "MIT licence" || fail "lumivex --version names no licence"
  LUMIVEX_CONFIG_DIR=$work/config /usr/bin/lumivex --render "$work/there.png" --size 160x120 --ticks 20 \
    --max-size 50 || fail "the render failed"
  DISPLAY=$display LUMIVEX_CONFIG_DIR=$work/config /usr/bin/lumivex /c 2>"$work/dialog.log" &
  dialog=$!
  loaded=no
  for _ in $(seq 100); do
    if grep -q lumivex-gtk.so /proc/$dialog/maps 2>/dev/null && grep -q libgtk-3 /proc/$dialog/maps; then
      loaded=yes
      break
    fi
    sleep 0.1
  done
  running=no
  kill -0 $dialog 2>/dev/null && running=yes
  kill $dialog 2>/dev/null
  wait $dialog 2>/dev/null
  [ $loaded = yes ] || { cat "$work/dialog.log"; fail "the setup dialog did not load lumivex-gtk.so and GTK"; }
  [ $running = yes ] || { cat "$work/dialog.log"; fail "the setup dialog ended by itself"; }
' sh "$deb" "$work" "$display" || exit 1

different=$(compare -metric AE "$work/here.png" "$work/there.png" null: 2>&1)
[ "$different" = 0 ] || { echo "FAIL: Debian 13's render differs from this machine's in $different pixels"; exit 1; }
echo "$(basename "$deb") installs with apt on Debian 13, renders as here and opens its setup dialog with GTK"
