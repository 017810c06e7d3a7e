#!/usr/bin/env bash
# Velmora's private Wine environment: one 32-bit prefix per DPI, Japanese
# fonts, every window inside a virtual desktop (frames, taskbar, tray), and a
# display even on a headless machine.
#
# Sourced:  . tools/wine-env.sh; wine_env_setup; wine_run Velmora.exe ...
# Run:      tools/wine-env.sh setup | env | run EXE ARGS... | screenshot OUT.png | stop
#
# Settings (environment):
#   VELMORA_WINE_ROOT     prefixes and Xvfb records (default <repo>/build/wine)
#   VELMORA_DPI           96 (100%), 120, 144 (150%), 192 ...; one prefix each;
#                         after sourcing, switch with wine_env_use_dpi N
#   VELMORA_HEADLESS=1    use the private Xvfb even when DISPLAY works
#   VELMORA_WINE_LOCALE   locale Wine sees (default C.UTF-8: code page 1252)
#   VELMORA_WINEDEBUG     passed on as WINEDEBUG (default -all)

_velmora_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
: "${VELMORA_WINE_ROOT:=$_velmora_repo/build/wine}"
export VELMORA_WINE_ROOT

export WINEARCH=win32
export WINEDEBUG="${VELMORA_WINEDEBUG:--all}"
# No Mono/Gecko download offers; no menu entries written into the user's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The host locale decides Wine's code pages and formats: pin it.
export LC_ALL="${VELMORA_WINE_LOCALE:-C.UTF-8}"

VELMORA_DESKTOP_SIZE=1024x768
VELMORA_XVFB_SCREEN=1280x800x24
# Wide enough for several roots at once (backend, end to end, benchmarks).
VELMORA_XVFB_DISPLAYS=$(seq -s " " 93 160)

# Selects the prefix (and desktop) for one DPI; the functions below follow it.
wine_env_use_dpi() {
  case "$1" in
    [1-9][0-9]|[1-9][0-9][0-9]) ;;
    *) echo "wine-env: VELMORA_DPI must be a number like 96 or 144, not '$1'" >&2; return 1 ;;
  esac
  export VELMORA_DPI=$1
  export WINEPREFIX="$VELMORA_WINE_ROOT/prefix-$VELMORA_DPI"
  VELMORA_DESKTOP="velmora-$VELMORA_DPI"
  # Change it whenever the settings below change: existing prefixes get them again.
  _velmora_wine_config="settings-2 dpi=$VELMORA_DPI desktop=$VELMORA_DESKTOP,$VELMORA_DESKTOP_SIZE"
}
wine_env_use_dpi "${VELMORA_DPI:-96}" || return 1 2>/dev/null || exit 1

_wine_log() { echo "wine-env: $*" >&2; }

_wine_display_alive() {
  DISPLAY="$1" xdpyinfo >/dev/null 2>&1 || DISPLAY="$1" xset q >/dev/null 2>&1
}

# True while PID is the Xvfb we started on :NUM (not a zombie, not a reused pid).
_wine_is_our_xvfb() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ] || return 1
  local cmd
  cmd=$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null) || return 1
  [[ $cmd == "Xvfb :$2 "* ]]
}

# Keeps a working DISPLAY, else shares one Xvfb among all processes of the run.
wine_env_display() {
  if [ -z "${VELMORA_HEADLESS:-}" ] && [ -n "${DISPLAY:-}" ] && _wine_display_alive "$DISPLAY"; then
    return 0
  fi
  mkdir -p "$VELMORA_WINE_ROOT" || return 1
  local lock rc=1 num pid n
  exec {lock}>"$VELMORA_WINE_ROOT/xvfb.lock"
  if ! flock -w 60 "$lock"; then
    exec {lock}>&-
    _wine_log "timed out waiting for $VELMORA_WINE_ROOT/xvfb.lock"
    return 1
  fi
  num=$(cat "$VELMORA_WINE_ROOT/xvfb.display" 2>/dev/null) || true
  pid=$(cat "$VELMORA_WINE_ROOT/xvfb.pid" 2>/dev/null) || true
  if [ -n "$num" ] && [ -n "$pid" ] && _wine_is_our_xvfb "$pid" "$num" && _wine_display_alive ":$num"; then
    export DISPLAY=":$num"
    rc=0
  else
    rm -f "$VELMORA_WINE_ROOT/xvfb.display" "$VELMORA_WINE_ROOT/xvfb.pid"
    # One start at a time on this machine: two roots starting at once would
    # both see a display free, and the loser would take the winner's Xvfb
    # for its own (and its desktops would share a screen and their names).
    local machine owner
    exec {machine}>"/tmp/velmora-xvfb-start.lock"
    flock -w 60 "$machine" || _wine_log "starting Xvfb without the machine-wide lock"
    for n in $VELMORA_XVFB_DISPLAYS; do
      # Taken while the lock's owner lives; a killed Xvfb's leftovers are
      # cleared by the next one to start there.
      owner=$(tr -cd '0-9' <"/tmp/.X$n-lock" 2>/dev/null) || true
      if [ -n "$owner" ]; then
        kill -0 "$owner" 2>/dev/null && continue
      elif [ -e "/tmp/.X11-unix/X$n" ]; then
        continue
      fi
      # Own session and no inherited descriptors: it outlives this process,
      # and whoever reads our output (CTest) must not wait for it.
      setsid Xvfb ":$n" -screen 0 "$VELMORA_XVFB_SCREEN" -nolisten tcp -noreset \
        </dev/null >"$VELMORA_WINE_ROOT/xvfb.log" 2>&1 {lock}>&- {machine}>&- &
      pid=$!
      for _ in $(seq 100); do
        _wine_display_alive ":$n" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      # setsid may have forked; Xvfb's own lock file names the real process.
      pid=$(tr -cd '0-9' <"/tmp/.X$n-lock" 2>/dev/null) || true
      if [ -n "$pid" ] && _wine_is_our_xvfb "$pid" "$n" && _wine_display_alive ":$n"; then
        echo "$n" >"$VELMORA_WINE_ROOT/xvfb.display"
        echo "$pid" >"$VELMORA_WINE_ROOT/xvfb.pid"
        export DISPLAY=":$n"
        rc=0
        break
      fi
      kill $! 2>/dev/null || true
    done
    exec {machine}>&-
    [ $rc -eq 0 ] || _wine_log "no display: DISPLAY unusable and Xvfb failed (see $VELMORA_WINE_ROOT/xvfb.log)"
  fi
  exec {lock}>&-
  return $rc
}

