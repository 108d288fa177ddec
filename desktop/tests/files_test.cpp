// Whole files read in one call, and output files written whole under a
// temporary name and renamed into place: an earlier file of the name stays
// whole when the new one cannot be written (a full disk here, by a file size
// limit in a child process), a link standing at the name is replaced rather
// than written through, no temporary is left behind, and every error names
// its file.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "special_files.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using testfiles::read_text;
using testfiles::TempDir;
using testfiles::write_text;

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(Files, ReadsWholeFilesOrSaysWhyNot) {
    TempDir dir("velnor-files");
    // Bytes as they are (a NUL, invalid UTF-8, no final line end), and a file
    // longer than one read.
    const std::string odd("a\0b\xff\r\nend", 10);
    write_text(dir.path / "odd.bin", odd);
    const std::string big(200 * 1024 + 7, 'q');
    write_text(dir.path / "big.txt", big);
    write_text(dir.path / "empty.txt", "");
    struct Case {
        const char* name;
        std::string want;
    };
    const Case kCases[] = {{"odd.bin", odd}, {"big.txt", big}, {"empty.txt", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto read = files::read_whole(dir.path / c.name);
        ASSERT_TRUE(read.ok()) << read.error().message;
        EXPECT_EQ(read.value(), c.want);
    }

    struct Failure {
        const char* name;
        const char* reason;
    };
    fs::create_directory(dir.path / "folder");
    constexpr Failure kFailures[] = {{"missing.txt", "No such file or directory"},
                                     {"folder", "Is a directory"}};
    for (const Failure& f : kFailures) {
        SCOPED_TRACE(f.name);
        const fs::path path = dir.path / f.name;
        auto read = files::read_whole(path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().path, path);
        EXPECT_EQ(read.error().reason, f.reason);
        EXPECT_EQ(read.error().message, "could not read " + path.string() + ": " + f.reason);
    }
}

// The program's own files (caches, records, logs) are read only when they
// are regular files within a size: a FIFO is refused without waiting for a
// writer, a device without reading it, a link only when links are refused.
TEST(Files, ReadsOnlyRegularFilesWithinALimit) {
    TempDir dir("velnor-files");
    const fs::path file = dir.path / "record.txt";
    write_text(file, "0123456789");
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    fs::create_symlink(file, dir.path / "link");
    fs::create_symlink("/dev/zero", dir.path / "zero");
    struct Case {
        const char* what;
        fs::path path;
        std::uint64_t max;
        files::Links links;
        const char* want;    // the bytes read, or
        const char* reason;  // why not
    };
    const Case cases[] = {
        {"a file", file, 100, files::Links::Refuse, "0123456789", nullptr},
        {"exactly the limit", file, 10, files::Links::Refuse, "0123456789", nullptr},
        {"one byte over", file, 9, files::Links::Follow, nullptr, "larger than 9 bytes"},
        {"a FIFO", dir.path / "fifo", 100, files::Links::Follow, nullptr, "not a regular file"},
        {"a device", dir.path / "zero", 100, files::Links::Follow, nullptr, "not a regular file"},
        {"a link followed", dir.path / "link", 100, files::Links::Follow, "0123456789", nullptr},
        {"a link refused", dir.path / "link", 100, files::Links::Refuse, nullptr,
         "Too many levels of symbolic links"},
        {"a folder", dir.path, 100, files::Links::Follow, nullptr, "not a regular file"},
        {"missing", dir.path / "none", 100, files::Links::Follow, nullptr,
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = files::read_regular(c.path, c.max, c.links);
        if (c.want) {
            ASSERT_TRUE(r.ok()) << r.error().message;
            EXPECT_EQ(r.value(), c.want);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().reason, c.reason);
            EXPECT_EQ(r.error().message, "could not read " + c.path.string() + ": " + c.reason);
        }
    }
}

// A whole-file read stops at its bound, also on a device that never ends.
TEST(Files, ReadWholeStopsAtItsBound) {
    TempDir dir("velnor-files");
    const fs::path small = dir.path / "small";
    std::ofstream(small) << "0123456789";
    auto ok = files::read_whole(small, 10);
    ASSERT_TRUE(ok.ok()) << ok.error().message;
    EXPECT_EQ(ok.value(), "0123456789");
    auto over = files::read_whole(small, 9);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().message, "could not read " + small.string() + ": larger than 9 bytes");
    auto endless = files::read_whole("/dev/zero", 1 << 20);
    ASSERT_FALSE(endless.ok());
    EXPECT_EQ(endless.error().reason, "larger than 1048576 bytes");
}

