#!/usr/bin/env bash
# Builds Velmora for Linux and starts it: on your display when there is one,
# otherwise on a private virtual display, with a screenshot saved.
# Arguments are passed on (s: start armed). The Windows build under Wine:
# tools/run-velmora-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target velmora velmora_help

if [ -z "${VELMORA_HEADLESS:-}" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/linux/bin/velmora "$@"
fi

# No screen to look at: a private one, a picture of the window, and Velmora
# runs on there until it is ended (Ctrl+C).
. tools/xvfb-env.sh
xvfb_start "${VELMORA_XVFB_SCREEN:-1280x800x24}"
trap 'kill "${pid:-}" 2>/dev/null; xvfb_stop' EXIT
trap 'exit 130' INT TERM
mkdir -p build/run
build/linux/bin/velmora "$@" &
pid=$!
if xdotool search --sync --onlyvisible --name '^Velmora$' >/dev/null 2>&1 && sleep 1 &&
   xvfb_screenshot build/run/velmora-linux-screenshot.png; then
  echo "screenshot: build/run/velmora-linux-screenshot.png (display $DISPLAY)"
fi
wait "$pid"
