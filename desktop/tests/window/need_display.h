// NEED_DISPLAY(): skips the calling test, with the way to run it, when no X
// display is set. The window tests run under with_display.sh, which makes one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define NEED_DISPLAY()                                                                         \
    do {                                                                                       \
        const char* vn_display = std::getenv("DISPLAY");                                       \
        if (!vn_display || !*vn_display)                                                       \
            GTEST_SKIP() << "no X display could be made: run the window tests under xvfb-run " \
                            "-a (package xvfb)";                                               \
    } while (0)
