// Child processes: argument lists reach the child unchanged, streams are
// wired as asked, large outputs do not block, a child that stops reading
// gives a write error (not SIGPIPE), exit statuses are described, every wait
// ends at its limit with the child's whole group killed, and children start
// in groups of their own.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_signals.h"

namespace {
namespace VN_FILE_ID {

using process::Stream;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous for children that end at once.
constexpr process::Limit kLimit{120000};

// Whether a process runs (a zombie, ended but not yet reaped, does not).
bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

// Polls until pred holds; false when it still does not after a minute (a
// bound for what never happens, far beyond a busy machine's delays).
bool eventually(const std::function<bool()>& pred) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Waits for processes that were just killed to go.
bool gone(pid_t pid) {
    return eventually([pid] { return !alive(pid); });
}

process::Finished run(const std::string& program, const std::vector<std::string>& args,
                      process::Streams streams, std::string_view input = {}) {
    auto child = process::start(program, args, streams);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok()) return {};
    auto f = child.value().finish(input, kLimit);
    EXPECT_TRUE(f.ok());
    return f.ok() ? f.value() : process::Finished{};
}

constexpr process::Streams kAllPipes{Stream::Pipe, Stream::Pipe, Stream::Pipe};

TEST(Process, ArgumentsReachTheChildUnchanged) {
    // No shell sees the arguments: quotes, spaces and "$(...)" stay as they are.
    auto f = run("printf", {"%s|", "a b", "$(touch x)", "'q';rm", ""}, kAllPipes);
    EXPECT_EQ(f.out, "a b|$(touch x)|'q';rm||");
    EXPECT_TRUE(process::succeeded(f.status));
}

TEST(Process, InputAndNullStreams) {
    EXPECT_EQ(run("cat", {}, kAllPipes, "hello\n").out, "hello\n");
    // Input connected to nothing reads as empty.
    EXPECT_EQ(run("cat", {}, {Stream::Null, Stream::Pipe, Stream::Null}).out, "");
}

TEST(Process, LargeOutputOnBothStreamsDoesNotBlock) {
    auto f = run("sh", {"-c", "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2"}, kAllPipes,
                 std::string(300000, 'x'));
    EXPECT_EQ(f.out.size(), 300000u);
    EXPECT_EQ(f.err.size(), 200000u);
}

TEST(Process, ChildThatStopsReadingGivesAWriteError) {
    auto f = run("true", {}, kAllPipes, std::string(4 << 20, 'x'));
    ASSERT_TRUE(f.input_error);
    EXPECT_EQ(*f.input_error, "Broken pipe");
    EXPECT_TRUE(process::succeeded(f.status));
}

TEST(Process, Statuses) {
    struct Case {
        const char* script;
        std::optional<int> code;
        const char* text;
    };
    const Case cases[] = {
        {"exit 0", 0, "exit status: 0"},
        {"echo oops >&2; exit 3", 3, "exit status: 3"},
        {"kill -9 $$", std::nullopt, "signal: 9 (SIGKILL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto f = run("sh", {"-c", c.script}, kAllPipes);
        EXPECT_EQ(process::exit_code(f.status), c.code);
        EXPECT_EQ(process::describe(f.status), c.text);
        EXPECT_EQ(process::succeeded(f.status), c.code == 0);
    }
    EXPECT_EQ(run("sh", {"-c", "echo oops >&2; exit 3"}, kAllPipes).err, "oops\n");

    // Status words as waitpid gives them: the code in the second byte, the
    // signal in the low seven bits, 0x80 for a core written.
    struct Word {
        int raw;
        const char* text;
    };
    constexpr Word kWords[] = {
        {0, "exit status: 0"},
        {3 << 8, "exit status: 3"},
        {SIGTERM, "signal: 15 (SIGTERM)"},
        {SIGSEGV | 0x80, "signal: 11 (SIGSEGV) (core dumped)"},
    };
    for (const Word& w : kWords) {
        SCOPED_TRACE(w.raw);
        EXPECT_EQ(process::describe({w.raw}), w.text);
    }
}

TEST(Process, MissingProgram) {
    auto child = process::start("/nonexistent/program", {}, kAllPipes);
    ASSERT_FALSE(child.ok());
    EXPECT_EQ(child.error(), "No such file or directory");
    EXPECT_FALSE(process::start("velnor-no-such-program", {}, kAllPipes).ok());
}

TEST(Process, StreamingInput) {
    auto child = process::start("cat", {}, {Stream::Pipe, Stream::Pipe, Stream::Null});
    ASSERT_TRUE(child.ok());
    ASSERT_TRUE(child.value().write_input("one ", kLimit).ok());
    ASSERT_TRUE(child.value().write_input("two", kLimit).ok());
    auto f = child.value().finish({}, kLimit);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.value().out, "one two");
    EXPECT_TRUE(child.value().waited());
}

TEST(Process, LimitTexts) {
    struct Case {
        long long ms;
        const char* text;
    };
    constexpr Case kCases[] = {{250, "250 ms"}, {1000, "1 s"}, {1500, "1.5 s"}, {75000, "75 s"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(process::limit_text(process::Limit(c.ms)), c.text);
    }
    EXPECT_EQ(process::overdue_text("ffmpeg", process::Limit(5000)),
              "ffmpeg did not finish within 5 s and was stopped");
}

TEST(Process, ChildrenLeadGroupsOfTheirOwn) {
    // A terminal's Ctrl+C goes to the caller's group: a child of its own
    // group is not hit by it. One started Shared stays in the caller's.
    auto own = run("sh", {"-c", "ps -o pgid= -p $$ | tr -d ' '; echo $$"}, kAllPipes);
    std::istringstream lines(own.out);
    std::string group, pid;
    lines >> group >> pid;
    EXPECT_EQ(group, pid);
    auto child = process::start("sh", {"-c", "ps -o pgid= -p $$ | tr -d ' '"}, kAllPipes,
                                process::Group::Shared);
    ASSERT_TRUE(child.ok());
    auto shared = child.value().finish({}, kLimit);
    ASSERT_TRUE(shared.ok());
    EXPECT_EQ(shared.value().out, std::to_string(::getpgrp()) + "\n");
}

// A child of a session of its own (a display server, an encoder) is out of
// reach of a terminal's signals altogether, and leads its group too.
TEST(Process, ChildrenOfASessionOfTheirOwn) {
    auto child = process::start("sh", {"-c", "ps -o sid=,pgid= -p $$; echo $$"}, kAllPipes,
                                process::Group::Session);
    ASSERT_TRUE(child.ok());
    auto done = child.value().finish({}, kLimit);
    ASSERT_TRUE(done.ok());
    std::istringstream words(done.value().out);
    std::string sid, group, pid;
    words >> sid >> group >> pid;
    EXPECT_EQ(sid, pid);
    EXPECT_EQ(group, pid);
}

// Whether a process has its own handler of a signal, as /proc tells it.
TEST(Process, WhetherAProcessCatchesASignal) {
    auto child =
        process::start("sh", {"-c", "trap 'exit 3' TERM; echo ready; while :; do sleep 1; done"},
                       {process::Stream::Null, process::Stream::Pipe, process::Stream::Null});
    ASSERT_TRUE(child.ok());
    char buf[16];
    ASSERT_TRUE(child.value().output_ready(kLimit));
    ASSERT_TRUE(child.value().read_output(buf).ok());
    EXPECT_TRUE(process::catches_signal(child.value().pid(), SIGTERM));
    EXPECT_FALSE(process::catches_signal(child.value().pid(), SIGUSR2));
    (void)child.value().kill_and_reap();
    EXPECT_FALSE(process::catches_signal(child.value().pid(), SIGTERM));  // gone
}

TEST(Process, PastItsLimitTheWholeGroupIsKilled) {
    // The child and what it started never end: the wait ends at the limit,
    // with both killed and the child reaped.
    auto child = process::start("sh", {"-c", "sleep 300 & echo $!; exec sleep 300"},
                                {Stream::Null, Stream::Pipe, Stream::Null});
    ASSERT_TRUE(child.ok());
    const pid_t pid = child.value().pid();
    // The background child's id is read first: the limit below would
    // otherwise also cut a shell that a busy machine keeps from writing it.
    std::string first_line;
    char c = 0;
    while (first_line.find('\n') == std::string::npos &&
           child.value().output_ready(process::Limit(60000))) {
        auto n = child.value().read_output(std::span<char>(&c, 1));
        ASSERT_TRUE(n.ok());
        if (n.value() == 0) break;
        first_line += c;
    }
    ASSERT_FALSE(first_line.empty());
    const auto began = Clock::now();
    auto f = child.value().finish({}, process::Limit(300));
    ASSERT_TRUE(f.ok()) << f.error();
    EXPECT_GE(Clock::now() - began, 300ms);
    EXPECT_LT(Clock::now() - began, 30s);  // not the children's 300 s
    EXPECT_TRUE(f.value().timed_out);
    EXPECT_EQ(process::describe(f.value().status), "signal: 9 (SIGKILL)");
    EXPECT_TRUE(child.value().waited());
    const pid_t started = std::stoi(first_line);
    EXPECT_TRUE(gone(pid));
    EXPECT_TRUE(gone(started));
}

TEST(Process, AChildThatEndsLeavingItsPipesOpenIsNotWaitedFor) {
    // What it started holds its output open; the child's own end counts.
    auto child = process::start("sh", {"-c", "sleep 300 & echo started"},
                                {Stream::Null, Stream::Pipe, Stream::Null});
    ASSERT_TRUE(child.ok());
    const pid_t group = child.value().pid();
    auto f = child.value().finish({}, process::Limit(60000));
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.value().timed_out);
    EXPECT_TRUE(process::succeeded(f.value().status));
    EXPECT_EQ(f.value().out, "started\n");
    ::kill(-group, SIGKILL);  // the sleep it left
}

TEST(Process, AChildThatStopsReadingStallsTheWriter) {
    auto child = process::start("sleep", {"300"}, {Stream::Pipe, Stream::Null, Stream::Null});
    ASSERT_TRUE(child.ok());
    auto w = child.value().write_input(std::string(4 << 20, 'x'), process::Limit(200));
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error(), "it took nothing for 200 ms");
    (void)child.value().kill_and_reap();
    EXPECT_TRUE(child.value().waited());
}

