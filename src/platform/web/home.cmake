# The browser's home: the page, for Emscripten builds (tools/web.sh). Read by the top-level
# CMakeLists.txt; src/platform/template/home.cmake explains the lists.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VORTAN_HOME=web is for Emscripten builds (emcmake cmake ..., as tools/web.sh does)")
endif()
set(home_sources web_backend.cpp web_keys.cpp)
set(home_libraries)
set(home_definitions)
set(home_test_sources)
set(home_test_libraries)
# The page's own files and the program linked for it.
set(home_page ${PROJECT_SOURCE_DIR}/web)
