// The Vulkan loader, opened at run time: the program does not link libvulkan,
// so a machine without it still starts (on an OpenGL renderer). This module
// opens "libvulkan.so.1" once and defines the vk* entry points that the
// window's Vulkan renderer and the toolkit's Vulkan back end call, each
// forwarding to the loader's function of the same name.
#pragma once

#include <string>

#include "base/result.h"

namespace vulkan_loader {

// Opens the Vulkan loader ("libvulkan.so.1", else "libvulkan.so") and looks up
// every entry point the window uses; later calls give the first call's
// outcome. Errors: "the Vulkan loader could not be opened: {}" with the
// system's text, "the Vulkan loader has no {}" with the missing function.
// No vk* function may be called before this has succeeded.
vn::Result<vn::Unit, std::string> load();

}  // namespace vulkan_loader
