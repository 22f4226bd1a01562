# The surface suite's files, named once for the native and the WebAssembly builds: those every
# home runs, then those for Linux alone.
set(surface_test_sources
  cross_fade_test.cpp
  line_test.cpp
  literal_reference.cpp
  melt_test.cpp
  rasterizer_test.cpp
  render_list_draw_test.cpp
  surface_fixture.cpp
)
# The picture reader's file handling is tested with FIFOs and forked children whose address
# space is capped.
set(surface_test_linux_sources bitmap_test.cpp)
list(TRANSFORM surface_test_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM surface_test_linux_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