// Mend: once the program is asked to stop (here SIGTERM raised at itself,
// counted by the stop handlers), a child that does not end, one that
// ignores SIGTERM or one stopped with SIGSTOP, is killed with its group after
// the grace, though the wait's own limit is two minutes; a writer into a
// child that takes nothing gives up as soon. A child that ends in time is
// waited for as ever.
TEST(Process, AStopCutsEveryWaitToItsGrace) {
    stop_signals::forget();
    stop_signals::install(false);
    const process::Streams quiet{Stream::Null, Stream::Null, Stream::Null};
    auto ignoring = process::start("sh", {"-c", "trap '' TERM; sleep 300; true"}, quiet);
    auto stopped = process::start("sleep", {"300"}, quiet);
    auto deaf = process::start("sleep", {"300"}, {Stream::Pipe, Stream::Null, Stream::Null});
    ASSERT_TRUE(ignoring.ok() && stopped.ok() && deaf.ok());
    ASSERT_EQ(::kill(stopped.value().pid(), SIGSTOP), 0);
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_EQ(stop_signals::received(), 1u);

    for (process::Child* child : {&ignoring.value(), &stopped.value()}) {
        const pid_t pid = child->pid();
        auto f = child->finish({}, kLimit);
        ASSERT_TRUE(f.ok()) << f.error();
        EXPECT_TRUE(f.value().timed_out);
        EXPECT_TRUE(f.value().stopped);
        EXPECT_EQ(process::describe(f.value().status), "signal: 9 (SIGKILL)");
        EXPECT_TRUE(gone(pid));
    }
    auto w = deaf.value().write_input(std::string(4 << 20, 'x'), kLimit);
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error(), "it took nothing within 1.5 s of SIGTERM");
    (void)deaf.value().kill_and_reap();
    EXPECT_EQ(process::stop_overdue_text("ffprobe"),
              "ffprobe did not end within 1.5 s of SIGTERM and was stopped");

    const process::Finished quick = run("sh", {"-c", "echo done"}, kAllPipes);
    EXPECT_FALSE(quick.timed_out);
    EXPECT_FALSE(quick.stopped);
    EXPECT_EQ(quick.out, "done\n");

    stop_signals::restore_defaults();
    stop_signals::forget();
}

