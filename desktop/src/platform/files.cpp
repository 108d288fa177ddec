// Whole-file reads; staged output files: O_CREAT | O_EXCL | O_NOFOLLOW
// temporaries made in the final name's folder, opened once (O_DIRECTORY),
// fsync, a look at what stands at the name (fstatat) and renameat; staged
// folders swapped into place with renameat2(RENAME_EXCHANGE); name locks with
// flock.
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

#include "base/utf8.h"

namespace files {

namespace fs = std::filesystem;

namespace {

std::string error_text(int e) { return std::strerror(e); }

Error error_of(std::string_view verb, const fs::path& path, std::string reason) {
    std::string message = "could not " + std::string(verb) + " " + path_text(path) + ": " + reason;
    return Error{path, std::move(reason), std::move(message)};
}

Error read_error(const fs::path& path, int e) { return error_of("read", path, error_text(e)); }
Error write_error(const fs::path& path, int e) { return error_of("write", path, error_text(e)); }

// Six letters and digits no other temporary of this process has had.
std::string random_part() {
    static std::atomic<std::uint64_t> counter{0};
    static const std::uint64_t seed =
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t x = seed + 0x9e3779b97f4a7c15ull * (counter.fetch_add(1) + 1) +
                      static_cast<std::uint64_t>(::getpid());
    x ^= x >> 31;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 29;
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 6; ++i) {
        out += kChars[x % 36];
        x /= 36;
    }
    return out;
}

// "{name}.{random}.part" beside target, the name cut short when the whole
// would pass the longest file name a folder takes (255 bytes): a target whose
// own name is legal always gets a temporary.
fs::path temp_name(const fs::path& target, std::string_view tag = {}) {
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kAdded = 12;  // "." + six letters + ".part"
    std::string name = target.filename().string();
    if (name.empty()) name = "file";
    if (name.size() > kNameMax - kAdded) name.resize(kNameMax - kAdded);
    return target.parent_path() /
           (name + "." + (tag.empty() ? random_part() : std::string(tag)) + ".part");
}

// The folder a path's file lies in ("." for a bare name).
fs::path folder_of(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

int open_folder_of(const fs::path& path) {
    return ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Why the name in the open folder may not be replaced by a file; none when
// nothing, a regular file or a symbolic link stands there.
std::optional<std::string> stands_in_the_way(int folder, const fs::path& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return std::nullopt;
    if (S_ISDIR(st.st_mode)) return error_text(EISDIR);
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "it is a device, not a regular file";
    if (S_ISFIFO(st.st_mode)) return "it is a FIFO, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

// As stands_in_the_way, for a name where a folder may stand as well (it is
// swapped with a staged folder).
std::optional<std::string> stands_in_the_way_of_folder(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    int folder = open_folder_of(path);
    if (folder < 0) return std::nullopt;
    auto why = stands_in_the_way(folder, path.filename());
    ::close(folder);
    return why;
}

bool tag_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::optional<std::string> not_replaceable(const fs::path& path) {
    int folder = open_folder_of(path);
    if (folder < 0) return std::nullopt;  // nothing stands there to be replaced
    auto why = stands_in_the_way(folder, path.filename());
    ::close(folder);
    return why;
}

std::optional<std::string> space_cause(const fs::path& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0 && ::statvfs(folder_of(path).c_str(), &st) != 0)
        return std::nullopt;
    if (st.f_bavail > 0) return std::nullopt;
    return error_text(ENOSPC);
}

bool temporary_of(std::string_view name, std::string_view base) {
    constexpr std::string_view kPart = ".part";
    if (name.size() != base.size() + 1 + 6 + kPart.size()) return false;
    if (!name.starts_with(base) || name[base.size()] != '.' || !name.ends_with(kPart)) return false;
    for (std::size_t i = base.size() + 1; i < base.size() + 7; ++i)
        if (!tag_char(name[i])) return false;
    return true;
}

std::string path_text(const fs::path& path) {
    const std::string& raw = path.native();
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) utf8::append(out, utf8::decode(raw, i));
    return out;
}

vn::Result<vn::Unit, Error> Staged::open_folder() {
    if (folder_ >= 0) return vn::Unit{};
    folder_ = open_folder_of(target_);
    if (folder_ < 0) return vn::Err{write_error(target_, errno)};
    // A name that no file may take is refused before anything is made.
    if (auto why = stands_in_the_way(folder_, target_.filename()))
        return vn::Err{error_of("write", target_, *why)};
    return vn::Unit{};
}

vn::Result<Staged, Error> Staged::create(const fs::path& target,
                                         const std::optional<std::string>& fixed_name) {
    if (!fixed_name)
        return create_named(target, [&target](std::string_view tag) {
            return temp_name(target, tag).filename().string();
        });
    Staged s;
    s.target_ = target;
    VN_CHECK(s.open_folder());
    s.temp_ = target.parent_path() / *fixed_name;
    // A file of an earlier run, or a link someone left there: gone first,
    // so that the new file is ours.
    struct stat st {};
    if (::fstatat(s.folder_, fixed_name->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) {
            Error failed = write_error(s.temp_, EISDIR);
            s.temp_.clear();
            return vn::Err{std::move(failed)};
        }
        if (::unlinkat(s.folder_, fixed_name->c_str(), 0) != 0 && errno != ENOENT) {
            Error failed = write_error(s.temp_, errno);
            s.temp_.clear();
            return vn::Err{std::move(failed)};
        }
    }
    s.fd_ = ::openat(s.folder_, fixed_name->c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (s.fd_ < 0) {
        Error failed = write_error(s.temp_, errno);
        s.temp_.clear();
        return vn::Err{std::move(failed)};
    }
    return s;
}

vn::Result<Staged, Error> Staged::create_named(
    const fs::path& target, const std::function<std::string(std::string_view tag)>& name_for) {
    Staged s;
    s.target_ = target;
    VN_CHECK(s.open_folder());
    int e = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = name_for(random_part());
        s.fd_ = ::openat(s.folder_, name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (s.fd_ >= 0) {
            s.temp_ = target.parent_path() / name;
            return s;
        }
        e = errno;
        if (e != EEXIST) break;
    }
    return vn::Err{write_error(target, e)};
}

Staged::Staged(Staged&& o) noexcept
    : temp_(std::exchange(o.temp_, {})),
      target_(std::exchange(o.target_, {})),
      fd_(std::exchange(o.fd_, -1)),
      folder_(std::exchange(o.folder_, -1)) {}

Staged& Staged::operator=(Staged&& o) noexcept {
    if (this != &o) {
        discard();
        temp_ = std::exchange(o.temp_, {});
        target_ = std::exchange(o.target_, {});
        fd_ = std::exchange(o.fd_, -1);
        folder_ = std::exchange(o.folder_, -1);
    }
    return *this;
}

Staged::~Staged() { discard(); }

Error Staged::error(int e) const { return write_error(target_, e); }

vn::Result<vn::Unit, Error> Staged::write(std::string_view bytes) {
    if (fd_ < 0) return vn::Err{error(EBADF)};
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return vn::Err{error(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return vn::Unit{};
}

vn::Result<vn::Unit, Error> Staged::close() {
    if (fd_ < 0) return vn::Unit{};
    int fd = std::exchange(fd_, -1);
    // A full disk may show only now: the data must be on the disk before the
    // name points at it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        int e = errno;
        ::close(fd);
        return vn::Err{error(e)};
    }
    if (::close(fd) != 0 && errno != EINTR) return vn::Err{error(errno)};
    return vn::Unit{};
}

vn::Result<vn::Unit, Error> Staged::commit() {
    if (temp_.empty() || folder_ < 0) return vn::Err{error(ENOENT)};
    const bool written_here = fd_ >= 0;
    auto closed = close();
    if (!closed.ok()) {
        discard();
        return closed;
    }
    const fs::path temp_file = temp_.filename();
    if (!written_here) {
        // Written by another program (an encoder): on the disk before the
        // name points at it, as a file written here.
        int fd = ::openat(folder_, temp_file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    // Looked at once more just before the rename: what came to stand at the
    // name meanwhile is not replaced either.
    if (auto why = stands_in_the_way(folder_, target_.filename())) {
        discard();
        return vn::Err{error_of("write", target_, *why)};
    }
    if (::renameat(folder_, temp_file.c_str(), folder_, target_.filename().c_str()) != 0) {
        int e = errno;
        discard();
        return vn::Err{error(e)};
    }
    temp_.clear();
    // The new name on the disk too, so that a crash now does not bring the
    // earlier file back; the file is in place whether or not this succeeds.
    (void)::fsync(folder_);
    ::close(folder_);
    folder_ = -1;
    return vn::Unit{};
}

void Staged::retarget(const fs::path& target) { target_ = target; }

void Staged::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    temp_.clear();
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

void Staged::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        if (folder_ >= 0)
            ::unlinkat(folder_, temp_.filename().c_str(), 0);
        else
            ::unlink(temp_.c_str());
    }
    temp_.clear();
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
}

vn::Result<vn::Unit, Error> place(const fs::path& from, const fs::path& target) {
    int folder = open_folder_of(target);
    if (folder < 0) return vn::Err{write_error(target, errno)};
    auto why = stands_in_the_way(folder, target.filename());
    int e = 0;
    if (!why && ::renameat(AT_FDCWD, from.c_str(), folder, target.filename().c_str()) != 0)
        e = errno;
    if (!why && e == 0) (void)::fsync(folder);
    ::close(folder);
    if (why) return vn::Err{error_of("write", target, *why)};
    if (e != 0) return vn::Err{write_error(target, e)};
    return vn::Unit{};
}

NameLock::NameLock(NameLock&& o) noexcept
    : path_(std::exchange(o.path_, {})), fd_(std::exchange(o.fd_, -1)) {}

NameLock& NameLock::operator=(NameLock&& o) noexcept {
    if (this != &o) {
        release();
        path_ = std::exchange(o.path_, {});
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

NameLock::~NameLock() { release(); }

vn::Result<NameLock, Error> NameLock::take(const fs::path& path, std::string_view what) {
    // The file a holder removes when it lets go may be gone, or made anew,
    // between the open and the lock here: the lock counts only when the
    // name still leads to the file locked.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0) return vn::Err{write_error(path, errno)};
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return vn::Err{error_of("write", path, "it is not a regular file")};
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return vn::Err{Error{path, "another run holds it",
                                     "another run is writing " + std::string(what)}};
            return vn::Err{write_error(path, e)};
        }
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino) {
            NameLock lock;
            lock.path_ = path;
            lock.fd_ = fd;
            return lock;
        }
        ::close(fd);
    }
    return vn::Err{error_of("write", path, "the lock file keeps changing")};
}

void NameLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so that no one locks a file that is gone.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

vn::Result<std::string, Error> read_whole(const fs::path& path, std::uint64_t max_bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return vn::Err{read_error(path, errno)};
    std::string text;
    // A regular file's size is known: the text grows once, not by doubling.
    if (struct stat st{}; ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return vn::Err{read_error(path, e)};
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // A device or a pipe that never ends (or a file that keeps growing)
        // is refused once it passes the bound, not read until memory runs out.
        if (text.size() > max_bytes) {
            ::close(fd);
            return vn::Err{
                error_of("read", path, "larger than " + std::to_string(max_bytes) + " bytes")};
        }
    }
    ::close(fd);
    return text;
}

vn::Result<std::string, Error> read_regular(const fs::path& path, std::uint64_t max_bytes,
                                            Links links) {
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return vn::Err{read_error(path, errno)};
    auto refuse = [&](std::string reason) {
        ::close(fd);
        return vn::Err{error_of("read", path, std::move(reason))};
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(error_text(errno));
    if (!S_ISREG(st.st_mode)) return refuse("not a regular file");
    const std::string too_large = "larger than " + std::to_string(max_bytes) + " bytes";
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return refuse(too_large);
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    // A file that grows while it is read is still held to the limit.
    for (;;) {
        const std::uint64_t room = max_bytes + 1 - text.size();
        ssize_t n =
            ::read(fd, buf, static_cast<std::size_t>(std::min<std::uint64_t>(room, sizeof buf)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(error_text(errno));
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > max_bytes) return refuse(too_large);
    }
    ::close(fd);
    return text;
}

vn::Result<vn::Unit, Error> write_whole(const fs::path& path, std::string_view bytes) {
    VN_TRY(Staged staged, Staged::create(path));
    VN_CHECK(staged.write(bytes));
    return staged.commit();
}

vn::Result<fs::path, Error> make_staging_folder(const fs::path& target) {
    if (auto why = stands_in_the_way_of_folder(target))
        return vn::Err{error_of("make", target, *why)};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = temp_name(target);
        if (::mkdir(p.c_str(), 0777) == 0) return p;
        if (errno != EEXIST) return vn::Err{error_of("make", target, error_text(errno))};
    }
    return vn::Err{error_of("make", target, error_text(EEXIST))};
}

vn::Result<vn::Unit, Error> replace_folder(const fs::path& staged, const fs::path& target) {
    std::error_code ec;
    // A regular file or a link there changes places with the folder and goes;
    // a device, a FIFO or a socket is never taken away.
    if (auto why = stands_in_the_way_of_folder(target))
        return vn::Err{error_of("write", target, *why)};
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return vn::Unit{};
    if (errno == EEXIST) {
        if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            // The older folder now stands at the staged name (a link there is
            // removed, not followed).
            fs::remove_all(staged, ec);
            return vn::Unit{};
        }
    }
    if (errno != EINVAL && errno != ENOSYS) return vn::Err{write_error(target, errno)};
    // A file system without those renames: the older one is moved aside
    // first, so that the target is missing only between two renames.
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (::rename(staged.c_str(), target.c_str()) != 0)
            return vn::Err{write_error(target, errno)};
        return vn::Unit{};
    }
    const fs::path aside = temp_name(target);
    if (::rename(target.c_str(), aside.c_str()) != 0) return vn::Err{write_error(target, errno)};
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        int e = errno;
        (void)::rename(aside.c_str(), target.c_str());
        return vn::Err{write_error(target, e)};
    }
    fs::remove_all(aside, ec);
    return vn::Unit{};
}

}  // namespace files
