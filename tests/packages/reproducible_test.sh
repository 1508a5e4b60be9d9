#!/usr/bin/env bash
# Two builds of one tree, in different folders at different times, make the
# same bytes. Copies the sources into another folder, builds there what goes
# into the packages (no tests, no cached objects) and compares the result
# with the built tree's: the .deb and the .rpm for native, Lumivex.scr and
# Lumivex-Setup.exe for windows.
# Usage: reproducible_test.sh SOURCE_DIR BUILD_DIR native|windows SOURCE_DATE_EPOCH [CMAKE_ARG...]
set -u
source=$(realpath "$1")
build=$(realpath "$2")
kind=$3
export SOURCE_DATE_EPOCH=$4
shift 4

if [ "$kind" = native ] && ! command -v dpkg-shlibdeps >/dev/null; then
  echo "SKIP: dpkg-shlibdeps is not installed (Debian package dpkg-dev): no .deb to compare"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The copy lives inside the build folder: a compiler cache that rewrites
# paths below a base folder then treats both builds alike. The cache still
# compiles every file anew.
work=$build/reproducible
rm -rf "$work"
mkdir -p "$work/src"
relative=$(realpath --relative-to="$source" "$build")
case $relative in
  ../*) copy_build=$work/build ;;
  *) copy_build=$work/src/$relative ;;
esac
tar -C "$source" --exclude=./.git --exclude=./build --exclude="./$relative" -cf - . | tar -C "$work/src" -xf - ||
  { echo "FAIL: cannot copy $source"; exit 1; }
export CCACHE_RECACHE=1

echo "--- building a second copy in $copy_build"
log=$work/build.log
if [ "$kind" = windows ]; then
  targets=(--target Lumivex.scr)
  [ -f "$build/Lumivex-Setup.exe" ] && targets=(--target Lumivex-Setup)
else
  targets=()
fi
if ! { cmake -S "$work/src" -B "$copy_build" -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF "$@" &&
       nice cmake --build "$copy_build" -j "$(nproc)" "${targets[@]}"; } >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "FAIL: the second copy does not build (log: $log)"
  exit 1
fi

# Where two files differ, which of them names its own folder.
explain() {
  local first=$1 second=$2
  echo "  $(cmp "$first" "$second" | head -1); $(cmp -l "$first" "$second" 2>/dev/null | wc -l) bytes differ"
  grep -qaF "$source" "$first" && echo "  $first holds its source folder $source"
  grep -qaF "$build" "$first" && echo "  $first holds its build folder $build"
  grep -qaF "$work" "$second" && echo "  $second holds its folder $work"
  command -v diffoscope >/dev/null && diffoscope "$first" "$second" 2>&1 | head -n 60
}
same() {
  if cmp -s "$1" "$2"; then
    echo "same bytes: $(basename "$1")"
  else
    fail "$(basename "$1") differs between the two builds"
    explain "$1" "$2"
  fi
}
# A package: its files one by one, to say which differ.
same_package() {
  local first=$1 second=$2 unpack=$3
  if cmp -s "$first" "$second"; then
    echo "same bytes: $(basename "$first")"
    return
  fi
  fail "$(basename "$first") differs between the two builds"
  mkdir -p "$work/first" "$work/second"
  $unpack "$first" "$work/first"
  $unpack "$second" "$work/second"
  (cd "$work/first" && find . -type f) | while read -r file; do
    cmp -s "$work/first/$file" "$work/second/$file" || { echo "  $file:"; explain "$work/first/$file" "$work/second/$file"; }
  done
  rm -rf "$work/first" "$work/second"
}
deb_unpack() { dpkg-deb -R "$1" "$2"; }
rpm_unpack() { (cd "$2" && rpm2cpio "$1" | cpio -idm --quiet); }

if [ "$kind" = windows ]; then
  files=(Lumivex.scr Lumivex.scr.debug)
  [ -f "$build/Lumivex-Setup.exe" ] && files+=(Lumivex-Setup.exe)
  for file in "${files[@]}"; do
    same "$build/$file" "$copy_build/$file"
  done
else
  generators=(DEB)
  command -v rpmbuild >/dev/null && generators+=(RPM)
  outputs=()
  for tree in "$build" "$copy_build"; do
    out=$work/packages/${#outputs[@]}
    mkdir -p "$out"
    for generator in "${generators[@]}"; do
      (cd "$tree" && cpack -G "$generator" -B "$out" -D CPACK_OUTPUT_FILE_PREFIX="$out/package") >"$out.log" 2>&1 ||
        { cat "$out.log"; echo "FAIL: cpack -G $generator in $tree"; exit 1; }
    done
    outputs+=("$out/package")
  done
  for deb in "${outputs[0]}"/*.deb; do
    same_package "$deb" "${outputs[1]}/$(basename "$deb")" deb_unpack
  done
  for rpm in "${outputs[0]}"/*.rpm; do
    [ -e "$rpm" ] && same_package "$rpm" "${outputs[1]}/$(basename "$rpm")" rpm_unpack
  done
fi

if [ $failures -eq 0 ]; then
  rm -rf "$work"
  echo "two builds in $build and $copy_build made the same bytes"
else
  echo "the second copy is kept in $work"
fi
[ $failures -eq 0 ]
