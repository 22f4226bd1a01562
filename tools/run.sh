#!/usr/bin/env bash
# Sets the machine up, builds Vortan and starts the demo in a window (extra arguments go to the program).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build" --target vortan
exec "$top/build/src/host/vortan" --data "$top/assets" "$@"
