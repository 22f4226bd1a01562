#!/usr/bin/env bash
# Builds the Debian package of Vortan, vortan_<version>_amd64.deb, in the build folder and prints
# its path on the last line of output. The program is built with Debian's own compiler and
# linker flags (dpkg-buildflags), without the tests and benchmarks; as Debian's policy asks of a
# package of the games section, the program goes to /usr/games.
#   tools/package.sh [BUILD_FOLDER]   (default: build-package)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Every time in the package is the last commit's unless given (CPack honours it too).
source "$top/tools/facts.sh"
source "$top/tools/packing.sh"
export SOURCE_DATE_EPOCH=$(releaseEpoch "$top")
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVORTAN_TESTS=OFF -DVORTAN_BENCH=OFF -DVORTAN_WERROR=ON > /dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
version=$(buildVersion "$build")
package="$build/vortan_${version}_$(dpkg --print-architecture).deb"
[[ -f $package ]] || { echo "package.sh: no $package" >&2; exit 1; }
# Packed again by Debian's own dpkg-deb, so that the bytes depend on the files alone: every
# member with the time SOURCE_DATE_EPOCH and root for owner, compressed by one thread.
repackDeb "$package"
echo "$package"
