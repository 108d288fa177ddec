# Compiler flags shared by every target of the project.
#
# Floating-point contraction is off and no fast-math or host-specific tuning is
# used: many expected values depend on the last bit of IEEE doubles.
add_compile_options(
  -Wall -Wextra -Wswitch-enum -Wno-missing-field-initializers
  -ffp-contract=off -fno-fast-math
)
if(VN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VN_STRESS)
  add_compile_definitions(VN_STRESS=1)
endif()
