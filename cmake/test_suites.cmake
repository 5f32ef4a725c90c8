# Included by CTest (see KvTestSuites.cmake) with kv_program, kv_name,
# kv_directory and kv_suites_file set: lists the program's test suites when
# the program (or this script) is newer than the last list, then adds one test
# a suite.
if(NOT EXISTS "${kv_program}")
  # Not built: a test that fails and says so.
  add_test("${kv_name}_NOT_BUILT" "${kv_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${kv_suites_file}" OR "${kv_program}" IS_NEWER_THAN "${kv_suites_file}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${kv_suites_file}")
  execute_process(
    COMMAND "${kv_program}" --gtest_list_tests
    WORKING_DIRECTORY "${kv_directory}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${kv_program} --gtest_list_tests failed (${result}):\n${listing}")
  endif()
  # A suite's line is its name, a dot and maybe a comment on its type
  # parameter; its tests' lines are indented.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #]+)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${kv_name}.${suite}]==] [==[${kv_program}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${kv_name}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${kv_directory}]==])\n")
    endif()
  endforeach()
  file(WRITE "${kv_suites_file}" "${script}")
endif()
include("${kv_suites_file}")
