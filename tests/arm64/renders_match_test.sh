#!/usr/bin/env bash
# The same headless renders from two builds of lumivex, compared pixel by
# pixel: PNG pictures of sizes and tick counts that take in several figures,
# transitions and bounces, and a GIF of one frame in 400 over ten minutes.
# Usage: renders_match_test.sh REFERENCE FOLDER PROGRAM... (PROGRAM: the
# command that runs the other build, an emulator and the program, say)
set -u
reference=$1
folder=$2
program=("${@:3}")

if [ ! -x "$reference" ]; then
  echo "SKIP: no reference program at '$reference' (build the native preset first)"
  exit 77
fi
if ! command -v compare >/dev/null; then
  echo "SKIP: compare (Debian package imagemagick) is not installed"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
rm -rf "$folder"
mkdir -p "$folder/config"
export LUMIVEX_CONFIG_DIR=$folder/config
render() { env -u DISPLAY -u WAYLAND_DISPLAY "$@" 2>&1 >/dev/null; }

# size, ticks, clock, then any settings
cases=("640x480 200 1000"
       "1920x1080 3000 7"
       "333x200 9000 424242"
       "100x100 1 0"
       "801x601 1500 86399 --min-gap 1 --max-gap 40 --min-frames 1 --max-frames 3 --max-size 300")
for entry in "${cases[@]}"; do
  read -r size ticks clock settings <<<"$entry"
  name=$size-$ticks-$clock
  options=(--size "$size" --ticks "$ticks" --clock "$clock" ${settings:-})
  errors=$(render "$reference" --render "$folder/$name.native.png" "${options[@]}") ||
    { fail "$entry: the reference render failed: $errors"; continue; }
  errors=$(render "${program[@]}" --render "$folder/$name.png" "${options[@]}") ||
    { fail "$entry: the render failed: $errors"; continue; }
  # Some dots lit, or two black pictures would agree.
  lit=$(convert "$folder/$name.native.png" -format '%[max]' info:)
  [ "${lit%.*}" -gt 0 ] || fail "$entry: the reference picture is black"
  differing=$(compare -metric AE "$folder/$name.native.png" "$folder/$name.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "$entry: $differing pixels differ"
done

options=(--size 320x240 --ticks 12000 --every 400 --clock 31)
if render "$reference" --render "$folder/long.native.gif" "${options[@]}" >/dev/null &&
   render "${program[@]}" --render "$folder/long.gif" "${options[@]}" >/dev/null; then
  frames() { convert "$1" -coalesce rgb:- | sha256sum; }
  [ "$(identify "$folder/long.native.gif" | wc -l)" -eq 30 ] || fail "the reference GIF has not 30 frames"
  [ "$(frames "$folder/long.native.gif")" = "$(frames "$folder/long.gif")" ] || fail "the GIF frames differ"
else
  fail "a GIF render failed"
fi

[ $failures -eq 0 ] && echo "${#cases[@]} pictures and 30 GIF frames match the reference pixel for pixel"
[ $failures -eq 0 ]
