#!/usr/bin/env bash
# The Linux measurements, run by bench/run inside a private X server and
# private buses: start-ups in turns, then both programs armed side by side.
# Writes key=value lines (linux_<program>_...) to OUT.
#   measure_linux.sh OUT RUNS IDLE_S WORKDIR
set -uo pipefail
out=$1 runs=$2 idle_s=$3 work=$4
cd "$(dirname "$0")/../.."
probe=build/linux/bench/probe
velmora=build/linux/bin/velmora
baseline=build/linux/bench/baseline
: >"$out"

# A settings folder of its own for each run, the same lines for both.
run_config() {
  local dir=$work/linux-$1 settings=$2
  rm -rf "$dir"
  mkdir -p "$dir/velmora" "$dir/velmora-baseline"
  printf "$settings" >"$dir/velmora/Velmora.ini"
  printf "$settings" >"$dir/velmora-baseline/Baseline.ini"
  echo "$dir"
}
defaults='[Time]\nhour=23\nminute=59\nExitTimer=30\n[Option]\nmode1=1\nmode2=1\ntray=0\n'
countdown='[Time]\nExitTimer=9999\n[Option]\nmode2=0\ntray=0\n'

exe_of() { if [ "$1" = velmora ]; then echo "$velmora"; else echo "$baseline"; fi; }

start_once() {
  local name=$1 run=$2 prefix=$3 cfg result
  cfg=$(run_config "$name-start$run" "$defaults")
  result=$work/linux-$name-start$run.out
  XDG_CONFIG_HOME=$cfg timeout 60 "$probe" start 30 "$(exe_of "$name")" >"$result" 2>>"$work/linux-programs.log"
  if grep -q '^startup_ms=' "$result"; then
    [ -n "$prefix" ] && sed "s/^/$prefix/" "$result" >>"$out"
  else
    echo "bench: linux $name start-up run $run failed: $(grep '^error=' "$result" | head -1)" >&2
  fi
}

echo "bench: linux start-up: one warm-up each, then $runs runs each, taking turns" >&2
for p in velmora baseline; do start_once "$p" 0 ""; done
for i in $(seq 1 "$runs"); do
  for p in velmora baseline; do start_once "$p" "$i" "linux_${p}_start${i}_"; done
done

# The same start-ups with a 10 MB settings file (bench/big_settings.py),
# then the quit: SIGTERM, and both read the file again and write it once
# (its [Option] section lacks a key). Whether each wrote it goes with the run.
big=$work/linux-big.ini
python3 bench/big_settings.py "$big"
big_once() {
  local name=$1 run=$2 prefix=$3 cfg result file
  cfg=$(run_config "$name-big$run" "")
  if [ "$name" = velmora ]; then file=$cfg/velmora/Velmora.ini; else file=$cfg/velmora-baseline/Baseline.ini; fi
  cp "$big" "$file"
  result=$work/linux-$name-big$run.out
  XDG_CONFIG_HOME=$cfg timeout 60 "$probe" start 30 "$(exe_of "$name")" >"$result" 2>>"$work/linux-programs.log"
  if grep -q '^startup_ms=' "$result"; then
    if tail -c 200 "$file" | grep -q '^tray=0'; then echo "written=1"; else echo "written=0"; fi >>"$result"
    [ -n "$prefix" ] && sed "s/^/$prefix/" "$result" >>"$out"
  else
    echo "bench: linux $name 10 MB run $run failed: $(grep '^error=' "$result" | head -1)" >&2
  fi
  rm -rf "$cfg"
}
echo "bench: linux start-up and quit with a 10 MB settings file: one warm-up each, then $runs runs each, taking turns" >&2
for p in velmora baseline; do big_once "$p" 0 ""; done
for i in $(seq 1 "$runs"); do
  for p in velmora baseline; do big_once "$p" "$i" "linux_${p}_big${i}_"; done
done

# armed_pair KIND IDLE_S [WRAPPER...]: both programs armed at once, side by
# side, so whatever else the machine does falls on both; each started
# through WRAPPER when given. Keys linux_<program>_<KIND>_...
armed_pair() {
  local kind=$1 idle=$2 p cfg pids=()
  shift 2
  for p in velmora baseline; do
    cfg=$(run_config "$p-$kind" "$countdown")
    XDG_CONFIG_HOME=$cfg timeout $((2 * idle + 60)) "$probe" armed "$idle" "$@" "$(exe_of "$p")" s \
      >"$work/linux-$p-$kind.out" 2>>"$work/linux-programs.log" &
    pids+=($!)
  done
  wait "${pids[@]}"
  for p in velmora baseline; do
    if grep -q '^after2_rss_kib=' "$work/linux-$p-$kind.out"; then
      sed "s/^/linux_${p}_${kind}_/" "$work/linux-$p-$kind.out" >>"$out"
    else
      echo "bench: linux $p $kind run failed: $(grep '^error=' "$work/linux-$p-$kind.out" | head -1)" >&2
    fi
  done
}

echo "bench: linux armed: both at once, ${idle_s} s idle, then ${idle_s} s more" >&2
armed_pair armed "$idle_s"

# Two hours of ticks in two minutes: both again on a clock that runs 60
# times as fast (libfaketime: their clocks and the waits of their event
# loops alike). Memory after each hour; the context switches of the first
# hour show the ticks did come.
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
if [ -n "$faketime_lib" ]; then
  echo "bench: linux armed on a clock 60x as fast: both at once, 2 x 3600 ticks in 2 x 60 s" >&2
  armed_pair hours 60 env LD_PRELOAD="$faketime_lib" FAKETIME="+0 x60"
else
  echo "bench: libfaketime not installed: no two-hour memory run" >&2
fi
