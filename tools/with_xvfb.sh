#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server, which it starts and stops.
#   tools/with_xvfb.sh [--depth BITS] [--size WIDTHxHEIGHT] COMMAND...
# The screen is 1920x1080 at 24 bits unless --depth (8, 16, 24) or --size says otherwise.
set -euo pipefail
depth=24
size=1920x1080
while [[ $# -gt 0 ]]; do
  case "$1" in
    --depth) depth=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
[[ "$depth" =~ ^(8|16|24)$ && "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "with_xvfb: bad --depth or --size" >&2; exit 2; }
# One script at a time picks a free number and starts its server there.
exec 9> /tmp/vortan-xvfb.lock
flock 9
display=""
for number in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=":$number"; break; fi
done
[[ -n "$display" ]] || { echo "with_xvfb: no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 "${size}x${depth}" -noreset -nolisten tcp > /tmp/xvfb-${display#:}.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [[ -e /tmp/.X11-unix/X${display#:} ]] && break
  sleep 0.05
done
flock -u 9
exec 9>&-
export DISPLAY="$display"
"$@"
