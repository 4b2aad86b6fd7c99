# Warnings and sanitizers for every target of the project.
add_library(kwomd_options INTERFACE)
# Shadowed names, narrowing and sign-changing conversions and C casts are kept out: the
# code passes all four, and the build keeps it so.
target_compile_options(kwomd_options INTERFACE -Wall -Wextra -Wpedantic
  -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast)
# GCC 12 warns, at -O2 and above, of an overlapping copy inside std::string's own code where
# there is none (GCC bug 105329, mended in GCC 13); it would make every optimised build noisy.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kwomd_options INTERFACE -Wno-restrict)
endif()
if(KWOMD_WERROR)
  target_compile_options(kwomd_options INTERFACE -Werror)
endif()

if(KWOMD_SANITIZE)
  string(REPLACE ";" "," _kwomd_sanitizers "${KWOMD_SANITIZE}")
  add_compile_options(-fsanitize=${_kwomd_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_kwomd_sanitizers})
  add_compile_definitions(KWOMD_SANITIZED=1)
endif()
