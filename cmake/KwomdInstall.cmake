# Installation in four components:
#   library  the three shared libraries, the module's C headers (<kwomd/kwomd.h>,
#            <kwomd/menu_texts.h>, <kwomd/version.h>) and the run-time's C++ headers
#            (<kwomd/runtime/...>, <kwomd/usercontext/...>), the CMake package (find_package(kwomd):
#            kwomd::kwomd, kwomd::runtime, kwomd::usercontext) and the pkg-config files
#            kwomd.pc and kwomd-runtime.pc;
#   tools    the headless programs kwomd-scenario and kwomd-explain (no Qt), their man
#            pages and shell completions, and the documentation: the README, the
#            changelog, docs/*.md and the example scenarios (docs/examples);
#   qt       the Qt view, for hosts that show the menu with Qt 6: libkwomd_qtview, its
#            headers (<kwomd/qtview/...>) and a CMake package of its own
#            (find_package(kwomdQt): kwomd::qtview), which loads only where it is
#            installed; the library component stays free of Qt;
#   demo     inventarios, its desktop entry, AppStream metainfo, icon and profile, the
#            Tavirox stand-in in libexec/kwomd, their man pages and completions.
# `cmake --install BUILD --component library|tools|qt|demo` installs one of them. The
# Debian packages (debian/) split the same files six ways: libkwomd0, libkwomd-dev,
# libkwomd-qt0, libkwomd-qt-dev, kwomd-tools, kwomd-demo.
include(CMakePackageConfigHelpers)

set(KWOMD_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kwomd)

# An installed tree that may move: the libraries find each other beside themselves, the
# programs find them in ../lib. A distribution build, which installs into the system's
# library folder, turns this off.
option(KWOMD_INSTALL_RPATH "Give the installed libraries and programs a relative RPATH" ON)
if(KWOMD_INSTALL_RPATH)
  set_target_properties(kwomd kwomd_runtime kwomd_usercontext PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()
set_target_properties(kwomd_runtime PROPERTIES EXPORT_NAME runtime)
set_target_properties(kwomd_usercontext PROPERTIES EXPORT_NAME usercontext)

install(TARGETS kwomd kwomd_runtime kwomd_usercontext
  EXPORT kwomdTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kwomd COMPONENT library)

install(EXPORT kwomdTargets
  NAMESPACE kwomd::
  DESTINATION ${KWOMD_INSTALL_CMAKEDIR}
  COMPONENT library)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kwomdConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kwomdConfig.cmake
  INSTALL_DESTINATION ${KWOMD_INSTALL_CMAKEDIR})
# The same rule as the SONAME: a release is compatible with every other of its major
# version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kwomdConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kwomdConfig.cmake ${PROJECT_BINARY_DIR}/kwomdConfigVersion.cmake
  DESTINATION ${KWOMD_INSTALL_CMAKEDIR}
  COMPONENT library)

# The Qt view: its own export set and package, so that kwomdTargets.cmake never names a
# target that needs Qt.
if(TARGET kwomd_qtview)
  set(KWOMD_QT_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/kwomdQt)
  if(KWOMD_INSTALL_RPATH)
    set_target_properties(kwomd_qtview PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  install(TARGETS kwomd_qtview
    EXPORT kwomdQtTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qt NAMELINK_COMPONENT qt
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT qt
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT qt)
  install(EXPORT kwomdQtTargets
    NAMESPACE kwomd::
    DESTINATION ${KWOMD_QT_INSTALL_CMAKEDIR}
    COMPONENT qt)
  configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kwomdQtConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kwomdQtConfig.cmake
    INSTALL_DESTINATION ${KWOMD_QT_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/kwomdQtConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/kwomdQtConfig.cmake ${PROJECT_BINARY_DIR}/kwomdQtConfigVersion.cmake
    DESTINATION ${KWOMD_QT_INSTALL_CMAKEDIR}
    COMPONENT qt)
endif()

# pkg-config: the files name the prefix they are installed under, literally, so that
# pkg-config can tell the system's folders and leave them out of --cflags and --libs.
# The prefix is filled in when installing (cmake --install --prefix may differ from the
# configured one); the rest when configuring.
set(KWOMD_PC_PREFIX "@KWOMD_PC_PREFIX@")
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(KWOMD_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(KWOMD_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
foreach(pc kwomd kwomd-runtime)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in @ONLY)
  install(CODE "
    set(KWOMD_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc\" @ONLY)"
    COMPONENT library)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT library)
endforeach()

# The demo, when Qt was found: the host program, the stand-in external program it runs,
# a desktop entry, the AppStream metainfo and the icon.
if(TARGET inventarios)
  if(KWOMD_INSTALL_RPATH)
    set_target_properties(inventarios PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
  install(TARGETS inventarios RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
  if(TARGET Tavirox)
    install(TARGETS Tavirox RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kwomd COMPONENT demo)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/inventarios.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
    COMPONENT demo)
  # Software centres read the AppStream metainfo; its release is this one.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/inventarios.metainfo.xml
    ${PROJECT_BINARY_DIR}/metainfo/org.example.kwomd.inventarios.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/metainfo/org.example.kwomd.inventarios.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    COMPONENT demo)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/inventarios.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    COMPONENT demo)
endif()
# The scenario runner and the explainer drive the module and say why the menu shows a
# user what it shows, with no display: a server or a CI image has them without Qt.
foreach(tool kwomd-scenario kwomd-explain)
  if(TARGET ${tool})
    if(KWOMD_INSTALL_RPATH)
      set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    endif()
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()
if(TARGET kwomd-scenario OR TARGET kwomd-explain)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tools)
  file(GLOB _kwomd_docs ${PROJECT_SOURCE_DIR}/docs/*.md)
  install(FILES ${_kwomd_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tools)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tools)
endif()
# A man page for every program installed, written in roff with the version and the
# documentation's folder filled in, and a bash completion for each program a person
# starts. bash-completion looks in DATADIR/bash-completion/completions of its own prefix
# and of every folder of XDG_DATA_DIRS.
set(KWOMD_BASH_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions CACHE PATH
    "Where the bash completions are installed")
string(REPLACE "-" "\\-" KWOMD_MAN_DOCDIR "${CMAKE_INSTALL_FULL_DOCDIR}")
foreach(page inventarios kwomd-scenario kwomd-explain Tavirox)
  if(TARGET ${page})
    set(component demo)
    if(page MATCHES "^kwomd-")
      set(component tools)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    if(EXISTS ${PROJECT_SOURCE_DIR}/completions/${page})
      install(FILES ${PROJECT_SOURCE_DIR}/completions/${page} DESTINATION ${KWOMD_BASH_COMPLETIONS_DIR}
              COMPONENT ${component})
    endif()
  endif()
endforeach()

# CPack makes archives of the same four components (the Debian packages come from
# debian/, built with debhelper).
if(KWOMD_BUILD_CPACK)
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_NAME kwomd)
  set(CPACK_PACKAGE_VENDOR "KWOMD developers")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL library tools qt demo)
  include(CPack)
endif()
