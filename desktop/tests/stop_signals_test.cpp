// SIGINT and SIGTERM as stop requests: counted, the first one named, the
// wake function called on the watcher thread, and the process not ended.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
namespace VN_FILE_ID {

TEST(StopSignals, CountedNamedAndWoken) {
    stop_signals::forget();
    std::atomic<int> woken{0};
    stop_signals::on_signal([&woken] { ++woken; });
    stop_signals::install(false);
    EXPECT_EQ(stop_signals::received(), 0u);
    EXPECT_EQ(stop_signals::first(), 0);
    // raise() runs the handler before it returns: the process lives on.
    EXPECT_EQ(stop_signals::first_at(), std::nullopt);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(::raise(SIGTERM), 0);
    const auto between = std::chrono::steady_clock::now();
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_EQ(stop_signals::received(), 2u);
    EXPECT_EQ(stop_signals::first(), SIGTERM);
    // The moment of the first signal, not of the second.
    ASSERT_TRUE(stop_signals::first_at().has_value());
    EXPECT_GE(*stop_signals::first_at(), before);
    EXPECT_LE(*stop_signals::first_at(), between);
    // The watcher thread wakes soon; a minute bounds one that never does.
    for (int i = 0; i < 6000 && woken.load() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(woken.load(), 1);

    stop_signals::on_signal(nullptr);
    stop_signals::restore_defaults();
    stop_signals::forget();
    EXPECT_EQ(stop_signals::received(), 0u);
    EXPECT_EQ(stop_signals::first(), 0);
    EXPECT_EQ(stop_signals::first_at(), std::nullopt);
}

TEST(StopSignals, Names) {
    struct Case {
        int sig;
        const char* name;
    };
    constexpr Case kCases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "signal 1"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stop_signals::name(c.sig), c.name);
    }
}

TEST(StopSignals, ASecondSignalEndsTheProcessWhenAskedTo) {
    // In a child process: the first SIGTERM is counted, the second ends it as
    // SIGTERM would without a handler.
    EXPECT_EXIT(
        {
            stop_signals::forget();
            stop_signals::install(true);
            ::raise(SIGTERM);
            if (stop_signals::received() != 1) std::_Exit(3);
            ::raise(SIGTERM);
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace VN_FILE_ID
}  // namespace
