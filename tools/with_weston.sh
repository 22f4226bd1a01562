#!/usr/bin/env bash
# Runs a command beside a private Wayland compositor (weston) drawn into the X server in DISPLAY.
#   tools/with_weston.sh [--xwayland] [--size WIDTHxHEIGHT] COMMAND...
# weston's X11 backend shows its output, WIDTHxHEIGHT (1280x1024 unless told), in a window of the
# X server at (0, 0), with a seat (keyboard and pointer) fed by that server. The command gets
# WAYLAND_DISPLAY and a private XDG_RUNTIME_DIR (mode 700) for the compositor; DISPLAY stays the
# outer X server's, for screenshots and keys, and a Wayland client must be started without it.
# With --xwayland weston also runs an X server of its own, whose display the command finds in
# XWAYLAND_DISPLAY. The desktop has no panel, a plain dark blue background (0x204060), no
# animations, and never locks; the compositor draws with its CPU renderer.
set -euo pipefail
xwayland=0
size=1280x1024
while [[ $# -gt 0 ]]; do
  case "$1" in
    --xwayland) xwayland=1; shift ;;
    --size) size=$2; shift 2 ;;
    *) break ;;
  esac
done
[[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "with_weston: bad --size" >&2; exit 2; }
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}
[[ -n "${DISPLAY:-}" ]] || { echo "with_weston: weston's X11 backend needs an X server in DISPLAY" >&2; exit 2; }
command -v weston > /dev/null || { echo "with_weston: weston is not installed (tools/setup.sh test)" >&2; exit 1; }
((xwayland == 0)) || command -v Xwayland > /dev/null ||
  { echo "with_weston: Xwayland is not installed (tools/setup.sh test)" >&2; exit 1; }

runtime=$(mktemp -d /tmp/vortan-weston.XXXXXX)
chmod 700 "$runtime"
cat > "$runtime/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff204060
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
EOF
options=(--backend=x11-backend.so --socket=wayland-vortan --width="$width" --height="$height"
         --config="$runtime/weston.ini" --log="$runtime/weston.log" --idle-time=0 --use-pixman)
((xwayland)) && options+=(--xwayland)
XDG_RUNTIME_DIR="$runtime" weston "${options[@]}" > /dev/null 2>&1 &
compositor=$!
trap 'kill $compositor 2>/dev/null; wait $compositor 2>/dev/null || true; rm -rf "$runtime"' EXIT

ready() {
  [[ -S "$runtime/wayland-vortan" ]] || return 1
  ((xwayland == 0)) || grep -q "xserver listening on display" "$runtime/weston.log" 2>/dev/null
}
for _ in $(seq 1 200); do
  ready && break
  kill -0 $compositor 2>/dev/null || { echo "with_weston: weston ended:" >&2; cat "$runtime/weston.log" >&2; exit 1; }
  sleep 0.05
done
ready || { echo "with_weston: weston did not start within 10 s:" >&2; cat "$runtime/weston.log" >&2; exit 1; }

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-vortan
if ((xwayland)); then
  XWAYLAND_DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" | head -n 1)
  export XWAYLAND_DISPLAY
fi
status=0
"$@" || status=$?
exit $status
