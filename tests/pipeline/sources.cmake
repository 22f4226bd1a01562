# The pipeline suite's files, named once for the native and the WebAssembly builds: those every
# home runs, then those for Linux alone.
set(pipeline_test_sources
  frame_test.cpp
  mesh_test.cpp
  render_list_test.cpp
  transform_test.cpp
)
# The reader's file handling is tested with FIFOs and forked children whose address space is
# capped.
set(pipeline_test_linux_sources plg_reader_test.cpp)
list(TRANSFORM pipeline_test_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM pipeline_test_linux_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
