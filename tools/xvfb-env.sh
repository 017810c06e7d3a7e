#!/usr/bin/env bash
# A private virtual display with a small window manager (Openbox honours the
# fixed-size and no-close-box hints the way desktop window managers do).
#
# Sourced:  . tools/xvfb-env.sh; xvfb_start [WxHxD]; ...; xvfb_stop
# xvfb_start exports DISPLAY; xvfb_stop ends only what xvfb_start started.

_xvfb_log() { echo "xvfb-env: $*" >&2; }

xvfb_start() {
  local screen="${1:-1280x800x24}" machine number_file n=""
  number_file=$(mktemp)
  # One Xvfb start at a time on the machine, as for the Wine displays.
  # Another user's lock file (a test run as a user of its own) is not ours to open.
  if [ -w /tmp/velmora-xvfb-start.lock ] || [ ! -e /tmp/velmora-xvfb-start.lock ]; then
    exec {machine}>"/tmp/velmora-xvfb-start.lock"
  else
    exec {machine}</dev/null
  fi
  flock -w 60 "$machine" || _xvfb_log "starting Xvfb without the machine-wide lock"
  # -displayfd: the server takes a free display itself and tells us which.
  setsid Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
    3>"$number_file" </dev/null >/dev/null 2>&1 {machine}>&- &
  _xvfb_pid=$!
  for _ in $(seq 200); do
    n=$(tr -cd '0-9' <"$number_file")
    [ -n "$n" ] && break
    kill -0 "$_xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  exec {machine}>&-
  rm -f "$number_file"
  if [ -z "$n" ]; then
    _xvfb_log "Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$n"
  openbox --sm-disable </dev/null >/dev/null 2>&1 &
  _xvfb_wm_pid=$!
  # Ready once it has announced itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$_xvfb_wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  _xvfb_log "openbox did not start on $DISPLAY"
  return 0
}

xvfb_stop() {
  [ -n "${_xvfb_wm_pid:-}" ] && kill "$_xvfb_wm_pid" 2>/dev/null
  [ -n "${_xvfb_pid:-}" ] && kill "$_xvfb_pid" 2>/dev/null
  wait "${_xvfb_wm_pid:-}" "${_xvfb_pid:-}" 2>/dev/null
  _xvfb_wm_pid=""
  _xvfb_pid=""
  return 0
}

# The whole screen as a PNG.
xvfb_screenshot() {
  import -display "$DISPLAY" -window root "$1"
}
