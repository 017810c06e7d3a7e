#!/usr/bin/env bash
# Runs a command on a private virtual display with a window manager, and
# exits with the command's status. Usage: tools/xvfb-run.sh COMMAND ARGS...
. "$(dirname "${BASH_SOURCE[0]}")/xvfb-env.sh"
[ $# -ge 1 ] || { echo "usage: $0 COMMAND ARGS..." >&2; exit 2; }
xvfb_start "${VELMORA_XVFB_SCREEN:-1280x800x24}" || exit 125
trap xvfb_stop EXIT
trap 'exit 143' TERM INT
"$@"
