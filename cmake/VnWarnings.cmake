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
if(VN_WERROR)
  add_compile_options(-Werror)
endif()
if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
