# vn_library_compile(<target>): how a library's own files are compiled.
#
# The standard headers that most of the library's files include are compiled
# once, as a precompiled header that every C++ file of the library starts
# from. Over four fifths of what a library file parses is the standard
# library; reading it precompiled took 10-20 % off each library file's
# compile in the sanitizer tree. Every build type uses the same list, so a
# file that forgets one of these includes compiles (or not) the same way in
# all of them. The test programs do without: their files spend their time
# generating code for the assertions, and gained nothing measurable from it.
#
# With VN_UNITY (make test sets it) the library's files are also compiled in
# batches of eight (VN_UNITY_BATCH), each batch one translation unit: the
# templates a batch shares are instantiated and optimised once instead of
# once a file, which took about 40 % off the libraries' compile in the
# sanitizer tree. A batch
# puts files' internal names side by side, so two files may not give one
# name to different internal things; the build without VN_UNITY (make run,
# a developer's tree) still compiles every file alone, so each stays
# self-contained.
set(VN_PRECOMPILED_STD
    <algorithm> <array> <charconv> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <limits> <memory> <optional> <span> <string> <string_view>
    <utility> <variant> <vector>)

option(VN_UNITY "Compile each library's files in batches (make test sets it)" OFF)
# The batch size is a setting so that a build with other batches (3, 5) can
# show that no two files of one target depend on being kept apart.
set(VN_UNITY_BATCH 8 CACHE STRING "Files per batch under VN_UNITY")

function(vn_library_compile target)
  target_precompile_headers(${target} PRIVATE ${VN_PRECOMPILED_STD})
  if(VN_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH})
  endif()
endfunction()
