// Output files written whole under a temporary name and renamed into place:
// an earlier file of the name stays whole when the new one cannot be
// written (a full disk here, by a file size limit in a child process), a
// link standing at the name is replaced rather than written through, and no
// temporary is left behind.
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using testfiles::read_text;
using testfiles::TempDir;
using testfiles::write_text;

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(OutputFile, WritesReplacesAndLeavesNoTemporary) {
    TempDir dir("velnor-output");
    const fs::path file = dir.path / "a.txt";
    ASSERT_TRUE(output_file::write_whole(file, "first").ok());
    EXPECT_EQ(read_text(file), "first");
    ASSERT_TRUE(output_file::write_whole(file, "second, longer").ok());
    EXPECT_EQ(read_text(file), "second, longer");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"a.txt"}));

    auto missing = output_file::write_whole(dir.path / "no" / "b.txt", "x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(OutputFile, ALinkAtTheNameIsReplacedNotFollowed) {
    TempDir dir("velnor-output");
    fs::create_directory(dir.path / "outside");
    write_text(dir.path / "outside" / "victim.png", "victim");
    fs::create_directory(dir.path / "out");
    fs::create_symlink("../outside/victim.png", dir.path / "out" / "planted.png");
    ASSERT_TRUE(output_file::write_whole(dir.path / "out" / "planted.png", "new").ok());
    EXPECT_EQ(read_text(dir.path / "outside" / "victim.png"), "victim");
    EXPECT_FALSE(fs::is_symlink(dir.path / "out" / "planted.png"));
    EXPECT_EQ(read_text(dir.path / "out" / "planted.png"), "new");
}

TEST(OutputFile, AFullDiskKeepsTheEarlierFile) {
    TempDir dir("velnor-output");
    const fs::path file = dir.path / "shot.png";
    write_text(file, "the earlier picture");
    // A child whose files may not grow past 1 KiB: the write fails with
    // "File too large" (SIGXFSZ ignored), as on a full disk.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit small{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto r = output_file::write_whole(file, std::string(64 * 1024, 'x'));
        std::_Exit(!r.ok() && r.error() == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_text(file), "the earlier picture");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"shot.png"}));
}

TEST(OutputFile, StagedFilesCommitOrGo) {
    TempDir dir("velnor-output");
    const fs::path video = dir.path / "v.mp4";
    write_text(video, "old video");
    {
        // A fixed name: whatever stood there (a stale file, a link) goes first.
        fs::create_symlink("v.mp4", dir.path / "v.part.mp4");
        auto s = output_file::Staged::create(video, std::string("v.part.mp4"));
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(s.value().temp(), dir.path / "v.part.mp4");
        EXPECT_FALSE(fs::is_symlink(dir.path / "v.part.mp4"));
        ASSERT_TRUE(s.value().write("unfinished").ok());
        EXPECT_EQ(read_text(video), "old video");
        // Not committed: removed when it goes.
    }
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"v.mp4"}));
    {
        auto s = output_file::Staged::create(video, std::string("v.part.mp4"));
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.value().write("new video").ok());
        ASSERT_TRUE(s.value().commit().ok());
    }
    EXPECT_EQ(read_text(video), "new video");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"v.mp4"}));
    fs::create_directory(dir.path / "d.part");
    auto folder = output_file::Staged::create(dir.path / "d", std::string("d.part"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error(), "Is a directory");
}

TEST(OutputFile, StagedFoldersReplaceInOneStep) {
    TempDir dir("velnor-output");
    const fs::path target = dir.path / "tour_frames";
    // No folder there yet, then one with older files, then a link.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            fs::remove_all(target);
            fs::create_directory(dir.path / "elsewhere");
            write_text(dir.path / "elsewhere" / "keep.txt", "kept");
            fs::create_directory_symlink("elsewhere", target);
        }
        auto staged = output_file::make_staging_folder(target);
        ASSERT_TRUE(staged.ok()) << staged.error();
        write_text(staged.value() / ("f" + std::to_string(round) + ".png"), "frame");
        ASSERT_TRUE(output_file::replace_folder(staged.value(), target).ok());
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(names_in(target), (std::set<std::string>{"f" + std::to_string(round) + ".png"}));
    }
    EXPECT_EQ(read_text(dir.path / "elsewhere" / "keep.txt"), "kept");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"elsewhere", "tour_frames"}));
}

}  // namespace
