#!/usr/bin/env bash
# Sets the machine up, builds Vortan twice (optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test of both builds under a private X server;
# fuzzes the readers; builds and checks the Debian package (tools/package_test.sh); then the
# browser edition's tests (tools/web_test.sh) and the Windows edition's under Wine
# (tools/windows_test.sh). With --native, only the two native builds and their tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
native_only=0
if [[ ${1:-} == --native ]]; then
  native_only=1
elif [[ $# -gt 0 ]]; then
  echo "usage: tools/test.sh [--native]" >&2
  exit 2
fi
"$top/tools/setup.sh" test

export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_build() {
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja -DVORTAN_WERROR=ON "$@" > /dev/null
  cmake --build "$dir"
  "$top/tools/with_xvfb.sh" ctest --test-dir "$dir" --output-on-failure -j2
}

run_build "$top/build" -DCMAKE_BUILD_TYPE=Release -DVORTAN_TESTS=ON -DVORTAN_BENCH=ON
run_build "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVORTAN_SANITIZE=ON -DVORTAN_BENCH=OFF

# --native: the developers' quicker loop, the two native builds' tests and nothing after them.
if [[ $native_only == 1 ]]; then
  exit 0
fi
"$top/tools/fuzz.sh" 30
"$top/tools/package_test.sh"

# The browser edition, against the frames of the optimised native build.
"$top/tools/web_test.sh"
"$top/tools/windows_test.sh" "$top/build"
