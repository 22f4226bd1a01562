#!/usr/bin/env bash
# Builds the browser edition into build-web/site/ (a folder any static web server can serve)
# and serves it on this machine.
#   tools/web.sh                 install what is missing, build, serve on 127.0.0.1:8000
#   tools/web.sh --port N        serve on port N instead
#   tools/web.sh --build-only    install what is missing and build, nothing more
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=8000
serve=1
while (($#)); do
  case $1 in
    --build-only) serve=0 ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "usage: tools/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

"$top/tools/setup.sh" web
# Emscripten's optimiser needs Debian's JavaScript modules; its own cache stays as installed.
export NODE_PATH=/usr/share/nodejs
build="$top/build-web"
if [[ ! -f "$build/build.ninja" ]]; then
  emcmake cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTAN_WERROR=ON > /dev/null
fi
cmake --build "$build" --target site -- -j2

if ((serve)); then
  echo "Vortan in the browser: http://127.0.0.1:$port/"
  exec python3 "$top/tools/serve_site.py" --port "$port" "$build/site"
fi
