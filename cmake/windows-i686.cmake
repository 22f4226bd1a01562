# Cross-building the 32-bit Windows edition on Debian, which runs on every Windows. Its floating
# point is SSE2's, as on x86-64, not the x87 unit's (the compiler's default here), whose wider
# intermediate results would change the frames; SSE2 is in every processor that runs the
# Windows versions of the manifest. Windows keeps a 32-bit program's stack aligned to 4 bytes
# only: functions that need more realign it on entry.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORTAN_WINDOWS_TRIPLET i686-w64-mingw32)
set(VORTAN_WINDOWS_MANIFEST_ARCHITECTURE x86)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
