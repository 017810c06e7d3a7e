#!/usr/bin/env bash
# Runs a hostile row's command as the row needs it:
#   as-needed.sh NEEDS PICTURES COMMAND...
# NEEDS "user": as a user whom file modes bind (as root: as nobody, with a
# home of its own, PICTURES made theirs); "mounts": in a mount namespace of
# its own, so what the row mounts goes with it (as root; otherwise as it
# is, and the row says it cannot); "any": as it is.
set -u
[ $# -ge 3 ] || { echo "usage: $0 NEEDS PICTURES COMMAND..." >&2; exit 2; }
needs=$1
pictures=$2
shift 2
mkdir -p "$pictures"
[ "$(id -u)" = 0 ] || exec "$@"
case "$needs" in
  user)
    home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-hostile-home.XXXXXX") || exit 1
    chown nobody "$home" "$pictures"
    status=0
    HOME=$home setpriv --reuid=nobody --regid=nogroup --clear-groups "$@" || status=$?
    rm -rf "$home"
    exit $status ;;
  mounts)
    exec unshare --mount --propagation private "$@" ;;
  *)
    exec "$@" ;;
esac
