# Installation: the module's library with the two run-time libraries it needs, its
# public header and the headers of the run-time and the user context (a host installs its
# siblings through them), a CMake package (find_package(kwomd), target kwomd::kwomd), a
# pkg-config file, the demo with its desktop entry and icon, and the Debian package.
include(CMakePackageConfigHelpers)

set(KWOMD_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kwomd)

# Installed libraries find each other beside themselves, the demo finds them in ../lib.
set_target_properties(kwomd kwomd_runtime kwomd_usercontext PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(kwomd_runtime PROPERTIES EXPORT_NAME runtime)
set_target_properties(kwomd_usercontext PROPERTIES EXPORT_NAME usercontext)

install(TARGETS kwomd kwomd_runtime kwomd_usercontext
  EXPORT kwomdTargets
  COMPONENT library
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kwomd)

# The run-time's interface names ${includedir}/kwomd/src as its include directory.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/runtime ${PROJECT_SOURCE_DIR}/src/usercontext
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kwomd/src
  COMPONENT library
  FILES_MATCHING PATTERN "*.hpp"
  PATTERN "recording_siblings.hpp" EXCLUDE)  # the tests' stand-in, not installed

install(EXPORT kwomdTargets
  NAMESPACE kwomd::
  DESTINATION ${KWOMD_INSTALL_CMAKEDIR}
  COMPONENT library)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kwomdConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kwomdConfig.cmake
  INSTALL_DESTINATION ${KWOMD_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kwomdConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kwomdConfig.cmake ${PROJECT_BINARY_DIR}/kwomdConfigVersion.cmake
  DESTINATION ${KWOMD_INSTALL_CMAKEDIR}
  COMPONENT library)

# pkg-config: the prefix is found from where the file lies, so the tree may be moved
# (or installed with --prefix) after configuring.
file(RELATIVE_PATH KWOMD_PC_TO_PREFIX
  /kwomd-prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /kwomd-prefix)
string(REGEX REPLACE "/$" "" KWOMD_PC_TO_PREFIX "${KWOMD_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kwomd.pc.in ${PROJECT_BINARY_DIR}/kwomd.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kwomd.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT library)

# The demo, when Qt was found: the host program, the stand-in external program it puts
# on PATH, a desktop entry and its icon.
if(TARGET inventarios)
  set_target_properties(inventarios PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS inventarios RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  if(TARGET Tavirox)
    install(TARGETS Tavirox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/inventarios.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT demo)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/inventarios.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT demo)
endif()

# The Debian package: the library, its headers and packages for builders, and the demo.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kwomd)
set(CPACK_PACKAGE_VENDOR "Sistema de Inventarios")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Sistema de Inventarios developers <inventarios@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package's own libraries, which the others need, are found where the build left them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR}/src/module ${PROJECT_BINARY_DIR}/src/runtime ${PROJECT_BINARY_DIR}/src/usercontext)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
include(CPack)