# regedit keeps non-ASCII value names only from a UTF-16LE file with BOM.
_wine_write_reg() {
  local dpi_hex
  dpi_hex=$(printf '%08x' "$VELMORA_DPI")
  {
    printf '\xff\xfe'
    sed 's/$/\r/' <<EOF | iconv -f UTF-8 -t UTF-16LE
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS PGothic"="IPAPGothic"
"MS Gothic"="IPAGothic"
"MS UI Gothic"="IPAPGothic"
"メイリオ"="IPAPGothic"
"Meiryo"="IPAPGothic"
"Meiryo UI"="IPAPGothic"
"Yu Gothic UI"="IPAPGothic"

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$dpi_hex

[HKEY_CURRENT_CONFIG\\Software\\Fonts]
"LogPixels"=dword:$dpi_hex

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="$VELMORA_DESKTOP"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"$VELMORA_DESKTOP"="$VELMORA_DESKTOP_SIZE"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

EOF
  } >"$1"
}

# The desktop's window anywhere under the root: a window manager puts it
# inside a frame of its own.
_wine_desktop_up() {
  local tree
  tree=$(xwininfo -display "$DISPLAY" -root -tree 2>/dev/null) || return 1
  [[ $tree == *"\"$VELMORA_DESKTOP - "* ]]
}

# The first Wine process of a session starts wineserver, services and the
# desktop, and they keep its stderr open until the session ends: a test
# starting them would keep CTest waiting on its output. So a detached explorer
# owns the desktop and holds the session open until wine_stop (or a shutdown).
_wine_session_start() {
  local shown
  shown=$(cat "$VELMORA_WINE_ROOT/session-$VELMORA_DPI.display" 2>/dev/null) || true
  if _wine_desktop_up && [ "$shown" = "$DISPLAY" ]; then return 0; fi
  # Its windows would go to another display: end that session.
  _wine_session_kill
  echo "$DISPLAY" >"$VELMORA_WINE_ROOT/session-$VELMORA_DPI.display"
  setsid wine explorer.exe "/desktop=$VELMORA_DESKTOP,$VELMORA_DESKTOP_SIZE" \
    </dev/null >/dev/null 2>>"$VELMORA_WINE_ROOT/session-$VELMORA_DPI.log" &
  for _ in $(seq 300); do
    _wine_desktop_up && return 0
    sleep 0.1
  done
  _wine_log "desktop $VELMORA_DESKTOP did not appear on $DISPLAY (see $VELMORA_WINE_ROOT/session-$VELMORA_DPI.log)"
  return 1
}

# Ends this prefix's Wine session; gives up waiting after a while.
_wine_session_kill() {
  wineserver -k >/dev/null 2>&1 || true
  timeout 60 wineserver -w >/dev/null 2>&1 || true
}

# Waits for the processes of this prefix to finish, killing them if stuck.
_wine_session_wait() {
  timeout "${1:-120}" wineserver -w >/dev/null 2>&1 || _wine_session_kill
}

