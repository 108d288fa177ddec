// Threads with chosen stacks and names, panics and their hook, channels,
// run-once cells and the poisoning lock.
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;

// Records what the panic hook is told while a test runs, and puts the
// previous hook back afterwards.
class HookRecorder {
  public:
    // The previous hook is taken before the new one is set, so the destructor can put it back. The
    // lambda captures this, so a recorder must stay where it was built and outlive the threads
    // that may panic. The hook runs on the panicking thread, which is why asking for the current
    // name there gives that thread's name.
    HookRecorder() {
        previous_ = panic::take_hook();
        panic::set_hook([this](const panic::Info& i) {
            // Several threads can panic at the same time, as in the scope test, so appending needs
            // the lock.
            std::lock_guard lk(m_);
            seen_.push_back({i, threads::current_name_or_unnamed()});
        });
    }
    ~HookRecorder() { panic::set_hook(std::move(previous_)); }
    struct Seen {
        panic::Info info;
        std::string thread;
    };
    // Returns a copy made under the lock, so a test can index the entries while other threads may
    // still append.
    std::vector<Seen> seen() {
        std::lock_guard lk(m_);
        return seen_;
    }

  private:
    panic::Hook previous_;
    std::mutex m_;
    std::vector<Seen> seen_;
};

// Reads the stack size the running thread really has, not the one that was requested.
// pthread_getattr_np fills the attribute object with allocated data, so it has to be destroyed
// afterwards.
std::size_t own_stack_size() {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
    return size;
}

TEST(Threads, StackSizeAndNames) {
    std::size_t stack = 0;
    std::optional<std::string> name;
    char sys_name[32] = {};
    auto h = threads::spawn(
        [&] {
            stack = own_stack_size();
            name = threads::current_name();
            pthread_getname_np(pthread_self(), sys_name, sizeof sys_name);
        },
        {.name = "a-rather-long-thread-name", .stack_size = threads::kWorkerStack});
    ASSERT_TRUE(h.ok());
    // The thread writes to this test's locals by reference; they may be read only after the join.
    EXPECT_TRUE(h.value().join());
    // 64 MiB, that is 64 * 1024 * 1024. The check is a lower bound because the system may give
    // more than was asked for.
    EXPECT_GE(stack, std::size_t{67108864});
    EXPECT_EQ(name, "a-rather-long-thread-name");
    EXPECT_STREQ(sys_name, "a-rather-long-t");  // the system keeps 15 bytes

    // Starts with a value, so finding nullopt later proves that the thread stored it.
    std::optional<std::string> unnamed = "x";
    std::string shown;
    auto u = threads::spawn([&] {
        unnamed = threads::current_name();
        shown = threads::current_name_or_unnamed();
    });
    ASSERT_TRUE(u.ok());
    EXPECT_TRUE(u.value().join());
    EXPECT_EQ(unnamed, std::nullopt);
    EXPECT_EQ(shown, "unnamed");
    EXPECT_EQ(threads::current_name(), "main");
}

TEST(Threads, ImpossibleStackIsAnError) {
    // One byte is below the smallest stack pthreads accepts, so the refusal is EINVAL, whose
    // system text ends the message.
    auto h = threads::spawn([] {}, {.stack_size = std::size_t{1}});
    ASSERT_FALSE(h.ok());
    EXPECT_EQ(h.error(), "could not start a thread: Invalid argument");
}

TEST(Threads, PanicsReachTheHookAndEndOnlyTheirThread) {
    HookRecorder rec;
    struct Case {
        const char* what;
        std::function<void()> body;
        std::optional<std::string> message;
        bool raised_here;  // location is the panic call in this file
    };
    // Must stay exactly two lines above the row that calls panic::raise, since that row's own line
    // is the expected location. Inserting anything between them breaks the check.
    const int panic_line = __LINE__ + 2;
    const Case cases[] = {
        {"panic", [] { panic::raise("broken table"); }, "broken table", true},
        {"runtime_error", [] { throw std::runtime_error("bad state"); }, "bad state", false},
        {"no text", [] { throw 42; }, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder keeps entries across the cases, so each case checks that exactly one was
        // added to the earlier count.
        std::size_t before = rec.seen().size();
        auto h = threads::spawn(c.body, {.name = "worker"});
        ASSERT_TRUE(h.ok());
        EXPECT_FALSE(h.value().join());
        auto seen = rec.seen();
        ASSERT_EQ(seen.size(), before + 1);
        EXPECT_EQ(seen.back().info.message, c.message);
        EXPECT_EQ(seen.back().thread, "worker");
        if (c.raised_here) {
            EXPECT_NE(seen.back().info.file.find("threads_test.cpp"), std::string::npos);
            EXPECT_EQ(seen.back().info.line, unsigned(panic_line));
        } else {
            // An ordinary exception does not carry the place of its throw, so the reported file is
            // threads.cpp, not this one.
            EXPECT_NE(seen.back().info.file.find("threads.cpp"), std::string::npos);
        }
    }
}

TEST(Threads, CatchPanicGivesValueOrMessage) {
    HookRecorder rec;
    auto ok = threads::catch_panic([] { return 7; });
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.value(), 7);
    // The return type is spelled out because the body never returns a value; it would otherwise be
    // deduced as void.
    auto bad = threads::catch_panic([]() -> int { panic::raise("no such key"); });
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "no such key");
    // A double is no std::exception and has no text: the caller gets a placeholder, while the hook
    // sees an empty message.
    auto foreign = threads::catch_panic([] { throw 1.5; });
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error(), "(no message)");
    // The hook ran once per panic, on the catching thread (here: main).
    auto seen = rec.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].thread, "main");
    EXPECT_EQ(seen[1].info.message, std::nullopt);
}

