# Helpers shared by the module folders.

# brisomel_program(NAME DEST sources...): an executable placed in the installation folder.
# DEST is "." for mq itself or "exe" for the tools it starts.
function(brisomel_program name dest)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DIST_DIR}/${dest})
endfunction()

# brisomel_test(NAME sources... LIBS libs...): a GoogleTest binary registered with CTest.
# Each binary sees DIST (the installation folder), SOURCE_DIR and BUILD_DIR in its
# environment (tests/support/test_env.cpp), so whole-program tests can find the programs.
function(brisomel_test name)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brisomel_test_env
                        GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set(labels unit ${T_LABELS})
  gtest_discover_tests(${name} TEST_PREFIX "${name}."
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# brisomel_script_test(NAME COMMAND...): a whole-program test (python, shell) run by CTest.
function(brisomel_script_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_UNPARSED_ARGUMENTS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "DIST=${DIST_DIR};SOURCE_DIR=${CMAKE_SOURCE_DIR};BUILD_DIR=${CMAKE_BINARY_DIR}"
    LABELS "integration;${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()

# brisomel_demo_test(NAME TEST sources... LIBS libs...): a GoogleTest binary that runs the
# agent against the demo site with the real fetch tool and compiler, registered as one
# whole-program test TEST (labelled integration, so the sanitizer pass leaves it out).
function(brisomel_demo_test name test)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} brisomel_test_env GTest::gtest
                        GTest::gtest_main Threads::Threads)
  brisomel_script_test(${test} $<TARGET_FILE:${name}> TIMEOUT 300)
  add_dependencies(${name} pgf sxc data_def data_def_dictionary charset_tables)
endfunction()

# Linked as an object library so that its static initializer is never dropped.
function(brisomel_test_support)
  if(NOT TARGET brisomel_test_env)
    add_library(brisomel_test_env OBJECT ${CMAKE_SOURCE_DIR}/tests/support/test_env.cpp)
    target_compile_definitions(brisomel_test_env PRIVATE
      BRISOMEL_DIST_DIR="${DIST_DIR}" BRISOMEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      BRISOMEL_BUILD_DIR="${CMAKE_BINARY_DIR}")
  endif()
endfunction()
brisomel_test_support()

# brisomel_fuzz(NAME SOURCES... LIBS libs... RUN script [TIMEOUT s]): a libFuzzer target
# (built only with BRISOMEL_FUZZ and clang) and its short run as a test. The run script
# builds the target through tests/support/fuzz_build.sh and exits 77 to skip.
function(brisomel_fuzz name)
  cmake_parse_arguments(F "" "RUN;TIMEOUT" "LIBS" ${ARGN})
  if(BRISOMEL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name} ${F_UNPARSED_ARGUMENTS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
  endif()
  if(BRISOMEL_FUZZ OR BRISOMEL_SANITIZE OR BRISOMEL_TSAN)
    return()  # the runs belong to the normal build; they build their own clang tree
  endif()
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT 600)
  endif()
  brisomel_script_test(${name}_run bash ${F_RUN} TIMEOUT ${F_TIMEOUT})
  set_tests_properties(${name}_run PROPERTIES SKIP_RETURN_CODE 77 LABELS "integration;fuzz")
endfunction()
