# What both Windows toolchain files share (cmake/windows-x86_64.cmake, cmake/windows-i686.cmake
# set VORTAN_WINDOWS_TRIPLET and VORTAN_WINDOWS_MANIFEST_ARCHITECTURE, then read this): MinGW-w64's
# compiler (POSIX threads), linked statically so that vortan.exe needs no DLL beside it; programs
# built here run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VORTAN_WINDOWS_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORTAN_WINDOWS_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORTAN_WINDOWS_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VORTAN_WINDOWS_TRIPLET})
# Programs from the build machine, libraries and headers only from the cross tree: Debian's own
# /usr/include is never seen by this compiler.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(VORTAN_WINE wine)
if(VORTAN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORTAN_WINE})
endif()
