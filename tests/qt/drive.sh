# Velmora for Linux used from outside, as a user uses it: started on the
# X display the caller runs on (tools/xvfb-run.sh), keys through the X
# server, its windows and its settings file observed. Sourced by the
# program's tests and by the installed package's.
#
# The caller sets: velmora (the executable to start), XDG_CONFIG_HOME and
# settings ("$XDG_CONFIG_HOME/velmora/Velmora.ini"); it ends the last
# program started ($pid) in its EXIT trap. failures counts what failed.
failures=0
pid=""
window=""

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts Velmora and waits for its window, active, to take keys.
start() {
  "$velmora" "$@" &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
  [ -n "$window" ] || { fail "no window"; return 1; }
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  sleep 0.3
}

# Waits for the program to end; its exit status, or 124 when it does not.
ended() {
  local n
  for n in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      return $?
    fi
    sleep 0.1
  done
  return 124
}

# A window named Velmora other than the form and wider than the icon's
# stand-in (so a message box), once it shows.
box() {
  local n candidate WIDTH HEIGHT X Y SCREEN WINDOW
  for n in $(seq 50); do
    for candidate in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | grep -vx "$window"); do
      eval "$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null)"
      [ "${WIDTH:-0}" -gt 48 ] && { echo "$candidate"; return; }
    done
    sleep 0.1
  done
}

expect_file() {
  local want=$2
  local got
  got=$(od -An -c "$settings" 2>/dev/null | tr -s ' \n' ' ')
  want=$(printf '%b' "$want" | od -An -c | tr -s ' \n' ' ')
  [ "$got" = "$want" ] || fail "$1: settings file is [$got], want [$want]"
}

# The first start with no settings; quit with ソフトの終了 (Tab reaches it
# from 設定終了, Space presses it). The folder is made, for the user alone,
# and the six keys are written in their order.
first_start_quit() {
  local rc
  start && xdotool key Tab space
  ended; rc=$?
  [ $rc -eq 0 ] || fail "first start: exit status $rc"
  expect_file "first start" '[Time]\r\nhour=23\r\nminute=59\r\nExitTimer=30\r\n[Option]\r\nmode1=1\r\nmode2=1\r\ntray=0\r\n'
  [ "$(stat -c %a "$XDG_CONFIG_HOME/velmora" 2>/dev/null)" = 700 ] || fail "settings folder is not the user's alone"
}

# What the Help button asks the desktop to open, in $opened: Velmora is
# started with the desktop's opener (xdg-open) replaced by one that notes
# its arguments, Help is pressed (Tab Tab from 設定終了, Space), then the
# window closed.
help_opens() {
  local opener rc
  opener=$(mktemp -d)
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$opener" >"$opener/xdg-open"
  chmod +x "$opener/xdg-open"
  PATH="$opener:$PATH" start && xdotool key Tab Tab space
  for _ in $(seq 50); do
    [ -s "$opener/opened" ] && break
    sleep 0.1
  done
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  xdotool key alt+F4
  ended; rc=$?
  [ $rc -eq 0 ] || fail "after Help: exit status $rc"
  opened=$(cat "$opener/opened" 2>/dev/null)
  rm -rf "$opener"
}
