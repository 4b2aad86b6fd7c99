# Builds and runs the consumer projects against an installed kwomd:
#   through find_package: the C program (the entry points and the menu's texts), the
#     C++20 program and every header on its own
#     (project/), a project in C alone (c/), a C++17 project on the C entry points
#     (project17/), and the same C++17 project asking for a C++ component or a component
#     that does not exist, which must fail in CMake and say why;
#   through pkg-config: each .pc names its prefix literally; the C program on kwomd.pc,
#     the C++17 program on kwomd.pc, the C++ program on kwomd-runtime.pc at the
#     compiler's own default level (the .pc brings -std=c++20), and that program forced
#     to -std=c++17, which must stop at the headers' own #error.
# Every program says its release, which must be VERSION.
# With -DHOST_EXAMPLE=<examples/host> (and the Qt view built or installed): every header
# of the view compiles on its own through find_package(kwomdQt) (qtview/), the example
# host builds on find_package(kwomd) and find_package(kwomdQt) alone, runs offscreen and
# draws the menu to a screenshot that png_not_blank.py (run by PYTHON) finds not blank.
#   cmake -DSOURCE_DIR=<tests/consumer> -DWORK_DIR=... -DGENERATOR=... -DC_COMPILER=...
#         -DCXX_COMPILER=... -DVERSION=...
#         (-DBUILD_DIR=...: install that build into WORK_DIR/prefix first
#          | -DPREFIX=... [-DSYSROOT=...]: an installed tree, e.g. a throw-away root's
#            usr, whose .pc files name PREFIX without SYSROOT)
#         [-DPKG_CONFIG=...] -P run_consumer.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${shown}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# run_fails(PATTERN COMMAND...): the command must fail and say PATTERN.
function(run_fails pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " shown "${ARGN}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have failed: ${shown}")
  endif()
  # CMake wraps its messages: the pattern is matched with every run of blanks as one.
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  if(NOT said MATCHES "${pattern}")
    message(FATAL_ERROR "failed without saying \"${pattern}\": ${shown}\n${out}\n${err}")
  endif()
endfunction()

function(expect_ok program what)
  run(${program})
  if(NOT last_output MATCHES "${what}: ok \\(${VERSION}\\)")
    message(FATAL_ERROR "${program} said: ${last_output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(NOT PREFIX)
  set(PREFIX ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component library)
  if(HOST_EXAMPLE)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component qt)
  endif()
endif()
foreach(f include/kwomd/kwomd.h include/kwomd/menu_texts.h include/kwomd/version.h include/kwomd/runtime/threads.hpp
          include/kwomd/usercontext/siblings.hpp)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB pcfile ${PREFIX}/lib/*/pkgconfig/kwomd.pc ${PREFIX}/lib*/pkgconfig/kwomd.pc)
if(NOT pcfile)
  message(FATAL_ERROR "kwomd.pc not installed under ${PREFIX}")
endif()
list(GET pcfile 0 pcfile)
get_filename_component(libdir ${pcfile} DIRECTORY)
get_filename_component(libdir ${libdir} DIRECTORY)
# The installed tree may carry no RPATH (a distribution build): the programs find the
# libraries through the loader's path.
set(ENV{LD_LIBRARY_PATH} ${libdir})
set(cmake_args -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER}
               -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=Release)

# find_package(kwomd)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/project -B ${WORK_DIR}/build ${cmake_args})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
expect_ok(${WORK_DIR}/build/kwomd_consumer "kwomd consumer")
expect_ok(${WORK_DIR}/build/kwomd_cxx_consumer "kwomd C\\+\\+ consumer")

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/c -B ${WORK_DIR}/build_c ${cmake_args})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build_c)
expect_ok(${WORK_DIR}/build_c/kwomd_c_consumer "kwomd consumer")

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/project17 -B ${WORK_DIR}/build17 ${cmake_args})
if(NOT last_output MATCHES "kwomd_kwomd_FOUND: TRUE" OR NOT last_output MATCHES "kwomd_runtime_FOUND: FALSE")
  message(FATAL_ERROR "C++17 project: kwomd::kwomd should be found and the C++ components not:\n${last_output}")
endif()
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build17)
expect_ok(${WORK_DIR}/build17/kwomd_cxx17_consumer "kwomd C\\+\\+17 consumer")
run_fails("the kwomd component runtime has C\\+\\+20 headers, and this project requires C\\+\\+17"
  ${CMAKE_COMMAND} -S ${SOURCE_DIR}/project17 -B ${WORK_DIR}/build17_runtime ${cmake_args} -DKWOMD_COMPONENTS=runtime)
