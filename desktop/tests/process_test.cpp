// Child processes: argument lists reach the child unchanged, streams are
// wired as asked, large outputs do not block, a child that stops reading
// gives a write error (not SIGPIPE), and exit statuses are described.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using process::Stream;

process::Finished run(const std::string& program, const std::vector<std::string>& args,
                      process::Streams streams, std::string_view input = {}) {
    auto child = process::start(program, args, streams);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error());
    if (!child.ok()) return {};
    auto f = child.value().finish(input);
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
        {"kill -9 $$", std::nullopt, "signal: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto f = run("sh", {"-c", c.script}, kAllPipes);
        EXPECT_EQ(process::exit_code(f.status), c.code);
        EXPECT_EQ(process::describe(f.status), c.text);
        EXPECT_EQ(process::succeeded(f.status), c.code == 0);
    }
    EXPECT_EQ(run("sh", {"-c", "echo oops >&2; exit 3"}, kAllPipes).err, "oops\n");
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
    ASSERT_TRUE(child.value().write_input("one ").ok());
    ASSERT_TRUE(child.value().write_input("two").ok());
    auto f = child.value().finish();
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.value().out, "one two");
    EXPECT_TRUE(child.value().waited());
}

}  // namespace
