#!/usr/bin/env bash
# Runs a command with a private session bus and a private system bus of its
# own: DBUS_SESSION_BUS_ADDRESS and DBUS_SYSTEM_BUS_ADDRESS point at them, so
# nothing the command does reaches the machine's buses. Both are stopped
# when the command ends; its exit status is passed on.
#   tests/linux/with-private-buses.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/velmora-buses.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

start_bus() {  # NAME: starts it and records its address in $dir/NAME.address
  local name=$1
  mkdir -p "$dir/$name"
  dbus-daemon --config-file="$here/private-bus.conf" --address="unix:dir=$dir/$name" \
    --nofork --nopidfile --print-address=3 3>"$dir/$name.address" \
    </dev/null >"$dir/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$dir/$name.address" ] && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "$dir/$name.log" >&2; return 1; }
    sleep 0.02
  done
  echo "with-private-buses: the $name bus gave no address" >&2
  return 1
}

# Not in a command substitution: the daemons' ids must reach the clean-up.
start_bus session
start_bus system
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/session.address")
DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$dir/system.address")
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
# A program that looks for the accessibility bus must not find the machine's.
unset AT_SPI_BUS_ADDRESS DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE

status=0
"$@" || status=$?
exit $status
