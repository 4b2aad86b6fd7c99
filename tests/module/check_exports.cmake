# Fails unless LIBRARY exports the module's three entry points and the functions of
# <kwomd/menu_texts.h> as defined functions.
# Usage: cmake -DNM=<nm> -DLIBRARY=<libkwomd.so> -P check_exports.cmake
if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${err}")
endif()
foreach(entry KWOMD_INIT KWOMD_TREEAPP KWOMD_KILL KWOMD_MenuNodeCount KWOMD_MenuNodeText KWOMD_MenuNodeProcedure
              KWOMD_MenuNodeParent KWOMD_MenuProcedureNode KWOMD_MenuControlName)
  if(NOT symbols MATCHES "[0-9a-fA-F]+ T ${entry}\n")
    message(FATAL_ERROR "${LIBRARY} does not export ${entry}")
  endif()
endforeach()
message(STATUS "${LIBRARY} exports the entry points and the menu's texts")
