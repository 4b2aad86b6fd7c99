# Fails unless the release notes and the Debian changelog carry the version CMake has.
# Usage: cmake -DVERSION=<project version> -DSOURCE_DIR=<source> -P versions_agree.cmake
file(STRINGS ${SOURCE_DIR}/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^kwomd \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${first}")
endif()
# A native package: the version is the upstream one, with no Debian revision.
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog says ${CMAKE_MATCH_1}, CMakeLists.txt says ${VERSION}")
endif()
file(STRINGS ${SOURCE_DIR}/CHANGELOG.md releases REGEX "^## ")
list(GET releases 0 latest)
if(NOT latest MATCHES "^## ${VERSION}( |$)")
  message(FATAL_ERROR "CHANGELOG.md's latest release is \"${latest}\", CMakeLists.txt says ${VERSION}")
endif()
message(STATUS "version ${VERSION} in CMakeLists.txt, debian/changelog and CHANGELOG.md")