TEST(Threads, TakeHookRestoresTheDefault) {
    panic::Hook saved = panic::take_hook();
    int calls = 0;
    panic::set_hook([&](const panic::Info&) { ++calls; });
    // Taking the hook does two things: it hands over the counting hook and leaves the default one
    // installed.
    panic::Hook mine = panic::take_hook();
    // The default hook is back: it prints to standard error.
    testing::internal::CaptureStderr();
    auto r = threads::catch_panic([] { panic::raise("shown"); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(calls, 0);
    // rfind with position 0 matches only at the start of the text. The panic's location, which
    // follows the prefix, is left unchecked.
    EXPECT_EQ(err.rfind("thread 'main' panicked at ", 0), 0u) << err;
    EXPECT_NE(err.find(":\nshown\n"), std::string::npos) << err;
    // Calling the taken hook by hand shows it is the counting one: calls goes from 0 to 1.
    mine(panic::Info{});
    EXPECT_EQ(calls, 1);
    panic::set_hook(std::move(saved));
}

TEST(ThreadsDeathTest, UncaughtExceptionGoesThroughTheHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the handler and hook set there need no restoring
    // here. The exception leaves a noexcept lambda, which makes the runtime call std::terminate,
    // and the installed handler passes the message on to the hook.
    EXPECT_DEATH(
        {
            threads::install_terminate_handler();
            panic::set_hook([](const panic::Info& i) {
                std::fprintf(stderr, "HOOK[%s]\n", i.message.value_or("none").c_str());
            });
            void (*thrower)() = [] { throw std::runtime_error("escaped"); };
            auto escape = [thrower]() noexcept { thrower(); };
            escape();
        },
        "HOOK\\[escaped\\]");
}

TEST(ThreadsDeathTest, PanicInsideTheHookAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hook itself panics while "first" is being reported. The process ends with the second
    // message instead of calling the hook again without end.
    EXPECT_DEATH(
        {
            panic::set_hook([](const panic::Info&) { panic::raise("again"); });
            (void)threads::catch_panic([] { panic::raise("first"); });
        },
        "panicked while processing a panic: again");
}

TEST(Threads, ScopeJoinsAndCountsPanics) {
    HookRecorder rec;
    std::atomic<int> done{0};
    {
        threads::Scope scope({.stack_size = threads::kWorkerStack});
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(scope
                            .spawn([&, i] {
                                // Of the items 0 to 5, 0 and 3 panic before reaching the
                                // increment, which gives two panics and a count of four.
                                if (i % 3 == 0) panic::raise("item failed");
                                ++done;
                            })
                            .ok());
        }
        EXPECT_EQ(scope.join_all(), 2u);
        EXPECT_EQ(done.load(), 4);
    }
    EXPECT_EQ(rec.seen().size(), 2u);
}

TEST(Channel, ManyProducersKeepTheirOrder) {
    auto [tx, rx] = threads::channel<std::pair<int, int>>();
    constexpr int kProducers = 4, kEach = 2000;
    std::vector<threads::JoinHandle> hs;
    for (int p = 0; p < kProducers; ++p) {
        auto h = threads::spawn([tx = tx, p] {
            for (int i = 0; i < kEach; ++i) EXPECT_TRUE(tx.send({p, i}));
        });
        ASSERT_TRUE(h.ok());
        hs.push_back(std::move(h).value());
    }
    { auto drop = std::move(tx); }  // only the producers' clones remain
    // next[p] is the number expected from producer p. Producers may interleave freely, but each
    // one's own values must arrive in order: after {2, 0}, next[2] is 1, so {2, 2} may not come
    // before {2, 1}.
    std::vector<int> next(kProducers, 0);
    int total = 0;
    // Ends only when recv reports a disconnect, which needs the queue drained and every sender
    // gone. A sender still held here would leave this loop waiting for ever.
    for (;;) {
        auto r = rx.recv();
        if (!r.ok()) {
            EXPECT_EQ(r.error(), threads::RecvError::Disconnected);
            break;
        }
        auto [p, i] = r.value();
        EXPECT_EQ(i, next[p]);
        next[p] = i + 1;
        ++total;
    }
    for (auto& h : hs) EXPECT_TRUE(h.join());
    EXPECT_EQ(total, kProducers * kEach);
}

TEST(Channel, EmptyTimeoutDisconnectedAndDroppedReceiver) {
    auto [tx, rx] = threads::channel<std::string>();
    auto e = rx.try_recv();
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(e.error(), threads::RecvError::Empty);
    // tx is still alive, so an empty queue ends in a timeout, not a disconnect.
    auto t = rx.recv_timeout(20ms);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error(), threads::RecvError::Timeout);

    // A value sent from another thread wakes a waiting receiver.
    auto h = threads::spawn([tx2 = tx] {
        std::this_thread::sleep_for(10ms);
        tx2.send("late");
    });
    ASSERT_TRUE(h.ok());
    auto got = rx.recv_timeout(10s);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), "late");
    EXPECT_TRUE(h.value().join());

    // Values already queued are still delivered after the last sender is gone.
    EXPECT_TRUE(tx.send("kept"));
    { auto drop = std::move(tx); }
    auto k = rx.try_recv();
    ASSERT_TRUE(k.ok());
    EXPECT_EQ(k.value(), "kept");
    // With no sender left, the answer is Disconnected, not Timeout, in spite of the long limit.
    auto d = rx.recv_timeout(10s);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error(), threads::RecvError::Disconnected);

    auto [tx3, rx3] = threads::channel<int>();
    { auto drop = std::move(rx3); }
    EXPECT_FALSE(tx3.send(1));
}

