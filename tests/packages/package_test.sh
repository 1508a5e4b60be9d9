#!/usr/bin/env bash
# Builds the Debian package from a built tree, checks what it holds, that
# lintian finds no error in it, that every dependency names a package of its
# architecture installed here, and that the unpacked program runs.
# Usage: package_test.sh BUILD_DIR VERSION SOURCE_DIR APP_ID [WAYLAND [ARCH [EMULATOR...]]]
# (VERSION with the Debian revision; APP_ID the AppStream id; WAYLAND: ON
# when built with it; ARCH: the Debian architecture, amd64 unless given;
# EMULATOR: what runs a cross-built program, such as qemu-aarch64-static)
set -u
build=$1
version=$2
source=$3
id=$4
wayland=${5:-OFF}
arch=${6:-amd64}
emulator=("${@:7}")

for tool in cpack dpkg-deb dpkg-shlibdeps; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages cmake and dpkg-dev)"
    exit 77
  fi
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

deb=$build/package/lumivex_${version}_${arch}.deb
rm -f "$deb"
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >cpack.log 2>&1) ||
  { cat "$build/cpack.log"; echo "FAIL: cpack"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = lumivex ] || fail "the package is not named lumivex"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "not an $arch package: $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
libraries=(libc6 libx11-6 libxss1 libdbus-1-3 libpng16-16 libgif7 libgtk-3-0)
[ "$wayland" = ON ] && libraries+=(libwayland-client0 libxkbcommon0)
for library in "${libraries[@]}"; do
  [[ "$depends" == *"$library"* ]] || fail "Depends has no $library: $depends"
done

# dpkg-shlibdeps took each dependency from a library installed here: each
# one names a package of the package's own architecture, at a version that
# satisfies it (never a cross toolchain's libc6-arm64-cross, say).
IFS=, read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  met=no
  IFS='|' read -ra choices <<<"$clause"
  for choice in "${choices[@]}"; do
    read -r name relation wanted <<<"${choice//[()]/ }"
    installed=$(dpkg-query -W -f='${Status} ${Version}' "$name:$arch" 2>/dev/null) || continue
    [[ "$installed" == "install ok installed "* ]] || continue
    if [ -z "${relation:-}" ] || dpkg --compare-versions "${installed##* }" "$relation" "$wanted"; then
      met=yes
    fi
  done
  [ $met = yes ] || fail "no installed $arch package meets the dependency '${clause# }'"
done

listing=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for path in ./usr/bin/lumivex "./usr/libexec/xscreensaver/lumivex -> ../../bin/lumivex" \
            ./usr/share/xscreensaver/config/lumivex.xml ./usr/share/applications/screensavers/lumivex.desktop \
            ./usr/share/man/man6/lumivex.6.gz ./usr/lib/lumivex/lumivex-gtk.so ./usr/lib/lumivex/lumivex-dbus.so \
            ./usr/share/doc/lumivex/copyright ./usr/share/doc/lumivex/changelog.gz \
            ./usr/share/doc/lumivex/changelog.Debian.gz ./usr/share/metainfo/$id.metainfo.xml \
            ./usr/share/applications/$id.desktop ./usr/share/icons/hicolor/256x256/apps/$id.png \
            ./usr/share/lumivex/figures.png ./etc/pam.d/lumivex; do
  grep -qxF "$path" <<<"$listing" || fail "the package does not hold $path"
done
# Only what is installed: no test program, no library of the build.
extra=$(grep -v -e '/$' -e '^./usr/bin/lumivex$' -e '^./usr/libexec/xscreensaver/lumivex ->' \
                  -e '^./usr/share/' -e '^./usr/lib/lumivex/lumivex-\(gtk\|dbus\).so$' -e '^./etc/pam.d/lumivex$' \
                  <<<"$listing")
[ -z "$extra" ] || fail "the package holds more than it should: $extra"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
gzip -t "$root/usr/share/man/man6/lumivex.6.gz" || fail "the manual page is not gzip"
# lumivex --lock's PAM service: Debian's login password, kept as the
# administrator changes it.
grep -qx '@include common-auth' "$root/etc/pam.d/lumivex" || fail "/etc/pam.d/lumivex does not include common-auth"
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null)" = /etc/pam.d/lumivex ] ||
  fail "/etc/pam.d/lumivex is not a conffile"
# What a software centre reads is what the build made.
for file in metainfo/$id.metainfo.xml applications/$id.desktop icons/hicolor/256x256/apps/$id.png; do
  cmp -s "$root/usr/share/$file" "$build/appstream/$(basename "$file")" || fail "/usr/share/$file is not the one built"
done
# The licence, the news as the upstream change log, the package's own log.
doc=$root/usr/share/doc/lumivex
licence=$(tac "$doc/copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//')
[ "$licence" = "$(sed -n '/^Permission/,$p' "$source/LICENSE")" ] ||
  fail "the copyright file's Expat licence is not the text of LICENSE"
zcmp "$doc/changelog.gz" "$source/NEWS.md" || fail "changelog.gz is not NEWS.md"
[ "$(zcat "$doc/changelog.Debian.gz" | head -1)" = "lumivex ($version) unstable; urgency=medium" ] ||
  fail "changelog.Debian.gz does not begin with version $version: $(zcat "$doc/changelog.Debian.gz" | head -1)"
run() { env -u DISPLAY "${emulator[@]}" "$@"; }
help=$(run "$root/usr/libexec/xscreensaver/lumivex" --help) || fail "lumivex --help failed"
[[ "$help" == *"--max-size"* ]] || fail "--help does not list the settings options"
run "$root/usr/bin/lumivex" --version | grep -q "MIT licence" || fail "lumivex --version names no licence"
picture=$root/picture.png
errors=$(LUMIVEX_CONFIG_DIR="$root/config" run "$root/usr/bin/lumivex" --render "$picture" \
           --size 160x120 --ticks 20 --max-size 50 2>&1) || fail "the headless render failed: $errors"
[ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the headless render wrote no PNG file"

if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian reports errors: $report"
  echo "$report"
else
  echo "lintian is not installed: the package was not checked by it"
fi

[ $failures -eq 0 ] && echo "$deb holds the program, its hack link, descriptor, desktop entries, AppStream metainfo, icon, manual, GTK and D-Bus modules"
[ $failures -eq 0 ]
