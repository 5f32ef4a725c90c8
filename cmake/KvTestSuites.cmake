# kv_test_suites(<target>)
#
# Adds one CTest test for each test suite of the GoogleTest program <target>,
# named <target>.<Suite> and running the suite's tests in one process. A test
# process a suite rather than one a test: starting a program (and, in the
# sanitizer build, its shadow memory and leak check) costs more than most of
# its tests, and the suites still run side by side. gtest's own output names
# the failing test. The suites are listed when CTest starts, so a program built
# anew brings its new suites with it.
set(KV_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test_suites.cmake)

function(kv_test_suites target)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(kv_program [==[$<TARGET_FILE:${target}>]==])
set(kv_name [==[${target}]==])
set(kv_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(kv_suites_file [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
include([==[${KV_TEST_SUITES_SCRIPT}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
