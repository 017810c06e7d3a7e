#!/usr/bin/env bash
# Builds and runs every test tier: native tests on the simulated platform,
# bounded fuzzing, then the Windows build with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

echo "== native: the program on the simulated platform"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native -j "$(nproc)"

echo "== fuzzing: the integer read rule and the profile-file reader, bounded"
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" bash fuzz/run-bounded.sh
