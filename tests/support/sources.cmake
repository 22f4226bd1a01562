# The shared test support's files, named once for the native and the WebAssembly builds: surfaces
# in memory and the model's frame on every home; PNG pictures and the model reader against sscanf
# on the desktop; forked children and programs run with fork and exec on POSIX systems.
set(test_support_sources memory_surface.cpp model_frame.cpp)
set(test_support_desktop_sources picture.cpp plg_scanf.cpp)
set(test_support_posix_sources address_space.cpp program_run.cpp)
list(TRANSFORM test_support_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM test_support_desktop_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM test_support_posix_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
