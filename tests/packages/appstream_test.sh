#!/usr/bin/env bash
# The AppStream metainfo the build made: appstreamcli finds no error or
# warning in it, its releases are the news' headings, it names the desktop
# entry and icon made beside it, and the desktop entry is valid and opens the
# program in a window. The releases' generator is checked on small news.
# Usage: appstream_test.sh BUILD_DIR APP_ID VERSION SOURCE_DIR
set -u
build=$(realpath "$1")
id=$2
version=$3
source=$(realpath "$4")
dir=$build/appstream
metainfo=$dir/$id.metainfo.xml

if ! command -v appstreamcli >/dev/null; then
  echo "SKIP: appstreamcli is not installed (Debian package appstream): the metainfo was not validated"
  exit 77
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Without the network: the screenshot's placeholder site does not answer.
appstreamcli validate --no-net --pedantic --explain "$metainfo" || fail "appstreamcli validate rejects $metainfo"

# version=... date=... of each release, newest first, as the headings give them.
releases=$(sed -n 's/^ *<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")
headings=$(sed -n 's/^## \([^ ]*\) (\([^)]*\))$/\1 \2/p' "$source/NEWS.md")
[ -n "$releases" ] && [ "$releases" = "$headings" ] || fail "the releases are not the news' headings: '$releases', not '$headings'"
[ "${releases%% *}" = "$version" ] || fail "the newest release is not $version: $releases"

grep -qxF "  <id>$id</id>" "$metainfo" || fail "the id is not $id"
grep -qxF "  <launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "it launches no $id.desktop"
grep -qxF "  <icon type=\"stock\">$id</icon>" "$metainfo" || fail "its icon is not $id"
[ "$(head -c 8 "$dir/$id.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$dir/$id.png is no PNG picture"
# IHDR: width and height, 256 each.
[ "$(od -An -j16 -N8 -tx1 "$dir/$id.png" | tr -d ' \n')" = 0000010000000100 ] || fail "$id.png is not 256 by 256"
for folder in "$build" "$source"; do
  ! grep -qF "$folder" "$metainfo" "$dir/$id.desktop" || fail "the metainfo or desktop entry names $folder"
done

desktop=$dir/$id.desktop
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ] || fail "desktop-file-validate: $report"
else
  echo "desktop-file-validate is not installed (Debian package desktop-file-utils): $desktop was not checked by it"
fi
grep -qx "Exec=lumivex --window" "$desktop" || fail "$desktop does not run lumivex --window"
grep -qx "Icon=$id" "$desktop" || fail "$desktop has not the icon $id"

# The generator on small news: prose only, escaped; a list first gives none.
news=$(mktemp -d)
trap 'rm -rf "$news"' EXIT
generate() { cmake -DNEWS="$news/NEWS.md" -P "$source/packaging/news_releases.cmake" 2>&1; }
cat >"$news/NEWS.md" <<'EOF'
# News

## 1.1.0 (2027-02-03)

Fixes `a<b` & **bold**
over two lines [x; y].
- a list after it

## 1.0.0 (2026-12-16)

- only a list
EOF
expected='    <release version="1.1.0" date="2027-02-03">
      <description>
        <p>Fixes a&lt;b &amp; bold over two lines [x; y].</p>
      </description>
    </release>
    <release version="1.0.0" date="2026-12-16"/>'
output=$(generate) || fail "the generator fails on good news: $output"
[ "$output" = "$expected" ] || fail "the generator made
$output
not
$expected"
# Each with what the error names.
while IFS='|' read -r text message; do
  printf '%b' "$text" >"$news/NEWS.md"
  if output=$(generate); then
    fail "the generator accepts '$text': $output"
  # CMake wraps its messages.
  elif [[ "$(tr -s ' \n' '  ' <<<"$output")" != *"$message"* ]]; then
    fail "the generator's error for '$text' does not say '$message': $output"
  fi
done <<'EOF'
# News\n\n## 1.1.0\n\nNo date.\n|"## 1.1.0" is not a release heading
# News\n\n## 1.1 (2027-2-3)\n|"## 1.1 (2027-2-3)" is not a release heading
# News\n\nNo release yet.\n|has no release heading
EOF

[ $failures -eq 0 ] && echo "$metainfo is valid, with the news' releases, the desktop entry $id.desktop and its icon"
[ $failures -eq 0 ]
