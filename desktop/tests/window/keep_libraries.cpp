// In the window tests no shared library is ever unloaded: the system's
// graphics libraries (the Vulkan driver, the OpenGL driver) keep memory
// until the process ends, and a leak report can only name the library that
// made an allocation while that library is still mapped. The suppressions
// in lsan.supp name those libraries.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
