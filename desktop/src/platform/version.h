// The program's version text, set by the build from the project version in
// CMakeLists.txt (the one place it is written), and what identifies the build
// itself: the commit it was made from and the binary's GNU build id, so that
// the addresses of a crash report can be read against the right binary.
#pragma once

#include <string>
#include <string_view>

namespace version {

inline constexpr std::string_view kText = VN_VERSION;

// The commit the build was made from: twelve hex digits, "+changes" after
// them when tracked files differed from it; "unknown" outside a checkout.
std::string_view commit();
// The running binary's GNU build id as lower-case hex digits; "none" when the
// binary carries none.
std::string build_id();
// "commit {commit}, build id {build id}".
std::string build_text();

}  // namespace version
