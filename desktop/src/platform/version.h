// The program's version text, set by the build from the project version in
// CMakeLists.txt (the one place it is written).
#pragma once

#include <string_view>

namespace version {

inline constexpr std::string_view kText = VN_VERSION;

}  // namespace version
