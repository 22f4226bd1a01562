#!/usr/bin/env bash
# Makes the README's moving picture (docs/demo.webp) from the program's own headless frames.
#
# The first four seconds of the demo at the pace of its time (60 frames a second): the
# background's colours cycling, the model's flight through the camera and, with SPACE held,
# a melt. Every fifth frame is kept (12 a second) at half size: the speckled pictures hardly
# compress, and the file must stay small enough for a README (under 2 MB).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$top/docs/demo.webp}
limit=$((2 * 1024 * 1024))

cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build" --target vortan > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$top/build/src/host/vortan" --headless --data "$top/assets" --frames 240 --hold SPACE@170-240 \
  --save-frames "1-240:$work/frame-%03d.png"
ffmpeg -hide_banner -loglevel error -y -framerate 60 -start_number 1 -i "$work/frame-%03d.png" \
  -vf "select='not(mod(n\,5))',setpts=N/12/TB,scale=320:240:flags=area" -r 12 \
  -c:v libwebp_anim -quality 25 -compression_level 6 -loop 0 "$work/demo.webp"

size=$(stat -c %s "$work/demo.webp")
if ((size > limit)); then
  echo "make_animation: the animation is $size bytes, more than $limit" >&2
  exit 1
fi
mv "$work/demo.webp" "$output"
echo "make_animation: $output, $size bytes"
