# Writes the test functions of the Qt test program PROGRAM to OUTPUT, one a line, as the
# program lists them with -functions ("name()" a line; initTestCase, cleanup and the
# like are not among them). Fails where the program cannot list them or lists none.
execute_process(COMMAND ${PROGRAM} -functions OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${rc}):\n${listing}${errors}")
endif()
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_]*\\(\\)" lines "${listing}")
set(functions "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n?([A-Za-z0-9_]+)\\(\\)$" "\\1" name "${line}")
  string(APPEND functions "${name}\n")
endforeach()
if(functions STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} -functions lists no test function:\n${listing}${errors}")
endif()
# Written only when it changes, so that ctest's listing and the build stay quiet.
file(WRITE ${OUTPUT}.new "${functions}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
