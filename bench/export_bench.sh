#!/usr/bin/env bash
# Video export's speed beside a plain headless run of the same frames: frames a second as --bench
# measures them (the wall clock) and processor seconds per frame (user and system, which a busy
# machine changes less), for each format.
#   bench/export_bench.sh [FRAMES] [BUILD]     (600 frames, build/ by default)
set -euo pipefail
frames=${1:-600}
build=${2:-build}
program=$build/src/host/vortan
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
printf '%-22s %10s %14s %12s\n' run "fps" "cpu ms/frame" "video ms"
for output in none demo.mkv demo.mp4 demo.webm demo.mp4:1; do
  arguments=(--headless --quiet --data assets --frames "$frames" --bench)
  name=$output
  case $output in
    none) name="plain headless" ;;
    *:1) arguments+=(--export "$here/${output%:1}" --export-scale 1); name="${output%:1} at 1x" ;;
    *) arguments+=(--export "$here/$output") ;;
  esac
  report=$( { /usr/bin/time -f 'cpu %U %S' "$program" "${arguments[@]}"; } 2>&1 )
  fps=$(sed -n 's/^frames .* fps \([0-9.]*\)$/\1/p' <<<"$report")
  cpu=$(awk '/^cpu /{printf "%.2f", ($2 + $3) * 1000 / '"$frames"'}' <<<"$report")
  video=$(sed -n 's/^video \([0-9.]*\) ms$/\1/p' <<<"$report")
  printf '%-22s %10s %14s %12s\n' "$name" "$fps" "$cpu" "${video:--}"
done