TEST(Process, OutputWhileItComesAndPolledEnds) {
    auto child = process::start("sh", {"-c", "echo one; sleep 0.3; echo two"},
                                {Stream::Null, Stream::Pipe, Stream::Null});
    ASSERT_TRUE(child.ok());
    std::string got;
    char buf[64];
    while (true) {
        if (!child.value().output_ready(process::Limit(50))) continue;
        auto n = child.value().read_output(buf);
        ASSERT_TRUE(n.ok());
        if (n.value() == 0) break;
        got.append(buf, n.value());
    }
    EXPECT_EQ(got, "one\ntwo\n");
    std::optional<process::Status> ended;
    ASSERT_TRUE(eventually([&] {
        auto w = child.value().try_wait();
        EXPECT_TRUE(w.ok());
        ended = w.ok() ? w.value() : std::nullopt;
        return ended.has_value() || !w.ok();
    }));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(process::succeeded(*ended));
}

TEST(Process, ChildrenRunningAProgram) {
    // A shell whose two children are sleep: they are found by the program's
    // path, and nothing is found for another program.
    auto child = process::start("sh", {"-c", "sleep 300 & sleep 300 & wait"},
                                {Stream::Null, Stream::Null, Stream::Null});
    ASSERT_TRUE(child.ok());
    std::vector<pid_t> found;
    const std::string which = std::filesystem::canonical("/bin/sleep").string();
    EXPECT_TRUE(eventually([&] {
        found = process::children_running(child.value().pid(), which);
        return found.size() >= 2;
    }));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(process::children_running(child.value().pid(), "/no/such/program").empty());
    (void)child.value().kill_and_reap();
    for (pid_t p : found) EXPECT_TRUE(gone(p));
}

