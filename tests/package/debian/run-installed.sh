#!/usr/bin/env bash
# An installed Velmora used as after installing it: the first start with
# a fresh settings folder, quit with ソフトの終了; then Help, which must open
# the page installed with it.
# Usage: run-installed.sh PATH/TO/bin/velmora HELP-PAGE   (under tools/xvfb-run.sh)
set -u
velmora=$1
page=$2
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/velmora/Velmora.ini"
# shellcheck source=../../qt/drive.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../qt/drive.sh"

first_start_quit

rm -rf "$XDG_CONFIG_HOME"
help_opens
[ "$opened" = "file://$page" ] || fail "Help opened [$opened], want [file://$page]"

[ $failures -eq 0 ] && echo "the installed program starts, quits and finds its help page"
exit $((failures > 0))
