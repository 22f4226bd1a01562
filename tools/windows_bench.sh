#!/usr/bin/env bash
# The speed of the two Windows editions under Wine: the 64-bit vortan.exe in a 64-bit prefix and
# the 32-bit one in a 32-bit prefix (both made under build-windows/ARCHITECTURE/wine-bench when
# missing), each drawing the same headless frames with --bench, runs interleaved so that a busy
# machine weighs on both alike; the best run of each, and the 32-bit edition's frames a second
# against the 64-bit one's.
#   tools/windows_bench.sh [FRAMES [RUNS]]   FRAMES a run (600), RUNS of each (3)
# Both editions must be built (tools/windows.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-600}
runs=${2:-3}
if ! [[ $frames =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/windows_bench.sh [FRAMES [RUNS]] (whole numbers from 1)" >&2
  exit 2
fi
build="$top/build-windows"
if ! loader=$(/usr/lib/wine/wine --version 2>&1); then
  echo "windows_bench: this machine cannot run Wine's 32-bit loader ($loader): no 32-bit program runs here" >&2
  exit 1
fi
declare -A kinds=([x86_64]=win64 [i686]=win32)
export WINEDEBUG=-all
for architecture in x86_64 i686; do
  if [[ ! -f $build/$architecture/src/host/vortan.exe ]]; then
    echo "windows_bench: no $build/$architecture/src/host/vortan.exe: build it with tools/windows.sh" >&2
    exit 1
  fi
  prefix="$build/$architecture/wine-bench"
  [[ -d $prefix ]] || WINEARCH=${kinds[$architecture]} WINEPREFIX=$prefix wineboot -i > /dev/null 2>&1
done
trap 'for a in x86_64 i686; do WINEPREFIX="$build/$a/wine-bench" wineserver -k 2>/dev/null || true; done' EXIT

declare -A best=()
for ((run = 1; run <= runs; run++)); do
  for architecture in x86_64 i686; do
    report=$(WINEARCH=${kinds[$architecture]} WINEPREFIX="$build/$architecture/wine-bench" \
             wine "$build/$architecture/src/host/vortan.exe" --headless --data "$top/assets" --frames "$frames" --bench |
             tr -d '\r')
    fps=$(sed -n 's/^frames [0-9]* seconds [0-9.]* fps \([0-9.]*\)$/\1/p' <<< "$report")
    [[ -n $fps ]] || { echo "windows_bench: $architecture gave no report: $report" >&2; exit 1; }
    echo "windows_bench: $architecture run $run: $(tr '\n' ' ' <<< "$report")"
    if [[ -z ${best[$architecture]:-} ]] || awk "BEGIN { exit !($fps > ${best[$architecture]}) }"; then
      best[$architecture]=$fps
    fi
  done
done
awk -v wide="${best[x86_64]}" -v narrow="${best[i686]}" 'BEGIN {
  printf "windows_bench: best of each: x86_64 %.1f frames a second, i686 %.1f: the 32-bit edition at %.2fx\n",
         wide, narrow, narrow / wide }'
