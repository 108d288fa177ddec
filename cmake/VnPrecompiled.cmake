# vn_precompile_std(<target>): compiles the standard headers that most of the
# target's files include once, as a precompiled header that every C++ file of
# the target starts from.
#
# Over four fifths of what a library file parses is the standard library;
# reading it precompiled took 10-20 % off each library file's compile in the
# sanitizer tree. Every build type uses the same list, so a file that forgets
# one of these includes compiles (or not) the same way in all of them. The
# test programs do without: their files spend their time generating code for
# the assertions, and gained nothing measurable from it.
set(VN_PRECOMPILED_STD
    <algorithm> <array> <charconv> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
    <cstring> <functional> <limits> <memory> <optional> <span> <string> <string_view>
    <utility> <variant> <vector>)

function(vn_precompile_std target)
  target_precompile_headers(${target} PRIVATE ${VN_PRECOMPILED_STD})
endfunction()
