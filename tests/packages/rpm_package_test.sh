#!/usr/bin/env bash
# Builds the RPM package from a built tree and checks it: its name and
# licence, dependencies taken from the binaries, the files and only the
# folders it should own, the licence marked as one, no rpmlint error, and
# the unpacked program runs.
# Usage: rpm_package_test.sh BUILD_DIR VERSION-RELEASE RPMLINT_CONFIG APP_ID [ARCH [EMULATOR...]]
# (APP_ID the AppStream id; ARCH: x86_64 unless given; EMULATOR: what runs a
# cross-built program)
set -u
build=$(realpath "$1")
version=$2
lint_config=$3
id=$4
arch=${5:-x86_64}
emulator=("${@:6}")

for tool in cpack rpmbuild rpm rpm2cpio cpio; do
  if ! command -v $tool >/dev/null; then
    echo "SKIP: $tool is not installed (Debian packages rpm and cpio)"
    exit 77
  fi
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rpm=$build/package/lumivex-$version.$arch.rpm
rm -f "$rpm"
(cd "$build" && cpack -G RPM --config CPackConfig.cmake >cpack-rpm.log 2>&1) ||
  { cat "$build/cpack-rpm.log"; echo "FAIL: cpack"; exit 1; }
[ -f "$rpm" ] || { echo "FAIL: no $rpm"; exit 1; }

query() { rpm -qp --queryformat "$1" "$rpm" 2>/dev/null; }
[ "$(query '%{NAME} %{VERSION}-%{RELEASE} %{ARCH} %{LICENSE}')" = "lumivex $version $arch MIT" ] ||
  fail "name, version, architecture or licence: $(query '%{NAME} %{VERSION}-%{RELEASE} %{ARCH} %{LICENSE}')"
requires=$(rpm -qp --requires "$rpm" 2>/dev/null)
for library in 'libc.so.6()(64bit)' 'libX11.so.6()(64bit)' 'libpng16.so.16()(64bit)' 'libgif.so.7()(64bit)' \
               'libgtk-3.so.0()(64bit)' 'libXss.so.1()(64bit)' 'libdbus-1.so.3()(64bit)'; do
  grep -qxF "$library" <<<"$requires" || fail "Requires has no $library: $requires"
done
[ "$(rpm -qp --suggests "$rpm" 2>/dev/null)" = xscreensaver ] || fail "it does not suggest xscreensaver"

files=$(query '[%{FILEMODES:perms} %{FILEFLAGS:fflags} %{FILENAMES}\n]')
for path in /usr/bin/lumivex /usr/libexec/xscreensaver/lumivex /usr/share/xscreensaver/config/lumivex.xml \
            /usr/share/applications/screensavers/lumivex.desktop /usr/share/man/man6/lumivex.6.gz \
            /usr/lib/lumivex/lumivex-gtk.so /usr/lib/lumivex/lumivex-dbus.so /usr/share/doc/lumivex/NEWS.md /usr/share/metainfo/$id.metainfo.xml \
            /usr/share/applications/$id.desktop /usr/share/icons/hicolor/256x256/apps/$id.png \
            /usr/share/lumivex/figures.png; do
  grep -q " $path$" <<<"$files" || fail "the package does not hold $path"
done
grep -q "^-[^ ]* [a-z]*l[a-z]* /usr/share/doc/lumivex/LICENSE$" <<<"$files" || fail "LICENSE is not marked as the licence"
grep -q "^-[^ ]* [a-z]*c[a-z]*n[a-z]* /etc/pam.d/lumivex$" <<<"$files" || fail "/etc/pam.d/lumivex is no %config(noreplace) file"
# Its own folders, none of the system's (/usr/share/man, /usr/libexec, ...).
owned=$(awk '/^d/ { print $NF }' <<<"$files" | sort | tr '\n' ' ')
expected="/usr/lib/lumivex /usr/libexec/xscreensaver /usr/share/applications/screensavers /usr/share/doc/lumivex "
expected+="/usr/share/lumivex /usr/share/xscreensaver /usr/share/xscreensaver/config "
[ "$owned" = "$expected" ] || fail "it owns the folders $owned, not $expected"

report=$(rpmlint -c "$lint_config" "$rpm" 2>&1)
lint_status=$?
echo "$report"
if ! command -v rpmlint >/dev/null; then
  echo "rpmlint is not installed: the package was not checked by it"
elif [ $lint_status -ne 0 ] || ! grep -q " 0 errors," <<<"$report"; then
  fail "rpmlint reports errors"
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
(cd "$root" && rpm2cpio "$rpm" | cpio -idm --quiet) || fail "cannot unpack $rpm"
env -u DISPLAY "${emulator[@]}" "$root/usr/libexec/xscreensaver/lumivex" --version | grep -q "MIT licence" ||
  fail "the unpacked lumivex --version names no licence"
for file in metainfo/$id.metainfo.xml applications/$id.desktop icons/hicolor/256x256/apps/$id.png; do
  cmp -s "$root/usr/share/$file" "$build/appstream/$(basename "$file")" || fail "/usr/share/$file is not the one built"
done
grep -qx 'auth include system-auth' "$root/etc/pam.d/lumivex" || fail "/etc/pam.d/lumivex does not include system-auth"

[ $failures -eq 0 ] && echo "$rpm holds the program, its hack link, descriptor, desktop entries, AppStream metainfo, icon, manual, GTK and D-Bus modules, licence and news"
[ $failures -eq 0 ]
