#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs PROGRAM.exe under Velmora's
# Wine environment and exits with the program's own exit code.
# Usage: tools/wine-run.sh PROGRAM.exe ARGS...
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" || exit 125
[ $# -ge 1 ] || { echo "usage: $0 PROGRAM.exe ARGS..." >&2; exit 2; }
wine_env_setup || { echo "wine-run: Wine environment not usable" >&2; exit 125; }
# Same as wine_run, but signals (CTest timeouts) reach Wine directly.
exec wine "$@"
