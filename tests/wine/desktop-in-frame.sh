#!/usr/bin/env bash
# The Wine environment finds its desktop on a display whose window manager
# has put it inside a frame. A stand-in window with the desktop's name is
# enough: what is looked at is the window tree, not Wine.
# Usage: desktop-in-frame.sh   (under tools/xvfb-run.sh, which starts Openbox)
set -u
. "$(dirname "$0")/../../tools/wine-env.sh"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

_wine_desktop_up && fail "a desktop is seen before there is one"
name="$VELMORA_DESKTOP - Wine desktop"
xmessage -title "$name" -name velmora-stand-in "a desktop" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
# Framed once the manager has reparented it: the root's direct children
# then hold the frame, not the window.
framed=""
for _ in $(seq 200); do
  id=$(xdotool search --name "^$name\$" 2>/dev/null | head -1)
  if [ -n "$id" ] && ! xwininfo -root -children | grep -q "^ *$(printf '0x%x' "$id") "; then framed=$id; break; fi
  sleep 0.05
done
[ -n "$framed" ] || { echo "FAIL: the window manager did not frame the stand-in"; exit 1; }
_wine_desktop_up || fail "the desktop inside its frame is not seen"
kill $pid
wait $pid 2>/dev/null
for _ in $(seq 100); do _wine_desktop_up || break; sleep 0.05; done
_wine_desktop_up && fail "a desktop is still seen after it went"
[ $failures -eq 0 ] && echo "ok: the desktop is found inside its frame, and only while it is there"
exit $((failures > 0))
