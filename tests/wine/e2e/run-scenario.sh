#!/usr/bin/env bash
# One end-to-end scenario: runs the driver under Wine through the emulator
# and takes the pictures it asks for, from the X screen of its desktop.
# Usage: run-scenario.sh EMULATOR DRIVER.exe SCENARIO --run DIR [driver options...]
# The pictures go to $VELMORA_E2E_SHOTS/NAME.png.
set -u
[ $# -ge 3 ] || { echo "usage: $0 EMULATOR DRIVER.exe SCENARIO --run DIR ..." >&2; exit 2; }
emulator=$1
driver=$2
shift 2
args=("$@")
run=
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  [ "${args[$i]}" = --run ] && run=${args[$((i + 1))]}
done
[ -n "$run" ] || { echo "run-scenario: no --run DIR" >&2; exit 2; }
shots=${VELMORA_E2E_SHOTS:-$run/shots}

# shellcheck source=../../../tools/wine-env.sh
. "$(dirname "$emulator")/wine-env.sh" || exit 125
wine_env_setup || { echo "run-scenario: Wine environment not usable" >&2; exit 125; }

rm -rf "$run"
mkdir -p "$run" "$shots"

# The virtual desktop's own X window; raised first, so another desktop on
# the same screen cannot cover it.
take_picture() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 id
  id=$(xwininfo -display "$DISPLAY" -root -children 2>/dev/null |
    awk -v want="\"velmora-$VELMORA_DPI - " 'index($0, want) { print $1; exit }')
  [ -n "$id" ] || { echo "run-scenario: no desktop window velmora-$VELMORA_DPI" >&2; return 1; }
  xdotool windowraise "$id" >/dev/null 2>&1
  sleep 0.2
  import -display "$DISPLAY" -window "$id" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png" 2>/dev/null
}

"$emulator" "$driver" "${args[@]}" &
pid=$!
# A timeout or an interrupt ends the driver too; its job object ends Velmora.
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 124' TERM INT

while kill -0 "$pid" 2>/dev/null; do
  if [ -f "$run/shot.req" ]; then
    read -r name x y w h <"$run/shot.req"
    rm -f "$run/shot.req"
    if [ -n "${h:-}" ] && take_picture "$name" "$x" "$y" "$w" "$h"; then
      echo "  picture $shots/$name.png"
      echo ok >"$run/shot.done.tmp"
    else
      echo fail >"$run/shot.done.tmp"
    fi
    mv -f "$run/shot.done.tmp" "$run/shot.done"
  fi
  sleep 0.1
done
wait "$pid"
