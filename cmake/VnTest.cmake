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
#   LOCKED      a GoogleTest filter and a resource name: the cases the filter
#               picks hold that CTest resource lock (they run one at a time
#               with every other test that holds it); the rest run freely
function(vn_add_test_program program library)
  if(NOT VN_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBRARIES;INCLUDES;EMULATOR;PROPERTIES;LOCKED")
  # test_main.cpp starts the engine before the tests run, as every program does.
  add_executable(${program} ${CMAKE_SOURCE_DIR}/cmake/test_main.cpp ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${program} PRIVATE ${library} ${arg_LIBRARIES} GTest::gtest
                        Threads::Threads)
  target_include_directories(${program} PRIVATE ${arg_INCLUDES})
  # The tests' own files are compiled without optimisation in the sanitizer
  # tree: the code under test keeps its -O1, but a test body (hundreds of
  # assertion macros, each a chain of temporaries) costs the optimiser far
  # more than it ever runs, and the test files were over half of the build.
  # The test files keep AddressSanitizer but not UndefinedBehaviorSanitizer:
  # at -O0 its checks (a null and an alignment check on every reference a
  # test body binds, a record of data per check) made a test file compile
  # about 40 % longer, and their data, which every test process registers at
  # its start and scans for leaks at its exit, was over twice the libraries'.
  # The code under test keeps both sanitizers.
  if(VN_SANITIZE)
    target_compile_options(${program} PRIVATE -O0 -fno-sanitize=undefined)
  endif()
  # Under VN_UNITY the test files compile in batches of eight (VN_UNITY_BATCH), as
  # the libraries do (cmake/VnLibrary.cmake): at -O0 most of a test file's compile
  # is the inline code of GoogleTest, the standard library and our headers
  # that every file instantiates again, and a batch does it once (about 60 %
  # off the test files' compile).
  #
  # Each test file keeps its helpers in `namespace { namespace VN_FILE_ID {`:
  # in a batch, VN_FILE_ID is a name of its own for every file (CMake's unique
  # id), so the helpers, using-declarations and using-directives of one test
  # file never meet another's (the files' anonymous namespaces are one in a
  # batch); compiled alone it is a fixed name.
  if(VN_UNITY)
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON
                                                UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH}
                                                UNITY_BUILD_UNIQUE_ID VN_FILE_ID)
  else()
    target_compile_definitions(${program} PRIVATE VN_FILE_ID=this_file)
  endif()
  # CTest starts the program once per test case; linked at a fixed address it
  # skips the load-time relocation of its large sanitizer tables, which cut
  # that start from about 0.8 s to 0.5 s.
  target_link_options(${program} PRIVATE -no-pie)
  if(arg_EMULATOR)
    set_property(TARGET ${program} PROPERTY CROSSCOMPILING_EMULATOR ${arg_EMULATOR})
  endif()
  set(discover DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
               DISCOVERY_TIMEOUT 120)
  if(arg_LOCKED)
    list(GET arg_LOCKED 0 filter)
    list(GET arg_LOCKED 1 lock)
    gtest_discover_tests(${program} ${discover} TEST_FILTER "-${filter}"
                         PROPERTIES TIMEOUT 600 ${arg_PROPERTIES})
    gtest_discover_tests(${program} ${discover} TEST_FILTER "${filter}"
                         PROPERTIES TIMEOUT 600 RESOURCE_LOCK ${lock} ${arg_PROPERTIES})
  else()
    gtest_discover_tests(${program} ${discover} PROPERTIES TIMEOUT 600 ${arg_PROPERTIES})
  endif()
endfunction()

# vn_test_sources(<var> <dir>): the test files (`*_test.cpp`) directly in <dir>.
function(vn_test_sources var dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
