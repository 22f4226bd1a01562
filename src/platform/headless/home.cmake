# The headless home: no window at all, only --headless (whose backend every build has).
# Read by the top-level CMakeLists.txt; src/platform/template/home.cmake explains the lists.
set(home_sources no_window.cpp)
set(home_libraries)
set(home_definitions)
set(home_test_sources)
set(home_test_libraries)
set(home_page)
