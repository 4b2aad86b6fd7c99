# One ctest test per Qt test function, as gtest_discover_tests gives one per gtest case.
#
#   kwomd_add_qt_tests(TARGET PREFIX prefix. TIMEOUT seconds ENVIRONMENT env...)
#
# After each link the program itself is asked for its functions (`-functions`, under the
# same environment its tests run in) and writes them to a list beside it; ctest reads the
# list when it loads the tests. So a function added to the source is a test at the next
# build, and no list kept by hand can fall behind the source.
set(_kwomd_list_qt_functions ${CMAKE_CURRENT_LIST_DIR}/list_qt_test_functions.cmake)

function(kwomd_add_qt_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;TIMEOUT" "ENVIRONMENT")
  set(functions ${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.txt)
  add_custom_command(
    TARGET ${target} POST_BUILD BYPRODUCTS ${functions}
    COMMAND ${CMAKE_COMMAND} -E env ${arg_ENVIRONMENT} ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
            -DOUTPUT=${functions} -P ${_kwomd_list_qt_functions}
    VERBATIM)
  # Read by ctest: until the program is built there is one failing test in its place.
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  file(GENERATE OUTPUT ${tests} CONTENT "\
if(NOT EXISTS [==[${functions}]==])
  add_test([==[${arg_PREFIX}NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
file(STRINGS [==[${functions}]==] _functions)
foreach(_function IN LISTS _functions)
  add_test(\"${arg_PREFIX}\${_function}\" [==[$<TARGET_FILE:${target}>]==] \${_function})
  set_tests_properties(\"${arg_PREFIX}\${_function}\" PROPERTIES
                       ENVIRONMENT [==[${arg_ENVIRONMENT}]==] TIMEOUT ${arg_TIMEOUT})
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${tests})
endfunction()
