#!/usr/bin/env bash
# Fuzzes the file readers (pictures, models, replays, PNG frames) and the link reader: builds their libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs each over its seed corpus in
# tests/fuzz/corpus/ plus SECONDS (default 60) of new inputs. New inputs, logs and any crash
# go to build-fuzz/scratch/, never into the tree; a crash ends the script with status 1.
# Usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi
build="$top/build-fuzz"
targets=(bitmap plg plg_fields png replay run_link)

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DVORTAN_SANITIZE=ON -DVORTAN_FUZZ=ON -DVORTAN_TESTS=OFF -DVORTAN_BENCH=OFF > /dev/null
nice cmake --build "$build" -j2 --target "${targets[@]/%/_fuzz}"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
for target in "${targets[@]}"; do
  corpus="$top/tests/fuzz/corpus/$target"
  scratch="$build/scratch/$target"
  mkdir -p "$scratch/new" "$scratch/crashes"
  dictionary="$top/tests/fuzz/${target%%_*}.dict"
  case "$target" in
    bitmap) maxLength=4096 ;;
    plg) maxLength=2048 ;;
    plg_fields) maxLength=256 ;;
    replay) maxLength=2048 ;;
    run_link) maxLength=1024 ;;
    png) maxLength=4096 ;;
  esac
  log="$scratch/last-run.log"
  status=0
  TIMEFORMAT="%U %S"
  { time nice "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len="$maxLength" -timeout=10 \
      -print_final_stats=1 -dict="$dictionary" -artifact_prefix="$scratch/crashes/" \
      "$scratch/new" "$corpus" > "$log" 2>&1 || status=$?; } 2> "$scratch/cpu-seconds"
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  runs=$(stat number_of_executed_units)
  # The machine may be shared: runs per second of processor time tell the reader's speed.
  perCpuSecond=$(awk -v runs="${runs:-0}" '{ cpu = $1 + $2; print (cpu > 0 ? int(runs / cpu) : "?") }' "$scratch/cpu-seconds")
  echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, $(stat average_exec_per_sec) a second" \
    "($perCpuSecond a second of processor time), $(stat new_units_added) new inputs, peak $(stat peak_rss_mb) MB"
  if ((status != 0)); then
    failed=1
    echo "fuzz: $target failed with status $status; its inputs are in $scratch/crashes/, its log is $log:" >&2
    grep -E "ERROR|runtime error|SUMMARY|Test unit written|the .* line" "$log" | head -20 >&2 || true
  fi
done
exit $failed
