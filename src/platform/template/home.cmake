# The template of a home: a window backend whose window nobody sees, every entry of the table
# written out with what it owes (template_backend.cpp). Copy this folder, name it, and fill in
# the lists below; -DVORTAN_HOME=<folder> builds it. Read by the top-level CMakeLists.txt before
# the sources.
#   home_sources         the home's files in this folder; one defines windowBackend()
#   home_libraries       what the platform library links for it
#   home_definitions     compile definitions of the platform library
#   home_test_sources    files of tests/platform/ (or of this folder) that only this home runs
#   home_test_libraries  what those tests link
#   home_page            a folder to add after the program, for what the home makes of it
# Options of its own (as VORTAN_X11_PRESENT is the SDL home's) are declared here too.
# Its table goes into tests/platform's home_contract_test too, which every home must pass.
set(home_sources template_backend.cpp template_home.cpp)
set(home_libraries)
set(home_definitions)
set(home_test_sources)
set(home_test_libraries)
set(home_page)