_wine_make_prefix() {
  local stamp=$1 reg
  # A running session would keep the server (and wineserver -w) alive.
  _wine_session_kill
  if [ ! -f "$WINEPREFIX/system.reg" ] || [ ! -f "$stamp" ]; then
    # No stamp means an earlier creation died half way: start afresh.
    case "$WINEPREFIX" in "$VELMORA_WINE_ROOT"/prefix-*) ;; *) return 1 ;; esac
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX" || return 1
    _wine_log "creating $WINEPREFIX (takes a minute the first time)"
    wine wineboot.exe -i </dev/null >"$VELMORA_WINE_ROOT/prefix-$VELMORA_DPI.log" 2>&1
    _wine_session_wait 300
    [ -f "$WINEPREFIX/system.reg" ] || { _wine_log "wineboot failed (see $VELMORA_WINE_ROOT/prefix-$VELMORA_DPI.log)"; return 1; }
  fi
  # This Wine build does not find its own fonts; window frames need Marlett.
  # Only that one: with Wine's Tahoma present, bold captions lose the Japanese
  # fallback and show boxes.
  if [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" &&
    ln -sfn /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf"
  else
    _wine_log "no /usr/share/wine/fonts/marlett.ttf (package fonts-wine): caption buttons show as letters"
  fi
  reg="$WINEPREFIX/drive_c/velmora-settings.reg"
  _wine_write_reg "$reg" || return 1
  wine regedit.exe /S 'C:\velmora-settings.reg' </dev/null >>"$VELMORA_WINE_ROOT/prefix-$VELMORA_DPI.log" 2>&1
  _wine_session_wait
  rm -f "$reg"
  # The Japanese name is what goes missing when something is wrong.
  if ! grep -qF '"\xff2d\xff33 \xff30\x30b4\x30b7\x30c3\x30af"="IPAPGothic"' "$WINEPREFIX/user.reg" ||
     ! grep -qiF "\"LogPixels\"=dword:$(printf '%08x' "$VELMORA_DPI")" "$WINEPREFIX/user.reg"; then
    _wine_log "registry settings did not reach $WINEPREFIX/user.reg"
    return 1
  fi
  echo "$_velmora_wine_config" >"$stamp"
}

# Display, prefix and a running desktop; cheap when all three are there.
wine_env_setup() {
  wine_env_display || return 1
  local stamp="$WINEPREFIX/.velmora-ready" lock rc=0
  if [ "$(cat "$stamp" 2>/dev/null)" = "$_velmora_wine_config" ] && _wine_desktop_up &&
     [ "$(cat "$VELMORA_WINE_ROOT/session-$VELMORA_DPI.display" 2>/dev/null)" = "$DISPLAY" ]; then
    return 0
  fi
  mkdir -p "$VELMORA_WINE_ROOT" || return 1
  exec {lock}>"$VELMORA_WINE_ROOT/prefix-$VELMORA_DPI.lock"
  if ! flock -w 600 "$lock"; then
    exec {lock}>&-
    _wine_log "timed out waiting for $VELMORA_WINE_ROOT/prefix-$VELMORA_DPI.lock"
    return 1
  fi
  if [ "$(cat "$stamp" 2>/dev/null)" != "$_velmora_wine_config" ]; then
    _wine_make_prefix "$stamp" {lock}>&- || rc=1
  fi
  [ $rc -ne 0 ] || _wine_session_start {lock}>&- || rc=1
  exec {lock}>&-
  return $rc
}

# Runs a Windows program in the virtual desktop; returns its exit code.
wine_run() {
  [ $# -ge 1 ] || { _wine_log "usage: wine_run PROGRAM.exe ARGS..."; return 2; }
  wine_env_setup || return 125
  wine "$@"
}

# Saves the whole X screen. Desktops of all DPIs share the Xvfb at its top
# left corner, so this DPI's desktop is raised first.
wine_screenshot() {
  local out=${1:?usage: wine_screenshot OUT.png} id
  wine_env_display || return 1
  for id in $(xdotool search --name "^$VELMORA_DESKTOP - " 2>/dev/null); do
    xdotool windowraise "$id" 2>/dev/null || true
  done
  import -display "$DISPLAY" -window root "$out" 2>/dev/null && return 0
  xwd -display "$DISPLAY" -root -silent | convert xwd:- "$out"
}

# Ends every Wine session under VELMORA_WINE_ROOT and the Xvfb we started.
wine_stop() {
  local p pid num
  for p in "$VELMORA_WINE_ROOT"/prefix-*/; do
    [ -f "$p/system.reg" ] || continue
    WINEPREFIX=${p%/} _wine_session_kill
  done
  num=$(cat "$VELMORA_WINE_ROOT/xvfb.display" 2>/dev/null) || true
  pid=$(cat "$VELMORA_WINE_ROOT/xvfb.pid" 2>/dev/null) || true
  if [ -n "$pid" ] && [ -n "$num" ] && _wine_is_our_xvfb "$pid" "$num"; then
    kill "$pid" || true
    for _ in $(seq 50); do _wine_is_our_xvfb "$pid" "$num" || break; sleep 0.1; done
  fi
  rm -f "$VELMORA_WINE_ROOT/xvfb.pid" "$VELMORA_WINE_ROOT/xvfb.display" "$VELMORA_WINE_ROOT"/session-*.display
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case "${1:-}" in
    setup) wine_env_setup ;;
    env)
      wine_env_setup || exit 1
      for v in WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES LC_ALL DISPLAY; do
        printf 'export %s=%q\n' "$v" "${!v}"
      done ;;
    run) shift; wine_run "$@" ;;
    screenshot) shift; wine_screenshot "$@" ;;
    stop) wine_stop ;;
    *) echo "usage: $0 setup | env | run PROGRAM.exe ARGS... | screenshot OUT.png | stop" >&2; exit 2 ;;
  esac
fi
