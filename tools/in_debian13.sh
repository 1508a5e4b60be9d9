#!/usr/bin/env bash
# Runs one command inside the Debian 13 test root (tools/debian13_root.sh).
#
#   tools/in_debian13.sh CMD ARGS...
#
# The command runs as the same process (its pid is this script's), with the
# caller's environment and working folder (where the root has it), under a
# mount namespace of its own: the root gets the host's /dev and /sys, its own
# /proc and an empty /run, and shares the host's /tmp, so sockets and files
# under /tmp (XDG_RUNTIME_DIR, a host-built program) are seen at the same path
# on both sides. Folders named in LUMIVEX_DEBIAN13_BIND (colon-separated) are
# shared at their own path too. With LUMIVEX_DEBIAN13_SCRATCH=1 the command
# may change the root (install a package): the changes go to a layer in
# memory that ends with it, and the cached root stays as it was. Nothing
# stays mounted on the host afterwards.
# The root is $LUMIVEX_DEBIAN13_ROOT, by default /var/cache/lumivex/debian13-root.
# Exit status: the command's; 125 when the root or the privileges are missing.
set -euo pipefail

root=${LUMIVEX_DEBIAN13_ROOT:-/var/cache/lumivex/debian13-root}
[ $# -gt 0 ] || { echo "usage: $0 CMD ARGS..." >&2; exit 2; }
[ -x "$root/usr/bin/apt-get" ] || { echo "in_debian13: no Debian 13 root at $root (tools/debian13_root.sh builds it)" >&2; exit 125; }
[ "$(id -u)" -eq 0 ] || { echo "in_debian13: needs root (mount namespace, chroot)" >&2; exit 125; }

# The mounting and chroot come from the system folders, whatever the
# caller's PATH; the command gets the caller's back.
export LUMIVEX_IN_ROOT=$root LUMIVEX_IN_CWD=$PWD LUMIVEX_IN_PATH=$PATH
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
exec unshare --mount --propagation private -- /bin/sh -ec '
  r=$LUMIVEX_IN_ROOT
  if [ "${LUMIVEX_DEBIAN13_SCRATCH:-}" = 1 ]; then
    mount -t tmpfs tmpfs "$r/mnt"
    mkdir "$r/mnt/upper" "$r/mnt/work" "$r/mnt/merged"
    mount -t overlay overlay -o "lowerdir=$r,upperdir=$r/mnt/upper,workdir=$r/mnt/work" "$r/mnt/merged"
    r=$r/mnt/merged
  fi
  mount -t proc proc "$r/proc"
  mount --rbind /dev "$r/dev"
  mount --rbind /sys "$r/sys"
  mount -t tmpfs -o mode=755 tmpfs "$r/run"
  mount --rbind /tmp "$r/tmp"
  IFS=:
  for dir in ${LUMIVEX_DEBIAN13_BIND:-}; do
    [ -n "$dir" ] || continue
    mkdir -p "$r$dir"
    mount --rbind "$dir" "$r$dir"
  done
  unset IFS
  cwd=$LUMIVEX_IN_CWD
  PATH=$LUMIVEX_IN_PATH
  unset LUMIVEX_IN_ROOT LUMIVEX_IN_CWD LUMIVEX_IN_PATH
  exec /usr/sbin/chroot "$r" /bin/sh -c "cd \"\$1\" 2>/dev/null || cd /; shift; exec \"\$@\"" sh "$cwd" "$@"
' in_debian13 "$@"
