#!/usr/bin/env bash
# One end-to-end scenario: runs the driver under Wine through the emulator
# and does what it asks of the world outside Wine, one request at a time:
#   shot NAME X Y W H   a picture of that part of its desktop, $VELMORA_E2E_SHOTS/NAME.png
#   protect PATH        makes a file of the run folder unwritable even for root
#   unprotect PATH      undoes that
#   fill PATH           mounts a small file system, full soon, on a folder of the run folder
#   unfill PATH         takes it away again
# Usage: run-scenario.sh EMULATOR DRIVER.exe SCENARIO --run DIR [driver options...]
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
desktop=

# shellcheck source=../../../tools/wine-env.sh
. "$(dirname "$emulator")/wine-env.sh" || exit 125
wine_env_setup || { echo "run-scenario: Wine environment not usable" >&2; exit 125; }

# Whatever was mounted in the run folder goes with the run.
unmount_all() {
  local m
  awk '{print $2}' /proc/mounts 2>/dev/null | grep -F "$(realpath -m "$run")/" | sort -r | while read -r m; do
    umount -l "$m" 2>/dev/null
  done
}

# An earlier run may have left a protected file or a mount behind.
unmount_all
chattr -R -i "$run" >/dev/null 2>&1
rm -rf "$run"
mkdir -p "$run" "$shots"

# The virtual desktop's own X window, raised: the desktops of every DPI
# share the screen's top left corner, and the driver reads the screen's
# pixels (the menus) from the one on top.
raise_desktop() {
  local id
  id=$(xwininfo -display "$DISPLAY" -root -children 2>/dev/null |
    awk -v want="\"velmora-$VELMORA_DPI - " 'index($0, want) { print $1; exit }')
  [ -n "$id" ] || { echo "run-scenario: no desktop window velmora-$VELMORA_DPI" >&2; return 1; }
  xdotool windowraise "$id" >/dev/null 2>&1
  sleep 0.2
  desktop=$id
}

take_picture() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  raise_desktop || return 1
  import -display "$DISPLAY" -window "$desktop" -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png" 2>/dev/null
}

raise_desktop || exit 125
"$emulator" "$driver" "${args[@]}" &
pid=$!
# A timeout or an interrupt ends the driver too; its job object ends Velmora.
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; unmount_all; chattr -R -i "$run" >/dev/null 2>&1; exit 124' TERM INT

# Only files inside the run folder.
in_run() {
  case "$(realpath -m "$1")" in "$(realpath -m "$run")"/*) return 0 ;; *) return 1 ;; esac
}

serve() {
  local verb=$1
  shift
  case "$verb" in
    shot)
      [ $# -eq 5 ] && take_picture "$@" && echo "  picture $shots/$1.png" ;;
    protect)
      in_run "$*" && chattr +i "$*" 2>/dev/null ;;
    unprotect)
      in_run "$*" && chattr -i "$*" 2>/dev/null ;;
    fill)
      in_run "$*" && mount -t tmpfs -o size=1m velmora-full "$*" 2>/dev/null ;;
    unfill)
      in_run "$*" && umount -l "$*" 2>/dev/null ;;
    *)
      echo "run-scenario: unknown request $verb" >&2
      return 1 ;;
  esac
}

while kill -0 "$pid" 2>/dev/null; do
  if [ -f "$run/request" ]; then
    read -r verb rest <"$run/request"
    rm -f "$run/request"
    # shellcheck disable=SC2086
    if [ "$verb" != shot ]; then
      serve "$verb" "$rest"
    else
      serve "$verb" $rest
    fi && echo ok >"$run/answer.tmp" || echo fail >"$run/answer.tmp"
    mv -f "$run/answer.tmp" "$run/answer"
  fi
  sleep 0.1
done
wait "$pid"
rc=$?
unmount_all
chattr -R -i "$run" >/dev/null 2>&1
exit $rc
