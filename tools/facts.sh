# Facts that several scripts need, each said once here. Sourced by the scripts that build, pack
# and test (package.sh, windows.sh, windows_test.sh, release.sh, packaging/install_test.sh).
#   buildSetting BUILD NAME   a setting of a configured build folder (its CMakeCache.txt)
#   buildVersion BUILD        the version that build was configured with
#   sourceVersion TOP         the version that project() of TOP/CMakeLists.txt names
#   commitEpoch TOP           the last commit's time in seconds since 1970; outside a git clone,
#                             fixedEpoch (a time that does not change from one run to the next)
#   releaseEpoch TOP          the time every built and packed file carries: SOURCE_DATE_EPOCH
#                             when given, else commitEpoch

fixedEpoch=1767225600  # 2026-01-01 00:00 UTC

buildSetting() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

buildVersion() {
  buildSetting "$1" CMAKE_PROJECT_VERSION
}

sourceVersion() {
  sed -n 's/^project(vortan VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"
}

commitEpoch() {
  git -C "$1" log -1 --format=%ct HEAD 2> /dev/null || echo "$fixedEpoch"
}

releaseEpoch() {
  if [[ ${SOURCE_DATE_EPOCH:-} =~ ^[0-9]+$ ]]; then echo "$SOURCE_DATE_EPOCH"; else commitEpoch "$1"; fi
}
