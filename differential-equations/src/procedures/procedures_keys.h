// The capability keys as names: `keys::bernoulli_equation` is the text
// "bernoulli_equation". Code that names a capability (a figure table, a
// figure that solves a neighbouring capability) reads the key from here, so
// that each key is written once, in procedures/procedures_capabilities.inc,
// and a misspelt key fails to build.
#pragma once

#include <string_view>

namespace procedures::keys {

#define VN_CAPABILITY(key, inputs, runner) inline constexpr std::string_view key = #key;
#include "procedures/procedures_capabilities.inc"

}  // namespace procedures::keys
