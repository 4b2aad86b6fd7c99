# The demo is a host like any other: of the module's libraries it includes only what
# their packages install, so that whatever the demo does with the module a host can do
# too. The demo's own libraries (its stand-ins, the trace, the explainer, the command
# line, ...) are its own business.
# Usage: cmake -DAPP_DIR=<the host's folder> -DINSTALLED=<a,b> -DOWN=<a,b> -P check_host_includes.cmake
#   INSTALLED  the installed headers as the sources name them ("runtime/threads.hpp",
#              "kwomd/kwomd.h")
#   OWN        the headers, in the module's folders, of libraries that are the programs'
#              and not installed ("usercontext/recording_siblings.hpp")
# Prints one line per include that reaches past the installed headers and fails when
# there is one.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${APP_DIR}")
  message(FATAL_ERROR "check_host_includes: APP_DIR '${APP_DIR}' is not a folder")
endif()
string(REPLACE "," ";" installed "${INSTALLED}")
string(REPLACE "," ";" own "${OWN}")
if(NOT installed)
  message(FATAL_ERROR "check_host_includes: no installed headers given")
endif()

# The folders of the module's libraries, and of its C headers.
set(module runtime usercontext tree launch menu module qtview kwomd)

set(wrong 0)
set(files_read 0)
file(GLOB_RECURSE sources LIST_DIRECTORIES false "${APP_DIR}/*.hpp" "${APP_DIR}/*.cpp" "${APP_DIR}/*.h")
foreach(source IN LISTS sources)
  math(EXPR files_read "${files_read} + 1")
  file(RELATIVE_PATH shown "${APP_DIR}/.." "${source}")
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" target "${line}")
    # <kwomd/runtime/threads.hpp> is the installed name of runtime/threads.hpp.
    string(REGEX REPLACE "^kwomd/((runtime|usercontext|qtview)/)" "\\1" named "${target}")
    string(REGEX REPLACE "/.*$" "" to "${named}")
    if(NOT named MATCHES "/" OR NOT to IN_LIST module OR named IN_LIST installed OR named IN_LIST own)
      continue()
    endif()
    message("wrong include: ${shown} -> ${target}: the module's packages do not install it; a host could not")
    math(EXPR wrong "${wrong} + 1")
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "check_host_includes: no sources under ${APP_DIR}")
endif()
if(wrong GREATER 0)
  message(FATAL_ERROR "check_host_includes: ${wrong} wrong include(s) in ${files_read} files")
endif()
message("check_host_includes: ${files_read} files, the module reached through its installed headers only")
