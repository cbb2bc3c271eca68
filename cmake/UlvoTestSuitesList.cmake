# Run by ctest (through the file ulvo_add_test_suites generates): lists the suites of a GoogleTest
# executable and writes one add_test per suite to `output`.

function(ulvo_write_test_suites executable output working_directory environment modification skipped_exit_code)
  if(NOT EXISTS "${executable}")
    message(FATAL_ERROR "Test executable ${executable} does not exist: build it first (scripts/build).")
  endif()
  execute_process(COMMAND "${executable}" --gtest_list_tests
    WORKING_DIRECTORY "${working_directory}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    # No list file is written, so the next ctest run tries again.
    message(FATAL_ERROR "Listing the tests of ${executable} failed (${result}):\n${listing}\n${listing_errors}")
  endif()

  string(ASCII 31 separator)
  string(REPLACE "${separator}" ";" environment "${environment}")
  string(REPLACE "${separator}" ";" modification "${modification}")
  set(script "")
  set(suite_count 0)
  # Parameter values printed after the case names may hold ';', '\', '[' or ']', which would join or
  # split lines in a CMake list; suite names hold none of them.
  string(REPLACE "\\" "/" listing "${listing}")
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "[" "<" listing "${listing}")
  string(REPLACE "]" ">" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite line has no indentation and ends with '.', possibly followed by a "# TypeParam"
    # comment; case lines are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "[^-A-Za-z0-9_/.]")
        message(FATAL_ERROR "Unexpected test suite name '${suite}' in ${executable}")
      endif()
      string(APPEND script "add_test([==[${suite}]==] [==[${executable}]==] [==[--gtest_filter=${suite}.*]==])\n")
      string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${working_directory}]==]"
        " SKIP_RETURN_CODE ${skipped_exit_code}")
      if(environment)
        string(APPEND script " ENVIRONMENT [==[${environment}]==]")
      endif()
      if(modification)
        string(APPEND script " ENVIRONMENT_MODIFICATION [==[${modification}]==]")
      endif()
      string(APPEND script ")\n")
      math(EXPR suite_count "${suite_count} + 1")
    endif()
  endforeach()
  if(suite_count EQUAL 0)
    message(FATAL_ERROR "${executable} lists no test suite:\n${listing}")
  endif()
  file(WRITE "${output}" "${script}")
endfunction()