run_fails("kwomd has no component \"views\": its components are kwomd"
  ${CMAKE_COMMAND} -S ${SOURCE_DIR}/project17 -B ${WORK_DIR}/build17_views ${cmake_args} -DKWOMD_COMPONENTS=views)

# pkg-config, from the compilers alone
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  set(ENV{PKG_CONFIG_LIBDIR} ${libdir}/pkgconfig)
  string(LENGTH "${SYSROOT}" sysroot_length)
  string(SUBSTRING "${PREFIX}" ${sysroot_length} -1 pc_prefix)
  if(SYSROOT)
    # The packages' files name /usr: pkg-config puts the root in front, and must not
    # leave out /usr/include and /usr/lib as the system's own here.
    set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SYSROOT})
    set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1)
    set(ENV{PKG_CONFIG_ALLOW_SYSTEM_LIBS} 1)
  endif()
  foreach(pc kwomd kwomd-runtime)
    file(STRINGS ${libdir}/pkgconfig/${pc}.pc got REGEX "^prefix=")
    if(NOT got STREQUAL "prefix=${pc_prefix}")
      message(FATAL_ERROR "${pc}.pc: ${got}, but it is installed under ${pc_prefix}")
    endif()
  endforeach()

  run(${PKG_CONFIG} --cflags --libs kwomd)
  separate_arguments(flags UNIX_COMMAND "${last_output}")
  run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${SOURCE_DIR}/project/main.c -o ${WORK_DIR}/consumer_pc ${flags})
  expect_ok(${WORK_DIR}/consumer_pc "kwomd consumer")
  run(${CXX_COMPILER} -std=c++17 -Wall -Wextra -Werror ${SOURCE_DIR}/project17/main.cpp -o ${WORK_DIR}/cxx17_consumer_pc
      ${flags})
  expect_ok(${WORK_DIR}/cxx17_consumer_pc "kwomd C\\+\\+17 consumer")

  run(${PKG_CONFIG} --cflags --libs kwomd-runtime)
  if(NOT last_output MATCHES "(^| )-std=c\\+\\+20( |$)")
    message(FATAL_ERROR "kwomd-runtime.pc gives no -std=c++20: ${last_output}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${last_output}")
  run(${CXX_COMPILER} -Wall -Wextra -Werror ${SOURCE_DIR}/project/main.cpp -o ${WORK_DIR}/cxx_consumer_pc ${flags})
  expect_ok(${WORK_DIR}/cxx_consumer_pc "kwomd C\\+\\+ consumer")
  run_fails("the kwomd headers need C\\+\\+20"
    ${CXX_COMPILER} -fsyntax-only ${SOURCE_DIR}/project/main.cpp ${flags} -std=c++17)
endif()

# A host on the Qt view, as a host's developer builds it from the packages.
if(HOST_EXAMPLE)
  foreach(f include/kwomd/qtview/view_hub.hpp include/kwomd/qtview/window_view.hpp)
    if(NOT EXISTS ${PREFIX}/${f})
      message(FATAL_ERROR "not installed: ${f}")
    endif()
  endforeach()
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/qtview -B ${WORK_DIR}/build_qtview ${cmake_args})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build_qtview)
  run(${CMAKE_COMMAND} -S ${HOST_EXAMPLE} -B ${WORK_DIR}/build_host ${cmake_args})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build_host)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  file(MAKE_DIRECTORY ${WORK_DIR}/runtime)
  file(CHMOD ${WORK_DIR}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(ENV{XDG_RUNTIME_DIR} ${WORK_DIR}/runtime)
  set(shot ${WORK_DIR}/host.png)
  execute_process(COMMAND ${WORK_DIR}/build_host/kwomd-host-example --screenshot ${shot}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${shot})
    message(FATAL_ERROR "the example host made no screenshot (${rc}):\n${out}\n${err}")
  endif()
  # The menu announced its window to thread 1, and returned when the host closed it.
  if(NOT out MATCHES "notification 1 from thread [0-9]+ \\(0\\)" OR NOT out MATCHES "notification 1000 ")
    message(FATAL_ERROR "the example host did not hear the menu open and return:\n${out}\n${err}")
  endif()
  run(${PYTHON} ${SOURCE_DIR}/png_not_blank.py ${shot})
  message(STATUS "the example host: ${last_output}")
endif()
message(STATUS "consumers built and ran against ${PREFIX}")
