# vn_add_tests(<library> <dir>): one GoogleTest executable per <module>_test.cpp
# in <dir>, linked with <library>, each test case registered with CTest.
function(vn_add_tests library dir)
  if(NOT VN_TESTS)
    return()
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS test_sources)
    get_filename_component(name ${src} NAME_WE)
    set(exe ${library}_${name})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${library} GTest::gtest GTest::gtest_main
                          Threads::Threads)
    target_include_directories(${exe} PRIVATE ${dir})
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                         PROPERTIES TIMEOUT 600)
  endforeach()
endfunction()
