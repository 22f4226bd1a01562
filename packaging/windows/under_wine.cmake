# Runs a program of the build under Wine for a build step (the icon's), and fails with the cause
# when Wine could not start it, rather than later for the file it did not make.
#   cmake -DWINE=wine -DMADE=FILE -P under_wine.cmake PROGRAM.exe ARGUMENTS...
# WINEPREFIX and WINEDEBUG come from the environment. MADE is removed first and must be there
# after a run with status 0.
# The arguments after the script's path are the program and its arguments.
set(command ${WINE})
set(after_script -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE 1 ${last})
  if(after_script GREATER_EQUAL 0 AND index GREATER after_script)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "-P")
    math(EXPR after_script "${index} + 1")
  endif()
endforeach()
list(GET command 1 program)
get_filename_component(program_name ${program} NAME)
file(REMOVE ${MADE})
execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${MADE})
  string(STRIP "${errors}" errors)
  set(cause "")
  if(errors MATCHES "wine32 is missing")
    set(cause "\nWine's 32-bit side is missing: tools/setup.sh windows installs it (wine32:i386).")
  elseif(errors MATCHES "Exec format error")
    set(cause "\nThis machine's kernel runs no 32-bit program, Wine's 32-bit side included: build the \
64-bit edition first and give its icon (-DVORTAN_WINDOWS_ICON=.../vortan.ico), as tools/windows.sh does.")
  endif()
  message(FATAL_ERROR "Wine could not run ${program_name} (status ${status}, ${MADE} not made); Wine said:\n${errors}${cause}")
endif()
