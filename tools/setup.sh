#!/usr/bin/env bash
# Installs the Debian 12 packages that one purpose needs, when they are missing.
#   tools/setup.sh PURPOSE           install what PURPOSE needs (run, test, web, windows, release)
#   tools/setup.sh --print PURPOSE   print PURPOSE's packages on one line; install nothing
# run: build the program and show the demo (tools/run.sh); test: everything the test command
# uses (tools/test.sh); web: build and serve the page (tools/web.sh); windows: cross-build the
# Windows edition and test it under Wine; release: make a release (tools/release.sh).
set -euo pipefail

# Building the program with its window: compiler, build tools, the libraries it links (the
# window's; libspng, which reads the PNG files that come from outside (--flash-report-files);
# and FFmpeg's codec, container and conversion libraries for --export, which bring their
# run-time libraries and the encoders they load: libx264, libvpx), and the two things it reads
# while building (the text face and stb's headers).
run=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libxext-dev libxrender-dev libspng-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libstb-dev libxxhash-dev fonts-liberation2
)

# The browser edition: Emscripten with CMake and Ninja, Node.js for its tools, the text face and
# stb's headers, Chromium for the page's tests, and Python for the local web server.
web=(
  emscripten nodejs cmake ninja-build libstb-dev libxxhash-dev fonts-liberation2 chromium python3
)

# The Windows editions: the MinGW-w64 cross compilers (64- and 32-bit), Wine to run what they
# build, the test framework's sources, and a private X server with its tools for the window
# tests under Wine.
windows=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 googletest
  libstb-dev libxxhash-dev fonts-liberation2 cmake ninja-build
  xvfb xauth xdotool python3 python3-xlib imagemagick x11-utils p7zip-full
  # The installer (NSIS) and a reader of the program's resources for its tests.
  nsis icoutils
)

# Whether this machine runs 32-bit x86 programs: a 96-byte one that only exits 0. Some kernels
# (virtual machines among them) refuse them all ("Exec format error").
runs32BitPrograms() {
  local probe status
  probe=$(mktemp)
  base64 -d > "$probe" <<< "f0VMRgEBAQAAAAAAAAAAAAIAAwABAAAAVIAECDQAAAAAAAAAAAAAADQAIAABAAAAAAAAAAEAAAAAAAAAAIAECACABAhdAAAAXQAAAAUAAAAAEAAAuAEAAAAx282A"
  chmod +x "$probe"
  "$probe" 2> /dev/null && status=0 || status=1
  rm -f "$probe"
  return $status
}
# Wine's 32-bit side, for the 32-bit edition's tests (it needs the i386 architecture, added
# below), only where 32-bit programs run: elsewhere its loader cannot start, and once it is
# installed the command wine starts every program through it, the 64-bit ones too, which then
# fail as well.
if runs32BitPrograms; then
  windows+=(wine32:i386)
fi

# The test command: all of the above, plus the tests' own tools: unit tests and benchmarks,
# a private X server and its tools, the fuzzers (clang), the replays and the exported videos'
# decoding (ffmpeg, xxHash), a pseudo-terminal for the progress bar (script, in bsdutils), the
# package's checks, and a Wayland compositor.
test=(
  "${run[@]}" "${web[@]}" "${windows[@]}"
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xfonts-base xdotool x11-utils python3 python3-xlib imagemagick
  clang libclang-rt-14-dev ffmpeg libxxhash-dev bsdutils
  dpkg-dev fakeroot file lintian desktop-file-utils man-db groff-base groff
  # A Wayland compositor and its X server, and Mesa's drivers for SDL's renderer on Wayland.
  weston xwayland libgl1-mesa-dri
)

# A release (tools/release.sh): the three editions, the Debian package's tools and git, and
# diffoscope to show what differs when --verify finds two builds that are not the same.
release=(
  "${run[@]}" "${web[@]}" "${windows[@]}" dpkg-dev file git diffoscope
)

usage() { echo "usage: tools/setup.sh [--print] run|test|web|windows|release" >&2; exit 2; }

print=0
if [[ ${1:-} == --print ]]; then print=1; shift; fi
(($# == 1)) || usage
case $1 in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  web) packages=("${web[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  release) packages=("${release[@]}") ;;
  *) usage ;;
esac
# Each package once, in the order first named.
declare -A named=()
unique=()
for package in "${packages[@]}"; do
  [[ -n ${named[$package]:-} ]] && continue
  named[$package]=1
  unique+=("$package")
done

if ((print)); then
  echo "${unique[*]}"
  exit 0
fi

# A package of another architecture (NAME:i386) needs that architecture known to dpkg first.
foreign=()
for package in "${unique[@]}"; do
  [[ $package == *:* ]] || continue
  architecture=${package#*:}
  dpkg --print-foreign-architectures | grep -qx "$architecture" || foreign+=("$architecture")
done

missing=()
for package in "${unique[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # Another installation under way (a second set-up, the system's own) is waited for.
  lock=(-o DPkg::Lock::Timeout=900)
  for architecture in $(printf '%s\n' "${foreign[@]}" | sort -u); do
    $sudo dpkg --add-architecture "$architecture"
  done
  $sudo apt-get "${lock[@]}" update -qq
  $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
