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

start_bus() {  # NAME -> prints the address
  local name=$1
  mkdir -p "$dir/$name"
  dbus-daemon --config-file="$here/private-bus.conf" --address="unix:dir=$dir/$name" \
    --nofork --nopidfile --print-address=3 3>"$dir/$name.address" \
    </dev/null >"$dir/$name.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$dir/$name.address" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "$dir/$name.log" >&2; return 1; }
    sleep 0.02
  done
  head -n1 "$dir/$name.address"
}

DBUS_SESSION_BUS_ADDRESS=$(start_bus session)
DBUS_SYSTEM_BUS_ADDRESS=$(start_bus system)
[ -n "$DBUS_SESSION_BUS_ADDRESS" ] && [ -n "$DBUS_SYSTEM_BUS_ADDRESS" ] || { echo "private buses did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
# A program that looks for the accessibility bus must not find the machine's.
unset AT_SPI_BUS_ADDRESS DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE

status=0
"$@" || status=$?
exit $status
