#!/usr/bin/env bash
# Pictures of Velmora for Linux, to be looked at: each page of the window,
# the focus after Tab, and the question box, at the screen scale the run
# was started with (QT_SCALE_FACTOR). Each picture of the window must be
# the designed client area at that scale.
# Usage: pictures.sh PATH/TO/velmora OUTPUT-FOLDER   (under tools/xvfb-run.sh)
set -u
velmora=$1
out=$2
scale=${QT_SCALE_FACTOR:-1}
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

want=$(awk -v s="$scale" 'BEGIN { printf "%dx%d", int(399 * s + 0.5), int(214 * s + 0.5) }')
picture() {
  import -display "$DISPLAY" -window "$1" "$out/$2.png" || fail "no picture $2"
  local got
  got=$(identify -format '%wx%h' "$out/$2.png" 2>/dev/null)
  [ "$3" != window ] || [ "$got" = "$want" ] || fail "$2 is $got, want $want"
}

"$velmora" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; exit 1; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1
sleep 0.5
for page in 1 2 3; do
  picture "$window" "page$page" window
  xdotool key ctrl+Tab
  sleep 0.3
done
xdotool key Tab Tab Tab Tab
sleep 0.3
picture "$window" focus window
kill "$pid"
wait "$pid" 2>/dev/null

# The question at the moment: armed at start for this very minute.
mkdir -p "$XDG_CONFIG_HOME/velmora"
# Not in a minute's last seconds, which could pass before the first tick.
while [ "$(date +%-S)" -ge 57 ]; do sleep 0.5; done
printf '[Time]\nhour=%d\nminute=%d\n' "$(date +%-H)" "$(date +%-M)" >"$XDG_CONFIG_HOME/velmora/Velmora.ini"
"$velmora" s &
pid=$!
# The first tick hides the window and asks at once.
question=""
for _ in $(seq 50); do
  sleep 0.2
  # Besides it, only the icon's stand-in (no panel here), which is icon-sized.
  shown=()
  for w in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    [ "$WIDTH" -gt 48 ] && shown+=("$w")
  done
  [ ${#shown[@]} -eq 1 ] && [ "${shown[0]}" != "$window" ] && question=${shown[0]} && break
done
if [ -n "$question" ]; then
  sleep 0.3
  picture "$question" question box
else
  fail "no question box"
fi
exit $((failures > 0))
