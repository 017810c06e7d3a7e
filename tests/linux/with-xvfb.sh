#!/usr/bin/env bash
# Runs a command on a private virtual X display of its own (xcb platform for
# Qt), stopped when the command ends; its exit status is passed on. Only one
# Xvfb starts at a time on this machine (the same lock the Wine tools take).
#   tests/linux/with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-xvfb.XXXXXX")
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

exec {machine}>"/tmp/velmora-xvfb-start.lock"
flock -w 120 "$machine" || echo "with-xvfb: starting without the machine-wide lock" >&2
# Xvfb picks a free display itself and writes its number to the descriptor.
Xvfb -displayfd 4 -screen 0 1280x800x24 -nolisten tcp -noreset 4>"$dir/display" \
  </dev/null >"$dir/xvfb.log" 2>&1 {machine}>&- &
xpid=$!
for _ in $(seq 300); do
  [ -s "$dir/display" ] && break
  kill -0 "$xpid" 2>/dev/null || { cat "$dir/xvfb.log" >&2; exit 1; }
  sleep 0.02
done
exec {machine}>&-
num=$(tr -cd '0-9' <"$dir/display")
[ -n "$num" ] || { echo "with-xvfb: Xvfb gave no display" >&2; exit 1; }

mkdir -m 700 "$dir/runtime"
export DISPLAY=":$num" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$dir/runtime"
unset WAYLAND_DISPLAY SESSION_MANAGER
status=0
"$@" || status=$?
exit $status
