#!/usr/bin/env bash
# The source release: the dist target makes lumivex-VERSION.tar.gz, the same
# bytes each time, holding the commit's tree under lumivex-VERSION/ with the
# commit's time for the build's date; unpacked on its own, without git, it
# configures with that date and builds a program.
# Usage: source_tarball_test.sh SOURCE_DIR BUILD_DIR VERSION
set -u
source=$(realpath "$1")
build=$(realpath "$2")
version=$3
release=lumivex-$version
tarball=$build/$release.tar.gz
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -f "$tarball"
cmake --build "$build" --target dist >"$build/dist.log" 2>&1 || { cat "$build/dist.log"; echo "FAIL: the dist target"; exit 1; }
[ -f "$tarball" ] || { echo "FAIL: no $tarball"; exit 1; }
first=$(mktemp)
root=$(mktemp -d)
trap 'rm -rf "$first" "$root"' EXIT
cp "$tarball" "$first"
sleep 1
cmake --build "$build" --target dist >"$build/dist.log" 2>&1 || fail "the dist target failed the second time"
cmp -s "$first" "$tarball" || fail "two runs of the dist target made different tarballs"

listing=$(tar -tzf "$tarball")
[ -z "$(grep -v "^$release/" <<<"$listing")" ] || fail "files outside $release/"
for file in CMakeLists.txt CMakePresets.json LICENSE NEWS.md README.md tools/deps.sh; do
  grep -qxF "$release/$file" <<<"$listing" || fail "the tarball has no $file"
done
grep -q "^$release/build/" <<<"$listing" && fail "the tarball holds a build folder"

commit_time=$(git -C "$source" log -1 --format=%ct)
tar -xzf "$tarball" -C "$root"
[ "$(cat "$root/$release/cmake/commit_time.txt")" = "$commit_time" ] ||
  fail "cmake/commit_time.txt holds $(cat "$root/$release/cmake/commit_time.txt"), not the commit's time $commit_time"
if ! env -u SOURCE_DATE_EPOCH cmake -S "$root/$release" -B "$root/build" -DLUMIVEX_TESTS=OFF >"$root/configure.log" 2>&1; then
  tail -n 30 "$root/configure.log"
  fail "the unpacked tree does not configure"
else
  grep -q "SOURCE_DATE_EPOCH): $commit_time," "$root/configure.log" ||
    fail "the unpacked tree does not take the commit's time: $(grep SOURCE_DATE_EPOCH "$root/configure.log")"
  # One program of the tree, built from it alone.
  CCACHE_DISABLE=1 nice cmake --build "$root/build" -j "$(nproc)" --target rc2dialog >"$root/build.log" 2>&1 ||
    { tail -n 30 "$root/build.log"; fail "rc2dialog does not build from the unpacked tree"; }
fi

[ $failures -eq 0 ] && echo "$tarball configures and builds on its own"
[ $failures -eq 0 ]
