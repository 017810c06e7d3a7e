#!/usr/bin/env bash
# Builds and runs every test tier: native tests on the simulated platform,
# bounded fuzzing, the Linux system services on private buses, the Linux
# build with its tests on a private X server and its end-to-end scenarios,
# then the Windows build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

# Tiers that drive real windows share the machine's cores; never more at a
# time than there are cores, so a small machine stays steady.
at_most() { local cores; cores=$(nproc); echo $(( $1 < cores ? $1 : cores )); }

echo "== native: the program on the simulated platform"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j "$(nproc)"

echo "== native again, under the address and undefined-behaviour sanitizers"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan
ctest --preset native-asan -j "$(nproc)"

echo "== fuzzing: the integer read rule and the profile-file reader, bounded"
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" bash fuzz/run-bounded.sh

echo "== linux: power-off, end of session, Startup entry and icon, on private buses and displays"
cmake -S tests/linux -B build/linux-units -G Ninja >/dev/null
cmake --build build/linux-units
ctest --test-dir build/linux-units -j "$(at_most 4)" --output-on-failure

echo "== linux: the Qt backend and the program on a private X server, the install and the .deb"
cmake --preset linux >/dev/null
cmake --build --preset linux
# This is the CI's command: as root it also installs the .deb with apt,
# uses it and purges it (VELMORA_ALLOW_SYSTEM_INSTALL=0 keeps the machine as it is).
VELMORA_ALLOW_SYSTEM_INSTALL=${VELMORA_ALLOW_SYSTEM_INSTALL:-1} ctest --preset linux -j "$(at_most 3)" -LE 'e2e|hosts|hostile'

echo "== linux: end to end and the hostile table, Velmora used from outside and read back from the accessibility bus"
# Each scenario and each hostile row has an X server and buses of its own: many run side by side.
ctest --preset linux -L 'e2e|hostile' -j "$(at_most 8)"

echo "== linux: in real notification-area hosts (lxqt-panel, xfce4-panel, trayer, tint2, none, Weston)"
ctest --preset linux -L hosts -j "$(at_most 6)"

echo "== win32: Velmora.exe, the backend and end-to-end scenarios under Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32
# Wine tests share one Wine session per DPI; a few at a time keeps them steady.
status=0
ctest --preset win32 -j "$(at_most 4)" || status=$?
bash tools/wine-env.sh stop >/dev/null 2>&1 || true
exit $status
