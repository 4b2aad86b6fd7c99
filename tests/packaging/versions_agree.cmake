# Fails unless the release notes and the Debian changelog carry the version CMake has, and
# the Debian changelog's entry the day the AppStream metainfo gives the release.
# Usage: cmake -DVERSION=<project version> -DRELEASE_DATE=<YYYY-MM-DD> -DSOURCE_DIR=<source>
#        -P versions_agree.cmake
file(STRINGS ${SOURCE_DIR}/debian/changelog first LIMIT_COUNT 1)
if(NOT first MATCHES "^kwomd \\(([^)]+)\\) ")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${first}")
endif()
# A native package: the version is the upstream one, with no Debian revision.
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog says ${CMAKE_MATCH_1}, CMakeLists.txt says ${VERSION}")
endif()
execute_process(COMMAND dpkg-parsechangelog -l ${SOURCE_DIR}/debian/changelog -S Date
                OUTPUT_VARIABLE date RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(rc EQUAL 0 AND RELEASE_DATE)
  execute_process(COMMAND date -u -d "${date}" +%Y-%m-%d OUTPUT_VARIABLE day OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT day STREQUAL RELEASE_DATE)
    message(FATAL_ERROR "debian/changelog's entry is of ${day}, CMakeLists.txt's KWOMD_RELEASE_DATE ${RELEASE_DATE}")
  endif()
endif()
# The latest release heading, "## 1.2.3 — day" or Keep a Changelog's "## [1.2.3] - day";
# an "Unreleased" section above it holds what came after.
file(STRINGS ${SOURCE_DIR}/CHANGELOG.md releases REGEX "^## ")
list(FILTER releases EXCLUDE REGEX "^## \\[?Unreleased\\]?")
list(GET releases 0 latest)
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT latest MATCHES "^## \\[?${version_pattern}\\]?( |$)")
  message(FATAL_ERROR "CHANGELOG.md's latest release is \"${latest}\", CMakeLists.txt says ${VERSION}")
endif()
message(STATUS "version ${VERSION} in CMakeLists.txt, debian/changelog and CHANGELOG.md")
