// The Khronos validation layer over every Vulkan instance that a window test
// makes (Debian's vulkan-validationlayers): it checks each Vulkan call of the
// renderer and of the toolkit's back end, which the sanitizers cannot see
// into, and writes every error into a file of this test process. A test
// program that links this file fails when any error was written.
#pragma once

#include <string>
#include <vector>

namespace vulkan_validation {

// Whether the layer is on for this process (it is installed); the reason
// when it is not.
bool active(std::string* why = nullptr);

// The errors the layer has written since the last call (each the first line
// of its message); empty when it is not active.
std::vector<std::string> new_errors();

}  // namespace vulkan_validation
