# Fails unless LIBRARY exports the module's three entry points as defined functions.
# Usage: cmake -DNM=<nm> -DLIBRARY=<libkwomd.so> -P check_exports.cmake
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${err}")
endif()
foreach(entry KWOMD_INIT KWOMD_TREEAPP KWOMD_KILL)
  if(NOT symbols MATCHES "[0-9a-fA-F]+ T ${entry}\n")
    message(FATAL_ERROR "${LIBRARY} does not export ${entry}")
  endif()
endforeach()
message(STATUS "${LIBRARY} exports KWOMD_INIT, KWOMD_TREEAPP and KWOMD_KILL")
