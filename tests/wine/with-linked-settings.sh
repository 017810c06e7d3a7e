#!/usr/bin/env bash
# Runs a Wine test program (through the runner given first) with
# VELMORA_LINKED_SETTINGS naming, by its Windows path, a symbolic link made
# here on the host to a settings file in another folder; then checks here
# what Windows cannot see: the link is still a link, naming the same file,
# and the file it names took the write, with nothing left beside either.
#   tests/wine/with-linked-settings.sh RUNNER PROGRAM.exe ARGS...
set -euo pipefail
runner=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-link.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/kept" "$dir/config"
printf '; mine\r\n[Time]\r\nhour=5\r\n' >"$dir/kept/real.ini"
ln -s ../kept/real.ini "$dir/config/Velmora.ini"
VELMORA_LINKED_SETTINGS="Z:${dir//\//\\}\\config\\Velmora.ini" "$runner" "$@"

fail() { echo "with-linked-settings: $*" >&2; exit 1; }
[ -L "$dir/config/Velmora.ini" ] || fail "Velmora.ini is no longer a link"
[ "$(readlink "$dir/config/Velmora.ini")" = ../kept/real.ini ] || fail "the link names another file"
[ "$(cat "$dir/kept/real.ini")" = "$(printf '; mine\r\n[Time]\r\nhour=7\r\n')" ] ||
  fail "the file the link names did not take the write: $(od -c "$dir/kept/real.ini" | head -3)"
[ "$(ls -A "$dir/config")" = Velmora.ini ] || fail "left beside the link: $(ls -A "$dir/config")"
[ "$(ls -A "$dir/kept")" = real.ini ] || fail "left beside the file: $(ls -A "$dir/kept")"
echo "with-linked-settings: the link stays, the file it names took the write"