TEST(OnceCell, BuildsOnceForConcurrentCallers) {
    threads::OnceCell<std::vector<int>> cell;
    std::atomic<int> builds{0};
    EXPECT_EQ(cell.get(), nullptr);
    std::vector<const std::vector<int>*> seen(8, nullptr);
    {
        threads::Scope scope;
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(scope
                            .spawn([&, i] {
                                // Each thread writes only its own slot of a vector that never
                                // grows, so the slots need no lock.
                                seen[i] = &cell.get_or_init([&] {
                                    ++builds;
                                    // Keeps the build running long enough for other callers to
                                    // arrive in the middle of it.
                                    std::this_thread::sleep_for(20ms);
                                    return std::vector<int>{1, 2, 3};
                                });
                            })
                            .ok());
    }
    EXPECT_EQ(builds.load(), 1);
    // Equal addresses show that all callers share the one stored vector, not copies of it.
    for (auto* p : seen) EXPECT_EQ(p, cell.get());
    EXPECT_EQ(*cell.get(), (std::vector<int>{1, 2, 3}));
}

TEST(OnceCell, FailedBuildLeavesItEmpty) {
    threads::OnceCell<int> cell;
    // The builder's exception reaches the caller, and the cell stays usable: the next call builds
    // again and stores 5.
    EXPECT_THROW(cell.get_or_init([]() -> int { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(cell.get(), nullptr);
    EXPECT_EQ(cell.get_or_init([] { return 5; }), 5);
}

TEST(Mutex, PanicWhileHeldPoisons) {
    HookRecorder rec;
    threads::Mutex<int> m(3);
    {
        auto g = m.lock();
        ASSERT_TRUE(g);
        **g = 4;
        // The same thread asking again gets nothing rather than a deadlock.
        EXPECT_FALSE(m.lock());
    }
    // The temporary guard is released at the end of this statement, so the later lock can succeed.
    EXPECT_EQ(**m.lock(), 4);
    EXPECT_FALSE(m.poisoned());
    // The guard is destroyed by the unwinding panic, and that poisons the mutex. The refused
    // second lock above did not, and from here on every lock attempt in the test gets nothing.
    auto r = threads::catch_panic([&] {
        auto g = m.lock();
        **g = 5;
        panic::raise("while holding");
    });
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(m.poisoned());
    EXPECT_FALSE(m.lock());
}

}  // namespace VN_FILE_ID
}  // namespace
