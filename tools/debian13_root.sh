#!/usr/bin/env bash
# Makes the Debian 13 ("trixie") root the tests run newer compositors in, and
# prints its path, alone on standard output.
#
#   tools/debian13_root.sh             build it if missing or stale, print its path
#   tools/debian13_root.sh --if-built  print its path only if it is ready; exit 1 otherwise
#
# The root lives outside the clone, once per machine: $LUMIVEX_DEBIAN13_ROOT,
# by default /var/cache/lumivex/debian13-root. It holds the packages listed in
# tools/debian13_packages.txt and is brought up to date whenever that list
# changes (the list's hash is stamped in the root). It comes from the Debian
# mirror this machine's apt sources name. Needs root (debootstrap). Exit 0 with
# the path printed, 1 with a message on standard error. Concurrent callers wait
# for one another. Run commands in it with tools/in_debian13.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=${LUMIVEX_DEBIAN13_ROOT:-/var/cache/lumivex/debian13-root}
list="$here/debian13_packages.txt"
stamp_file="$root/.lumivex-packages"

fail() { echo "debian13_root: $*" >&2; exit 1; }

# The list's hash, with this script's, so a change to either refreshes the root.
stamp=$(cat "$list" "$0" | sha256sum | cut -d' ' -f1)
ready() { [ -x "$root/usr/bin/apt-get" ] && [ "$(cat "$stamp_file" 2>/dev/null)" = "$stamp" ]; }

if [ "${1:-}" = --if-built ]; then
  ready || { echo "debian13_root: no up-to-date Debian 13 root at $root (tools/debian13_root.sh builds it)" >&2; exit 1; }
  echo "$root"; exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--if-built]" >&2; exit 2; }
ready && { echo "$root"; exit 0; }

[ "$(id -u)" -eq 0 ] || fail "needs root to build $root"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (tools/deps.sh test installs it)"

# The machine's own Debian mirror: the first source of its release's main suite,
# in either the one-line or the deb822 format.
debian_mirror() {
  local codename files
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  files=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  [ -n "$files" ] || return 0
  # shellcheck disable=SC2086
  awk -v suite="$codename" '
    function flush() {
      if (!done && type ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") { split(uris, u, " "); print u[1]; done = 1; exit }
      type = ""; uris = ""; suites = ""
    }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      if ($1 == "Types:") { $1 = ""; type = $0 }
      else if ($1 == "URIs:") { $1 = ""; uris = $0 }
      else if ($1 == "Suites:") { $1 = ""; suites = $0 }
      next
    }
    FNR == 1 { flush() }
    $1 == "deb" {
      i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      if ($(i + 1) == suite) { print $i; done = 1; exit }
    }
    END { flush() }' $files
}
mirror=$(debian_mirror)
[ -n "$mirror" ] || fail "found no Debian mirror in /etc/apt/sources.list{,.d}"

packages=()
optional=()
while read -r name _; do
  case "$name" in ''|'#'*) continue ;; *'?') optional+=("${name%\?}") ;; *) packages+=("$name") ;; esac
done <"$list"

mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
ready && { echo "$root"; exit 0; }

in_root() { LUMIVEX_DEBIAN13_ROOT=$1 "$here/in_debian13.sh" "${@:2}"; }

install_packages() {
  local target=$1 available=() name
  in_root "$target" apt-get update -q >&2
  for name in "${optional[@]}"; do
    if in_root "$target" apt-cache show "$name" >/dev/null 2>&1; then available+=("$name")
    else echo "debian13_root: Debian 13 has no $name; left out" >&2; fi
  done
  in_root "$target" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${packages[@]}" "${available[@]}" >&2
  in_root "$target" apt-get clean >&2
  # A session bus needs the machine's id.
  [ -s "$target/etc/machine-id" ] || in_root "$target" sh -c 'dbus-uuidgen >/etc/machine-id'
}

# A root whose list changed only gets the packages added; a missing or broken
# one is built anew beside it and takes its place whole.
if [ -x "$root/usr/bin/apt-get" ] && install_packages "$root"; then
  echo "$stamp" >"$stamp_file"
  echo "$root"; exit 0
fi

start=$(date +%s)
fresh="$root.new"
rm -rf "$fresh"
echo "debian13_root: building $root from $mirror (a few minutes, once)" >&2
# Under a mount namespace of its own, so an interrupted debootstrap leaves
# nothing mounted on the host.
unshare --mount debootstrap --variant=minbase trixie "$fresh" "$mirror" >&2 ||
  fail "debootstrap failed (see above)"
# Nothing installed in the root starts a service.
printf '#!/bin/sh\nexit 101\n' >"$fresh/usr/sbin/policy-rc.d"
chmod 755 "$fresh/usr/sbin/policy-rc.d"
install_packages "$fresh" || fail "installing the test packages failed (see above)"
echo "$stamp" >"$fresh/.lumivex-packages"
rm -rf "$root"
mv "$fresh" "$root"
echo "debian13_root: built in $(( $(date +%s) - start )) s, $(du -sh "$root" | cut -f1)" >&2
echo "$root"
