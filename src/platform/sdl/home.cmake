# The SDL2 home (Linux's window): an SDL2 window presenting through X shared memory on X11,
# through SDL's renderer elsewhere (Wayland).
# Read by the top-level CMakeLists.txt; src/platform/template/home.cmake explains the lists.
option(VORTAN_X11_PRESENT "SDL2 windows present through X11 shared-memory images (and RENDER, when enlarged)" ON)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2)
set(home_sources sdl_backend.cpp sdl_keys.cpp renderer_present.cpp)
set(home_libraries PkgConfig::SDL2)
set(home_definitions)
# The SDL backend's key table against ours, by SDL's own key names; its events; its game controllers.
set(home_test_sources sdl_keys_test.cpp sdl_events_test.cpp sdl_pad_test.cpp)
set(home_test_libraries PkgConfig::SDL2)
set(home_page)
if(VORTAN_X11_PRESENT)
  pkg_check_modules(X11 IMPORTED_TARGET GLOBAL x11 xext xrender)
  if(X11_FOUND)
    list(APPEND home_sources x11_errors.cpp x11_present.cpp)
    list(APPEND home_libraries PkgConfig::X11)
    list(APPEND home_definitions VORTAN_X11_PRESENT)
  else()
    message(STATUS "no X11, XShm and XRender: SDL2 windows present through SDL's window surface")
    set(VORTAN_X11_PRESENT OFF CACHE BOOL "" FORCE)
  endif()
endif()
