# The Windows home: a Win32 window (user32, gdi32), for builds with the MinGW-w64 toolchain
# (cmake/windows-x86_64.cmake or cmake/windows-i686.cmake). Read by the top-level CMakeLists.txt;
# src/platform/template/home.cmake explains the lists.
if(NOT WIN32)
  message(FATAL_ERROR "VORTAN_HOME=win32 is for Windows builds (-DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake or windows-i686.cmake)")
endif()
set(home_sources win32_backend.cpp win32_keys.cpp win32_pads.cpp win32_window_modes.cpp)
set(home_libraries gdi32 user32)
set(home_definitions)
set(home_test_sources)
set(home_test_libraries)
set(home_page)
