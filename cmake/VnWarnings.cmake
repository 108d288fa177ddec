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
# GCC 12 warns -Wrestrict on libstdc++'s own inlined char_traits copies when
# std::string operations are inlined at -O2 and above, as the Release build
# compiles (a false positive of GCC 12 only; the warning names no line of
# ours), so it is off there for that compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:Release>>:-Wno-restrict>)
endif()
if(VN_WERROR)
  add_compile_options(-Werror)
endif()
if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
