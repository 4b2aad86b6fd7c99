# Runs kwomd-scenario on one scenario file and checks what it gives back.
#   BIN, SCENARIO       the runner and the scenario file
#   EXPECTED            the trace it must write, compared byte for byte (exit 0)
#   EXPECT_EXIT         the exit status it must give (default 0)
#   EXPECTED_STDERR     a file with the one line it must write to standard error (the
#                       scenario's path written FILE); with it,
#                       standard output must stay empty
#   ACTUAL              where to keep the trace that was written, for a diff
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
execute_process(COMMAND "${BIN}" "${SCENARIO}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_EXIT}\nstderr: ${err}")
endif()
if(DEFINED EXPECTED_STDERR)
  # The expected line names the scenario file as FILE, wherever the tree lies.
  string(REPLACE "${SCENARIO}" "FILE" err "${err}")
  file(READ "${EXPECTED_STDERR}" want_err)
  if(NOT err STREQUAL want_err)
    message(FATAL_ERROR "standard error differs:\n got: ${err}\nwant: ${want_err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "a malformed scenario wrote a trace:\n${out}")
  endif()
elseif(EXPECT_EXIT EQUAL 0 AND NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error: ${err}")
endif()
if(DEFINED EXPECTED)
  file(READ "${EXPECTED}" want)
  if(NOT out STREQUAL want)
    file(WRITE "${ACTUAL}" "${out}")
    execute_process(COMMAND diff -u "${EXPECTED}" "${ACTUAL}" OUTPUT_VARIABLE delta)
    message(FATAL_ERROR "the trace differs from ${EXPECTED}:\n${delta}")
  endif()
endif()
