# Compiler flags shared by every target of the project.
#
# Floating-point contraction is off and no fast-math or host-specific tuning is
# used: many expected values depend on the last bit of IEEE doubles.
#
# Our code builds clean under the warnings below; the libraries' headers (GMP,
# MPFR, PCRE2, ICU, GoogleTest, Google Benchmark) are system headers and are not
# warned about. VN_WERROR turns every warning into an error: `make test`, and
# with it CI, sets it.
add_compile_options(
  -Wall -Wextra -Wswitch-enum -Wno-missing-field-initializers
  -Wshadow -Wconversion -Wundef $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  -ffp-contract=off -fno-fast-math
)
# GCC 12 misreads libstdc++'s own inlined std::string copies when they are
# inlined at -O2 and above, as the Release build compiles (-O3), and warns
# about them: known false positives of GCC 12, which name no line of ours as
# the fault, so they are off there for that compiler. The test tree (-O1,
# every warning an error) keeps all four.
#   -Wrestrict        on char_traits copies whose source and destination it
#                     takes to overlap.
#   -Warray-bounds    on the memcpy that moves or concatenates a string longer
#                     than the 15 characters kept inside the string object
#                     ("forming offset [32, 53] is out of the bounds [0, 32]"):
#                     GCC follows the in-object branch that such a length
#                     never takes ("text" + std::to_string(n) + "text",
#                     push_back of a long literal, a moved temporary).
#   -Wstringop-overflow  on the same copies, with a length range it cannot
#                     bound ("specified bound between 9223372036854775810 and
#                     18446744073709551615"), a length no string can have.
#   -Wstringop-overread  on the same copies read from that in-object branch
#                     ("reading 53 bytes from a region of size 16").
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-restrict>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-array-bounds>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-stringop-overflow>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-stringop-overread>)
endif()
if(VN_WERROR)
  add_compile_options(-Werror)
endif()
if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