TEST(Files, MessagesShowPathsAsText) {
    // A name that is not UTF-8 reads with U+FFFD in the sentence, so that the
    // message can go into JSON replies and logs as it is.
    TempDir dir("velnor-files");
    auto read = files::read_whole(dir.path / "bad\xffname");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "could not read " + dir.path.string() +
                                        "/bad\xEF\xBF\xBDname: No such file or directory");
}

TEST(Files, WritesReplacesAndLeavesNoTemporary) {
    TempDir dir("velnor-files");
    const fs::path file = dir.path / "a.txt";
    ASSERT_TRUE(files::write_whole(file, "first").ok());
    EXPECT_EQ(read_text(file), "first");
    ASSERT_TRUE(files::write_whole(file, "second, longer").ok());
    EXPECT_EQ(read_text(file), "second, longer");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"a.txt"}));

    const fs::path nowhere = dir.path / "no" / "b.txt";
    auto missing = files::write_whole(nowhere, "x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().path, nowhere);
    EXPECT_EQ(missing.error().reason, "No such file or directory");
    EXPECT_EQ(missing.error().message,
              "could not write " + nowhere.string() + ": No such file or directory");
}

TEST(Files, ALinkAtTheNameIsReplacedNotFollowed) {
    TempDir dir("velnor-files");
    fs::create_directory(dir.path / "outside");
    write_text(dir.path / "outside" / "victim.png", "victim");
    fs::create_directory(dir.path / "out");
    fs::create_symlink("../outside/victim.png", dir.path / "out" / "planted.png");
    ASSERT_TRUE(files::write_whole(dir.path / "out" / "planted.png", "new").ok());
    EXPECT_EQ(read_text(dir.path / "outside" / "victim.png"), "victim");
    EXPECT_FALSE(fs::is_symlink(dir.path / "out" / "planted.png"));
    EXPECT_EQ(read_text(dir.path / "out" / "planted.png"), "new");
}

TEST(Files, AFullDiskKeepsTheEarlierFile) {
    TempDir dir("velnor-files");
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
        auto r = files::write_whole(file, std::string(64 * 1024, 'x'));
        std::_Exit(!r.ok() && r.error().reason == "File too large" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read_text(file), "the earlier picture");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"shot.png"}));
}

TEST(Files, StagedFilesCommitOrGo) {
    TempDir dir("velnor-files");
    const fs::path video = dir.path / "v.mp4";
    write_text(video, "old video");
    {
        // A fixed name: whatever stood there (a stale file, a link) goes first.
        fs::create_symlink("v.mp4", dir.path / "v.part.mp4");
        auto s = files::Staged::create(video, std::string("v.part.mp4"));
        ASSERT_TRUE(s.ok()) << s.error().message;
        EXPECT_EQ(s.value().temp(), dir.path / "v.part.mp4");
        EXPECT_FALSE(fs::is_symlink(dir.path / "v.part.mp4"));
        ASSERT_TRUE(s.value().write("unfinished").ok());
        EXPECT_EQ(read_text(video), "old video");
        // Not committed: removed when it goes.
    }
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"v.mp4"}));
    {
        auto s = files::Staged::create(video, std::string("v.part.mp4"));
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(s.value().write("new video").ok());
        ASSERT_TRUE(s.value().commit().ok());
    }
    EXPECT_EQ(read_text(video), "new video");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"v.mp4"}));
    fs::create_directory(dir.path / "d.part");
    auto folder = files::Staged::create(dir.path / "d", std::string("d.part"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message,
              "could not write " + (dir.path / "d.part").string() + ": Is a directory");
}

TEST(Files, StagedFoldersReplaceInOneStep) {
    TempDir dir("velnor-files");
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
        auto staged = files::make_staging_folder(target);
        ASSERT_TRUE(staged.ok()) << staged.error().message;
        write_text(staged.value() / ("f" + std::to_string(round) + ".png"), "frame");
        ASSERT_TRUE(files::replace_folder(staged.value(), target).ok());
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(names_in(target), (std::set<std::string>{"f" + std::to_string(round) + ".png"}));
    }
    EXPECT_EQ(read_text(dir.path / "elsewhere" / "keep.txt"), "kept");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"elsewhere", "tour_frames"}));

    const fs::path nowhere = dir.path / "no" / "frames";
    auto lost = files::make_staging_folder(nowhere);
    ASSERT_FALSE(lost.ok());
    EXPECT_EQ(lost.error().message,
              "could not make " + nowhere.string() + ": No such file or directory");
}

