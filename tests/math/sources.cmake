# The math suite's files, named once for the native and the WebAssembly builds: those every home
# runs, then those for Linux alone.
set(math_test_sources
  matrix_test.cpp
  point_vector_test.cpp
  random_values_test.cpp
  rotation_test.cpp
  trig_pins_test.cpp
  trig_test.cpp
)
# It holds the sequence against the C library's rand(), which is glibc's on Linux alone.
set(math_test_linux_sources random_test.cpp)
list(TRANSFORM math_test_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM math_test_linux_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
