#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server, which it starts and stops.
set -euo pipefail
display=""
for number in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=":$number"; break; fi
done
[[ -n "$display" ]] || { echo "with_xvfb: no free display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp > /tmp/xvfb-${display#:}.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [[ -e /tmp/.X11-unix/X${display#:} ]] && break
  sleep 0.05
done
export DISPLAY="$display"
"$@"
