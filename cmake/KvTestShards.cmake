# kv_test_shards(<target> <count>)
#
# Runs the GoogleTest program <target> as <count> CTest tests named
# <target>.<n>of<count>, each running every <count>-th test of the program in
# one process (GoogleTest's own sharding). Starting a test process (the
# graphics driver, and in the sanitizer build the shadow memory and the leak
# check) costs more than most tests, so a process runs many; a package with
# slow tests asks for more shards to run side by side, and its shards start
# first (CTest's COST) where CTest has no times of its own yet, as in a fresh
# build: the long ones then do not end the run alone. gtest's output names
# the failing test.
function(kv_test_shards target count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${target}.${number}of${count})
    add_test(NAME ${test} COMMAND ${target})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}" COST ${count})
  endforeach()
endfunction()
