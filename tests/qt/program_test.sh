#!/usr/bin/env bash
# Velmora for Linux started as a user starts it, on a virtual display with a
# window manager, used only from outside: keys through the X server, the
# settings file and the windows on the screen observed.
# Usage: program_test.sh PATH/TO/velmora   (under tools/xvfb-run.sh)
set -u
velmora=$1
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/velmora/Velmora.ini"
# shellcheck source=drive.sh
. "$(dirname "${BASH_SOURCE[0]}")/drive.sh"

# 1. First start with the defaults, quit with ソフトの終了.
first_start_quit

# 2. A hand-edited file: hexadecimal read, a bad number falls back to its
#    default, a comment and the order of the lines stay. Closed by the
#    window manager (Alt+F4), which runs the same close.
printf '; mine\n[Option]\nmode2=0\ntray=1\n[Time]\nhour=7\nminute=$0A\nExitTimer=x\n' >"$settings"
start && xdotool key alt+F4
ended; rc=$?
[ $rc -eq 0 ] || fail "close by the window manager: exit status $rc"
expect_file "edited file" '; mine\n[Option]\nmode2=0\ntray=1\nmode1=1\n[Time]\nhour=7\nminute=10\nExitTimer=30\n'

# 3. Text with no form in the program's code page, typed into the hour:
#    arming refuses it with a message box, and nothing is armed or written.
#    The character gets a key of its own before the program starts: typing
#    it with xdotool alone remaps a key just for that press, and a busy
#    program may read the keyboard map after it is put back, losing it.
rm -f "$settings"
spare=$(xmodmap -pke | awk 'NF == 3 && $2 > 8 { k = $2 } END { print k }')
xmodmap -e "keycode $spare = U1F600"
start && xdotool key Tab Tab Tab Tab 1 U1F600 Return
shown=$(box)
[ -n "$shown" ] || fail "no message box for a text that is no number"
kill -0 "$pid" 2>/dev/null || fail "the program ended on a bad number"
[ -n "$shown" ] && xdotool windowactivate --sync "$shown" >/dev/null 2>&1 && xdotool key Return
sleep 0.3
[ -z "$(xdotool search --onlyvisible --name '^Velmora$' | grep -vx "$window")" ] || fail "the box stayed"
xdotool search --onlyvisible --name '^Velmora$' | grep -qx "$window" || fail "the window went: arming went on"
xdotool windowactivate --sync "$window" >/dev/null 2>&1
xdotool key alt+F4
ended; rc=$?
[ $rc -eq 0 ] || fail "after the bad number: exit status $rc"
expect_file "after a bad number" '[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n'

# 4. A settings folder that cannot be made: the close tells so in a box,
#    then the program still ends.
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME"
echo "in the way" >"$XDG_CONFIG_HOME/velmora"
start && xdotool key Tab space
shown=$(box)
[ -n "$shown" ] || fail "no message box for an unwritable settings file"
[ -n "$shown" ] && xdotool windowactivate --sync "$shown" >/dev/null 2>&1 && xdotool key Return
ended; rc=$?
[ $rc -eq 0 ] || fail "unwritable settings: exit status $rc"
[ "$(cat "$XDG_CONFIG_HOME/velmora")" = "in the way" ] || fail "the file in the way was changed"

# 5. Started from Startup for this very minute without the question: the
#    shutdown request is refused here (no login manager on the private system
#    bus), and said so in a box; the program stays fired behind its icon
#    (here the stand-in indicator, no panel runs), and the end of the session
#    (SIGTERM) still closes it as ever, settings written.
rm -rf "$XDG_CONFIG_HOME"
mkdir -p "$XDG_CONFIG_HOME/velmora"
while [ "$(date +%-S)" -ge 57 ]; do sleep 0.5; done  # the minute must last till the first tick
printf '[Time]\nhour=%d\nminute=%d\n[Option]\nmode1=0\n' "$(date +%-H)" "$(date +%-M)" >"$settings"
"$velmora" s &
pid=$!
refusal=""
for _ in $(seq 50); do
  sleep 0.2
  # The box: neither the form (its designed size) nor the icon-sized stand-in.
  for candidate in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    [ "$WIDTH" -gt 48 ] && [ "${WIDTH}x${HEIGHT}" != 399x214 ] && refusal=$candidate
  done
  [ -n "$refusal" ] && break
done
[ -n "$refusal" ] || fail "no refusal box"
if [ -n "$refusal" ]; then
  # It came up without the keyboard, and takes it only after its first second.
  for _ in $(seq 50); do
    xprop -id "$refusal" WM_HINTS 2>/dev/null | grep -q 'input focus: True' && break
    sleep 0.1
  done
  xdotool windowactivate --sync "$refusal" >/dev/null 2>&1 && xdotool key Return
  sleep 0.5
  shown=""
  for candidate in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    [ "$WIDTH" -gt 48 ] && shown=$candidate
  done
  [ -z "$shown" ] || fail "a window is shown after the refusal, though the icon is up"
fi
kill -TERM "$pid" 2>/dev/null
ended; rc=$?
[ $rc -eq 0 ] || fail "after the refusal: exit status $rc"
grep -q '^tray=0' "$settings" || fail "the end of the session did not write the settings"

# 6. Help opens the page beside the executable, where the build puts it.
rm -rf "$XDG_CONFIG_HOME"
help_opens
want="file://$(cd "$(dirname "$(readlink -f "$velmora")")" && pwd)/Velmora.html"
[ "$opened" = "$want" ] || fail "Help opened [$opened], want [$want]"

[ $failures -eq 0 ] && echo "all program checks passed"
exit $((failures > 0))
