# Builds and runs the consumer projects against an installed kwomd:
#   through find_package: the C and the C++ programs and every header on its own, and a
#     C++17 project that must fail in CMake with a message about C++20;
#   through pkg-config: the C program on kwomd.pc, the C++ program on kwomd-runtime.pc,
#     and the C++ program at -std=c++17, which must stop at the headers' own #error.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DC_COMPILER=... -DCXX_COMPILER=...
#         (-DBUILD_DIR=...: install that build into WORK_DIR/prefix first
#          | -DPREFIX=...: an installed tree, e.g. a throw-away root's usr)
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
  if(NOT "${out}${err}" MATCHES "${pattern}")
    message(FATAL_ERROR "failed without saying \"${pattern}\": ${shown}\n${out}\n${err}")
  endif()
endfunction()

function(expect_ok program what)
  run(${program})
  if(NOT last_output MATCHES "${what}: ok")
    message(FATAL_ERROR "${program} said: ${last_output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(NOT PREFIX)
  set(PREFIX ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component library)
endif()
foreach(f include/kwomd/kwomd.h include/kwomd/runtime/threads.hpp include/kwomd/usercontext/siblings.hpp)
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

# find_package(kwomd)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
expect_ok(${WORK_DIR}/build/kwomd_consumer "kwomd consumer")
expect_ok(${WORK_DIR}/build/kwomd_cxx_consumer "kwomd C\\+\\+ consumer")

run_fails("kwomd's C\\+\\+ headers need C\\+\\+20"
  ${CMAKE_COMMAND} -S ${SOURCE_DIR}17 -B ${WORK_DIR}/build17 -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})

# pkg-config, from the compilers alone
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
  run(${PKG_CONFIG} --cflags --libs kwomd)
  separate_arguments(flags UNIX_COMMAND "${last_output}")
  run(${C_COMPILER} -std=c99 -Wall -Wextra -Werror ${SOURCE_DIR}/main.c -o ${WORK_DIR}/consumer_pc ${flags})
  expect_ok(${WORK_DIR}/consumer_pc "kwomd consumer")

  run(${PKG_CONFIG} --cflags --libs kwomd-runtime)
  separate_arguments(flags UNIX_COMMAND "${last_output}")
  run(${CXX_COMPILER} -std=c++20 -Wall -Wextra -Werror ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/cxx_consumer_pc ${flags})
  expect_ok(${WORK_DIR}/cxx_consumer_pc "kwomd C\\+\\+ consumer")
  run_fails("the kwomd headers need C\\+\\+20"
    ${CXX_COMPILER} -std=c++17 -fsyntax-only ${SOURCE_DIR}/main.cpp ${flags})
endif()
message(STATUS "consumers built and ran against ${PREFIX}")