// What a child started in the background goes with the child at every end,
// not only past a limit: waited for with finish (with or without its output
// still held by what it started) or with try_wait, after a success or a
// failure.
TEST(Process, WhatAChildLeftInItsGroupIsKilledAtEveryEnd) {
    struct Case {
        const char* what;
        const char* script;  // leaves a sleep behind; its number goes to $1
        Stream out;
        bool polled;  // try_wait rather than finish
        int code;
    };
    const Case cases[] = {
        {"finish", "sleep 300 >/dev/null 2>&1 & echo $! > \"$1\"", Stream::Null, false, 0},
        {"finish, output held", "sleep 300 & echo $! > \"$1\"; exit 3", Stream::Pipe, false, 3},
        {"try_wait", "sleep 300 >/dev/null 2>&1 & echo $! > \"$1\"; exit 1", Stream::Null, true, 1},
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velnor-process-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pid_file = (dir / "left.pid").string();
        std::filesystem::remove(pid_file);
        auto child = process::start("sh", {"-c", c.script, "sh", pid_file},
                                    {Stream::Null, c.out, Stream::Null});
        ASSERT_TRUE(child.ok());
        std::optional<process::Status> ended;
        if (c.polled) {
            while (!ended) {
                auto w = child.value().try_wait();
                ASSERT_TRUE(w.ok());
                ended = w.value();
            }
        } else {
            auto f = child.value().finish({}, kLimit);
            ASSERT_TRUE(f.ok());
            EXPECT_FALSE(f.value().timed_out);
            ended = f.value().status;
        }
        EXPECT_EQ(process::exit_code(*ended), c.code);
        std::ifstream in(pid_file);
        pid_t left = 0;
        ASSERT_TRUE(in >> left);
        EXPECT_TRUE(gone(left)) << left;
    }
    std::filesystem::remove_all(dir);
}

// A child is tied to the thread that started it (and so to this process):
// when that thread ends, the child is killed; a Free child runs on.
TEST(Process, ATiedChildEndsWithItsStarter) {
    const process::Streams nothing{Stream::Null, Stream::Null, Stream::Null};
    process::Child tied, free;
    std::thread starter([&] {
        tied = process::start("sleep", {"300"}, nothing).value();
        free = process::start("sleep", {"300"}, nothing, process::Group::Own, process::Life::Free)
                   .value();
    });
    starter.join();
    auto f = tied.finish({}, kLimit);
    ASSERT_TRUE(f.ok());
    EXPECT_FALSE(f.value().timed_out);
    EXPECT_EQ(process::describe(f.value().status), "signal: 9 (SIGKILL)");
    // Both were signalled, if at all, when the thread ended: the free one
    // still runs.
    auto w = free.try_wait();
    ASSERT_TRUE(w.ok());
    EXPECT_FALSE(w.value().has_value());
    (void)free.kill_and_reap();
}

// A run handed a lifeline learns when the program holding its other end has
// ended (here a child holding the write end, killed outright); the variable
// naming it is taken out of the environment; a variable that names no pipe
// is no lifeline.
TEST(Process, ALifelineEndsWithTheProgramHoldingIt) {
    for (const char* bad : {"abc", "1", "987654", "12x"}) {
        SCOPED_TRACE(bad);
        ::setenv("VELNOR_LIFELINE_FD", bad, 1);
        EXPECT_FALSE(process::watch_lifeline([] { ADD_FAILURE() << "no lifeline ended"; }));
        EXPECT_EQ(std::getenv("VELNOR_LIFELINE_FD"), nullptr);
    }
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(fds[1], F_SETFD, 0), 0);  // the holder inherits the write end
    auto holder = process::start("sleep", {"300"}, {Stream::Null, Stream::Null, Stream::Null});
    ::close(fds[1]);
    ASSERT_TRUE(holder.ok());
    ::setenv("VELNOR_LIFELINE_FD", std::to_string(fds[0]).c_str(), 1);
    std::promise<void> ended;
    std::future<void> seen = ended.get_future();
    ASSERT_TRUE(process::watch_lifeline([&ended] { ended.set_value(); }));
    EXPECT_EQ(std::getenv("VELNOR_LIFELINE_FD"), nullptr);
    EXPECT_EQ(seen.wait_for(0s), std::future_status::timeout);
    (void)holder.value().kill_and_reap();
    EXPECT_EQ(seen.wait_for(std::chrono::milliseconds(kLimit)), std::future_status::ready);
}

}  // namespace VN_FILE_ID
}  // namespace
