# Cross-building the 64-bit Windows edition on Debian (x86-64: its floating point is SSE2's).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORTAN_WINDOWS_TRIPLET x86_64-w64-mingw32)
set(VORTAN_WINDOWS_MANIFEST_ARCHITECTURE amd64)
include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
