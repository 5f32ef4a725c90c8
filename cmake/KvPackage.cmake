# kv_package(<name> [PROGRAM <binary>] [DEPS <targets>...] [PRIVATE_DEPS <targets>...]
#            [TEST_DEPS <targets>...] [TEST_SHARDS <count>])
#
# One package of the tree: include/ holds its public headers, src/ its sources
# (sub-folders too) and tests/ its GoogleTest files, which become one test
# program <name>-tests. A package without sources is an interface target.
# With PROGRAM, src/main.cpp is left out of the library and builds <binary>.
# TEST_SHARDS splits the test program's run into processes run side by side
# (one by default; see KvTestShards.cmake).
#
# Test code is compiled the same in every build: unoptimised, without the
# build type's flags or the sanitizers (KV_TEST_OPTIONS). The release and the
# sanitizer build then share its objects through the compiler cache, and each
# build's test programs check that build's libraries.
set(KV_TEST_OPTIONS -O0)

function(kv_package name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;TEST_SHARDS" "DEPS;PRIVATE_DEPS;TEST_DEPS")
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  if(arg_PROGRAM)
    list(REMOVE_ITEM sources ${dir}/src/main.cpp)
  endif()

  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/src)
    target_link_libraries(${name} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${KV_PRODUCT_OPTIONS})
    # Sources share one compiler run per batch, as the tests do below: the
    # tree's, the standard library's and fmt's headers are parsed once a batch.
    # File-local names (anonymous namespaces, statics) must be unique to the
    # package; a file that cannot share sets SKIP_UNITY_BUILD_INCLUSION.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir}/include)
    target_link_libraries(${name} INTERFACE ${arg_DEPS})
  endif()

  if(arg_PROGRAM)
    add_executable(${arg_PROGRAM} ${dir}/src/main.cpp)
    target_link_libraries(${arg_PROGRAM} PRIVATE ${name} ${arg_PRIVATE_DEPS})
    target_compile_options(${arg_PROGRAM} PRIVATE ${KV_PRODUCT_OPTIONS})
  endif()

  if(KV_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tests)
      add_executable(${name}-tests ${tests})
      # Test files share one compiler run per batch too: gtest's and the tree's
      # headers are then parsed and instantiated once a batch, not once a file.
      # Unoptimised, test code costs more to parse than to compile, hence
      # larger batches than the libraries'.
      set_target_properties(${name}-tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
      target_compile_options(${name}-tests PRIVATE ${KV_TEST_OPTIONS})
      target_include_directories(${name}-tests PRIVATE ${dir}/src ${dir}/tests)
      target_link_libraries(${name}-tests PRIVATE ${name} kv-testsupport ${arg_TEST_DEPS}
                            GTest::gmock GTest::gtest_main)
      if(NOT arg_TEST_SHARDS)
        set(arg_TEST_SHARDS 1)
      endif()
      kv_test_shards(${name}-tests ${arg_TEST_SHARDS})
    endif()
  endif()
endfunction()
