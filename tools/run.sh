#!/usr/bin/env bash
# Sets the machine up for the window build, builds Vortan and starts the demo in a window
# (extra arguments go to the program).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/setup.sh" run
# A fresh build folder is made without the tests and benchmarks, whose libraries the run
# set-up does not install; one made by tools/test.sh keeps its options.
options=()
[[ -f "$top/build/CMakeCache.txt" ]] || options=(-DVORTAN_TESTS=OFF -DVORTAN_BENCH=OFF)
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}" > /dev/null
cmake --build "$top/build" --target vortan
exec "$top/build/src/host/vortan" --data "$top/assets" "$@"
