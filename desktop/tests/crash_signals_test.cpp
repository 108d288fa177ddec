// The crash log of a fatal signal: the report's text before its stack, as
// the handler writes it into its fixed buffer, and the signals' names. The
// handler itself is run by the window tests (VELNOR_CRASH_TEST=segv).
#include "platform/crash_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {
namespace VN_FILE_ID {

TEST(CrashSignals, ReportHead) {
    struct Case {
        const char* renderer;
        const char* capability;
        const char* thread;
        const char* want_renderer;
        const char* want_capability;
    };
    constexpr Case kCases[] = {
        {"vulkan", "differential_equations/radiometric_age", "main", "vulkan",
         "differential_equations/radiometric_age"},
        // Nothing named yet: the panic report's "none yet" and no capability.
        {"", "", "unnamed", "none yet", "none"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.renderer);
        crash_signals::detail::Report r;
        r.program_line = "VELNOR Differential Equations 1.5.0 (linux x86_64)";
        r.renderer = c.renderer;
        r.capability = c.capability;
        r.signal = "SIGSEGV";
        r.thread = c.thread;
        r.seconds = 1709251199;  // 2024-02-29 23:59:59 UTC
        char out[1024];
        const std::size_t n = crash_signals::detail::format_report_head(r, out, sizeof out);
        EXPECT_EQ(std::string(out, n),
                  std::string("VELNOR Differential Equations 1.5.0 (linux x86_64)\nrenderer: ") +
                      c.want_renderer +
                      "\ntime: 2024-02-29 23:59:59 UTC\nkind: signal\nsignal: SIGSEGV\nthread: " +
                      c.thread + "\ncapability: " + c.want_capability + "\n\nbacktrace:\n");
    }
}

// A buffer too small for the report takes what fits and nothing beyond it.
TEST(CrashSignals, ReportHeadIsCutToItsBuffer) {
    crash_signals::detail::Report r;
    r.program_line = "VELNOR Differential Equations 1.5.0 (linux x86_64)";
    r.signal = "SIGBUS";
    r.thread = "main";
    char out[32];
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(crash_signals::detail::format_report_head(r, out, 20), 20u);
    EXPECT_EQ(std::string(out, 20), "VELNOR Differential ");
    EXPECT_EQ(out[20], '#');
}

TEST(CrashSignals, SignalNames) {
    struct Case {
        int signal;
        const char* name;
    };
    const Case cases[] = {{SIGSEGV, "SIGSEGV"},
                          {SIGBUS, "SIGBUS"},
                          {SIGILL, "SIGILL"},
                          {SIGFPE, "SIGFPE"},
                          {SIGABRT, "SIGABRT"},
                          {SIGTERM, ""},
                          {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        EXPECT_EQ(crash_signals::signal_name(c.signal), c.name);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
