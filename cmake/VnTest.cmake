# vn_add_test_program(<program> <library> <source>... [LIBRARIES <lib>...])
#
# Links the test files of one library or layer into one GoogleTest program and
# registers each of its test cases with CTest under its own name, so a failure
# names its test and `ctest -R` picks single ones. Test files stay one per
# module; GoogleTest's filters run the tests of one module
# (`<program> --gtest_filter='Pyfrac*'`).
#
# One program per layer keeps the link count small: every test program links
# the static libraries with the sanitizers, and a program per test file made
# the link steps and the build folder dominate a clean `make test`.
#
# Options after the sources:
#   LIBRARIES   further libraries to link
#   INCLUDES    folders of the tests' shared headers
#   EMULATOR    a command the program runs under (xvfb-run for window tests)
#   PROPERTIES  CTest properties added to every test case of the program
function(vn_add_test_program program library)
  if(NOT VN_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBRARIES;INCLUDES;EMULATOR;PROPERTIES")
  # test_main.cpp starts the engine before the tests run, as every program does.
  add_executable(${program} ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${program} PRIVATE ${library} ${arg_LIBRARIES} GTest::gtest
                        Threads::Threads)
  target_include_directories(${program} PRIVATE ${arg_INCLUDES})
  # CTest starts the program once per test case; linked at a fixed address it
  # skips the load-time relocation of its large sanitizer tables, which cut
  # that start from about 0.8 s to 0.5 s.
  target_link_options(${program} PRIVATE -no-pie)
  if(arg_EMULATOR)
    set_property(TARGET ${program} PROPERTY CROSSCOMPILING_EMULATOR ${arg_EMULATOR})
  endif()
  gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 600 ${arg_PROPERTIES})
endfunction()

# vn_test_sources(<var> <dir>): the test files (`*_test.cpp`) directly in <dir>.
function(vn_test_sources var dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
