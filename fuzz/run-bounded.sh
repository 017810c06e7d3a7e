#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a
# bounded time on a scratch copy of its seed corpus (the corpus in the
# repository does not grow). Exits non-zero when a target finds a crash;
# the input that crashed is kept in build/fuzz/artifacts/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-10}"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BACKEND=sim
cmake --build "$build" --target int_rule_fuzz profile_fuzz profile_text_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for name in int_rule profile profile_text; do
  cp -r "$root/fuzz/corpus/$name" "$scratch/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$artifacts"
  echo "== ${name}_fuzz for ${seconds}s"
  # Progress lines go to a log; a failure shows its tail.
  log="$build/${name}_fuzz.log"
  if "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$scratch/$name" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done ' "$log" || true
  else
    tail -40 "$log" >&2
    echo "== ${name}_fuzz failed; see $artifacts and $log" >&2
    status=1
  fi
done
exit $status
