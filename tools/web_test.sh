#!/usr/bin/env bash
# Tests of the browser edition: the arithmetic's tests built for WebAssembly and run under
# Node.js, then the page in headless Chromium against the native program's headless frames.
# The native program comes first: build/src/host/vortan (tools/test.sh builds it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native="$top/build/src/host/vortan"
if [[ ! -x "$native" ]]; then
  echo "web_test: $native is missing: build the native program first (tools/test.sh)" >&2
  exit 1
fi

"$top/tools/web.sh" --build-only
export NODE_PATH=/usr/share/nodejs
cmake --build "$top/build-web" -- -j2
ctest --test-dir "$top/build-web" --output-on-failure
# The page's folder carries the licences of what it holds (packaging/licences.txt).
"$top/tools/licences.sh" web "$top/build-web/site"

cd "$top/tests/web"
npm ci --no-audit --no-fund --loglevel=error
VORTAN_SITE="$top/build-web/site" VORTAN_NATIVE="$native" node --test
