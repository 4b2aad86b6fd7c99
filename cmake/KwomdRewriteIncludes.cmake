# Writes IN to OUT with the project's own includes, "runtime/x.hpp" and
# "usercontext/x.hpp" and "qtview/x.hpp", turned into <kwomd/runtime/x.hpp> and so on.
# Usage: cmake -DIN=... -DOUT=... -P KwomdRewriteIncludes.cmake
file(READ "${IN}" text)
string(REGEX REPLACE "#include \"((runtime|usercontext|qtview)/[^\"]+)\"" "#include <kwomd/\\1>" text "${text}")
if(text MATCHES "#include \"")
  string(REGEX MATCH "#include \"[^\"]*\"" offending "${text}")
  message(FATAL_ERROR "${IN}: an installed header may include only installed headers: ${offending}")
endif()
file(WRITE "${OUT}.tmp" "${text}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
