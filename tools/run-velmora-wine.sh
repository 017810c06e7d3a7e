#!/usr/bin/env bash
# Builds Velmora.exe, the Windows build, and starts it under Wine: on your
# display when there is one, otherwise inside a private virtual display,
# with a screenshot saved.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Velmora

# Run from a folder of its own: the settings file lives beside the executable.
run_dir=build/run
mkdir -p "$run_dir"
cp build/win32/bin/Velmora.exe "$run_dir/"
cp res/help/Velmora.html "$run_dir/"

. tools/wine-env.sh
wine_env_setup
if [ -n "${VELMORA_HEADLESS:-}" ] || [ "${DISPLAY:-}" = "$(cat "$VELMORA_WINE_ROOT/xvfb.display" 2>/dev/null | sed 's/^/:/')" ]; then
  # No screen to look at: show what it looks like, then let it run on.
  ( sleep 6; wine_screenshot build/run/velmora-screenshot.png && echo "screenshot: build/run/velmora-screenshot.png" ) &
fi
wine_run "$run_dir/Velmora.exe" "$@"
