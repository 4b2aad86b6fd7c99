# The project's shared libraries and the headers they install.
#
# kwomd_shared_library(TARGET AREA) makes TARGET one of the shared libraries others build
# on: its symbols are hidden unless its headers mark them with KWOMD_<AREA>_API (from the
# generated <AREA>/export.hpp), its users get C++20 through its usage requirements, and
# its SONAME follows the one version number (see KWOMD_SOVERSION).
#
# kwomd_install_headers(AREA COMPONENT HEADERS...) installs the area's public headers as
# include/kwomd/AREA/..., for users who write #include <kwomd/runtime/threads.hpp>. In the
# source tree the headers include each other as "runtime/threads.hpp" (relative to src/);
# the installed copies are rewritten to <kwomd/runtime/threads.hpp> at build time, so the
# sources keep their includes and an installed header never reaches outside kwomd/.
include(GenerateExportHeader)

set(KWOMD_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/src)
set(KWOMD_INSTALLED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/include)
set_property(GLOBAL PROPERTY KWOMD_INSTALLED_HEADERS "")

# The shared libraries of the build tree, all in one folder, as they are installed: a
# program run from the build tree looks for each library it needs (Qt's and the C++
# run-time's too) in every folder of its RUNPATH before the system's, so one folder
# instead of one per library spares it those looks in the others at every start.
set(KWOMD_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# How each of the project's shared libraries is linked. Its dynamic symbols are those its
# version script cmake/TARGET.map names: the exported API of its namespace (or, for
# libkwomd, the three entry points). The script only keeps the copies of standard-library
# templates local; what is exported at all is decided by the export macros.
function(kwomd_link_library target)
  set(map ${PROJECT_SOURCE_DIR}/cmake/${target}.map)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KWOMD_LIBRARY_OUTPUT_DIRECTORY})
endfunction()

function(kwomd_shared_library target area)
  string(TOUPPER "${area}" upper)
  # A translation unit of another language level stops at its first include of ours.
  set(check [=[
#if defined(__cplusplus) && !defined(_MSC_VER) && __cplusplus < 202002L
#error "the kwomd headers need C++20 (-std=c++20); CMake users get it from the kwomd:: targets"
#endif]=])
  generate_export_header(${target}
    BASE_NAME ${target}
    EXPORT_MACRO_NAME KWOMD_${upper}_API
    EXPORT_FILE_NAME ${KWOMD_GENERATED_INCLUDE_DIR}/${area}/export.hpp
    INCLUDE_GUARD_NAME KWOMD_${upper}_EXPORT_HPP
    CUSTOM_CONTENT_FROM_VARIABLE check)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
    $<BUILD_INTERFACE:${KWOMD_GENERATED_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${KWOMD_SOVERSION})
  kwomd_link_library(${target})
endfunction()

function(kwomd_install_headers area component)
  set(outputs)
  foreach(header IN LISTS ARGN)
    set(in ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(header STREQUAL "export.hpp")
      set(in ${KWOMD_GENERATED_INCLUDE_DIR}/${area}/export.hpp)
    endif()
    set(out ${KWOMD_INSTALLED_INCLUDE_DIR}/kwomd/${area}/${header})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/KwomdRewriteIncludes.cmake
      DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/KwomdRewriteIncludes.cmake
      COMMENT "Installed form of kwomd/${area}/${header}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(kwomd_${area}_installed_headers ALL DEPENDS ${outputs})
  install(FILES ${outputs} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kwomd/${area} COMPONENT ${component})
  set_property(GLOBAL APPEND PROPERTY KWOMD_INSTALLED_HEADERS ${outputs})
endfunction()
