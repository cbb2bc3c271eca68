# Registers a GoogleTest executable with CTest as one test per test suite.
#
# Starting the executable once per test case cost more than the cases themselves (thousands of
# processes, each loading a large executable, for cases that run in milliseconds). A suite runs in
# one process, `ctest -R <suite>` picks it, and its output names every case that failed.
#
# The suites are listed when ctest runs (the executable's --gtest_list_tests), so a new test needs
# no reconfiguration, as with gtest_discover_tests' PRE_TEST mode. A suite whose cases were all
# skipped is reported as skipped: the test main returns ULVO_TEST_ALL_SKIPPED_EXIT_CODE then.
#
#   ulvo_add_test_suites(<target> [ENVIRONMENT <var=value>...] [ENVIRONMENT_MODIFICATION <op>...]
#                        [NAME_PREFIX <prefix> FILTER <pattern>...])
#
# With FILTER (GoogleTest's positive patterns), a second pass over the executable: only the cases
# the patterns select, one test per suite named <prefix><suite>, each pattern selecting at least one.

set(ULVO_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/UlvoTestSuitesList.cmake")
set(ULVO_TEST_ALL_SKIPPED_EXIT_CODE 77)

function(ulvo_add_test_suites target)
  cmake_parse_arguments(S "" "NAME_PREFIX" "ENVIRONMENT;ENVIRONMENT_MODIFICATION;FILTER" ${ARGN})
  if(S_FILTER AND NOT S_NAME_PREFIX)
    message(FATAL_ERROR "ulvo_add_test_suites(${target}): a FILTER needs a NAME_PREFIX")
  endif()
  string(MAKE_C_IDENTIFIER "${S_NAME_PREFIX}" pass)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}${pass}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}${pass}_suites.cmake")
  list(JOIN S_FILTER ":" filter)
  # Lists travel as one argument each, their items joined by a character no value contains.
  string(ASCII 31 separator)
  string(REPLACE ";" "${separator}" environment "${S_ENVIRONMENT}")
  string(REPLACE ";" "${separator}" modification "${S_ENVIRONMENT_MODIFICATION}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ulvo_suites_executable [==[$<TARGET_FILE:${target}>]==])
set(ulvo_suites_list [==[${list_file}]==])
if(NOT EXISTS \"\${ulvo_suites_executable}\")
  # Not built (a build of other targets only): one failing test says so, the others still run.
  add_test([==[${target}${pass}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
# Listed again for a new executable, or a new environment or filter (this file is rewritten then).
if(NOT EXISTS \"\${ulvo_suites_list}\" OR \"\${ulvo_suites_executable}\" IS_NEWER_THAN \"\${ulvo_suites_list}\"
   OR [==[${include_file}]==] IS_NEWER_THAN \"\${ulvo_suites_list}\")
  include([==[${ULVO_TEST_SUITES_SCRIPT}]==])
  ulvo_write_test_suites(\"\${ulvo_suites_executable}\" \"\${ulvo_suites_list}\" [==[${CMAKE_CURRENT_BINARY_DIR}]==]
    [==[${environment}]==] [==[${modification}]==] ${ULVO_TEST_ALL_SKIPPED_EXIT_CODE}
    [==[${S_NAME_PREFIX}]==] [==[${filter}]==])
endif()
include(\"\${ulvo_suites_list}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
