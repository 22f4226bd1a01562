# The camera suite's files, named once for the native and the WebAssembly builds.
set(camera_test_sources camera_test.cpp)
set(camera_test_linux_sources)
list(TRANSFORM camera_test_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