// Mend: an output never takes the place of what is not a regular file. A
// device, a FIFO, a socket or a folder at the name is refused with what it
// is, by every way a file is put in place (written whole, staged and
// committed, renamed into place, a staged folder swapped in), also when it
// comes to stand there while the file is written; it stays as it was, and no
// temporary is left. A run that may not make devices skips that case.
TEST(Files, NothingButAFileIsReplaced) {
    using special_files::Kind;
    for (const special_files::Special& sp : special_files::kAll) {
        SCOPED_TRACE(sp.what);
        TempDir dir("velnor-files");
        const fs::path name = dir.path / "out.json";
        if (!special_files::make(sp.kind, name)) {
            ASSERT_EQ(sp.kind, Kind::Device);
            continue;  // no right to make devices here
        }
        const std::string message = "could not write " + name.string() + ": " + sp.reason;
        auto whole = files::write_whole(name, "{}");
        ASSERT_FALSE(whole.ok());
        EXPECT_EQ(whole.error().message, message);

        // It comes while a staged file is written.
        fs::remove(name);
        auto staged = files::Staged::create(name);
        ASSERT_TRUE(staged.ok()) << staged.error().message;
        ASSERT_TRUE(staged.value().write("{}").ok());
        ASSERT_TRUE(special_files::make(sp.kind, name));
        auto committed = staged.value().commit();
        ASSERT_FALSE(committed.ok());
        EXPECT_EQ(committed.error().message, message);

        write_text(dir.path / "ready.json", "{}");
        auto placed = files::place(dir.path / "ready.json", name);
        ASSERT_FALSE(placed.ok());
        EXPECT_EQ(placed.error().message, message);
        EXPECT_EQ(read_text(dir.path / "ready.json"), "{}");
        fs::remove(dir.path / "ready.json");

        if (sp.kind != Kind::Folder) {
            auto folder = files::make_staging_folder(name);
            ASSERT_FALSE(folder.ok());
            EXPECT_EQ(folder.error().message, "could not make " + name.string() + ": " + sp.reason);
        }
        EXPECT_TRUE(special_files::still(sp.kind, name));
        EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"out.json"}));
        EXPECT_EQ(files::not_replaceable(name), std::optional<std::string>(sp.reason));
    }
}

// A name lock is held by one taker at a time; letting it go removes its
// file, and the next taker gets it.
TEST(Files, ANameLockIsHeldOnce) {
    TempDir dir("velnor-files");
    const fs::path lock = dir.path / ".v.lock";
    auto first = files::NameLock::take(lock, "out/v.mp4");
    ASSERT_TRUE(first.ok()) << first.error().message;
    // Another run (a child process: flock locks belong to open files).
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto second = files::NameLock::take(lock, "out/v.mp4");
        std::_Exit(
            !second.ok() && second.error().message == "another run is writing out/v.mp4" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first.value().release();
    EXPECT_FALSE(fs::exists(lock));
    auto again = files::NameLock::take(lock, "out/v.mp4");
    EXPECT_TRUE(again.ok());
    ASSERT_EQ(::mkfifo((dir.path / ".f.lock").c_str(), 0600), 0);
    auto fifo = files::NameLock::take(dir.path / ".f.lock", "f");
    ASSERT_FALSE(fifo.ok());
    EXPECT_EQ(fifo.error().message,
              "could not write " + (dir.path / ".f.lock").string() + ": it is not a regular file");
}

// The temporaries this module makes are known by their names alone.
TEST(Files, TemporariesByName) {
    EXPECT_TRUE(files::temporary_of("v.srt.ab12cd.part", "v.srt"));
    EXPECT_FALSE(files::temporary_of("v.srt.ab12c.part", "v.srt"));
    EXPECT_FALSE(files::temporary_of("v.srt.AB12CD.part", "v.srt"));
    EXPECT_FALSE(files::temporary_of("v.srt.ab12cd.parts", "v.srt"));
    EXPECT_FALSE(files::temporary_of("w.srt.ab12cd.part", "v.srt"));
}

}  // namespace VN_FILE_ID
}  // namespace
