// Whole-file reads; staged output files: O_CREAT | O_EXCL | O_NOFOLLOW
// temporaries, fsync, rename; staged folders swapped into place with
// renameat2(RENAME_EXCHANGE).
#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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
fs::path temp_name(const fs::path& target) {
    constexpr std::size_t kNameMax = 255;
    constexpr std::size_t kAdded = 12;  // "." + six letters + ".part"
    std::string name = target.filename().string();
    if (name.empty()) name = "file";
    if (name.size() > kNameMax - kAdded) name.resize(kNameMax - kAdded);
    return target.parent_path() / (name + "." + random_part() + ".part");
}

int open_new(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

std::string path_text(const fs::path& path) {
    const std::string& raw = path.native();
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) utf8::append(out, utf8::decode(raw, i));
    return out;
}

vn::Result<Staged, Error> Staged::create(const fs::path& target,
                                         const std::optional<std::string>& fixed_name) {
    Staged s;
    s.target_ = target;
    if (fixed_name) {
        s.temp_ = target.parent_path() / *fixed_name;
        // A file of an earlier run, or a link someone left there: gone first,
        // so that the new file is ours.
        struct stat st {};
        if (::lstat(s.temp_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return vn::Err{write_error(s.temp_, EISDIR)};
            if (::unlink(s.temp_.c_str()) != 0 && errno != ENOENT)
                return vn::Err{write_error(s.temp_, errno)};
        }
        s.fd_ = open_new(s.temp_);
        if (s.fd_ < 0) {
            Error failed = write_error(s.temp_, errno);
            s.temp_.clear();
            return vn::Err{std::move(failed)};
        }
        return s;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temp_ = temp_name(target);
        s.fd_ = open_new(s.temp_);
        if (s.fd_ >= 0) return s;
        if (errno != EEXIST) break;
    }
    s.temp_.clear();
    return vn::Err{write_error(target, errno)};
}

Staged::Staged(Staged&& o) noexcept
    : temp_(std::exchange(o.temp_, {})),
      target_(std::exchange(o.target_, {})),
      fd_(std::exchange(o.fd_, -1)) {}

Staged& Staged::operator=(Staged&& o) noexcept {
    if (this != &o) {
        discard();
        temp_ = std::exchange(o.temp_, {});
        target_ = std::exchange(o.target_, {});
        fd_ = std::exchange(o.fd_, -1);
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
    if (temp_.empty()) return vn::Err{error(ENOENT)};
    const bool written_here = fd_ >= 0;
    auto closed = close();
    if (!closed.ok()) {
        discard();
        return closed;
    }
    if (!written_here) {
        // Written by another program (an encoder): on the disk before the
        // name points at it, as a file written here.
        int fd = ::open(temp_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        int e = errno;
        discard();
        return vn::Err{error(e)};
    }
    temp_.clear();
    // The new name on the disk too, so that a crash now does not bring the
    // earlier file back; the file is in place whether or not this succeeds.
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return vn::Unit{};
}

void Staged::retarget(const fs::path& target) { target_ = target; }

void Staged::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    temp_.clear();
}

void Staged::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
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
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = temp_name(target);
        if (::mkdir(p.c_str(), 0777) == 0) return p;
        if (errno != EEXIST) return vn::Err{error_of("make", target, error_text(errno))};
    }
    return vn::Err{error_of("make", target, error_text(EEXIST))};
}

vn::Result<vn::Unit, Error> replace_folder(const fs::path& staged, const fs::path& target) {
    std::error_code ec;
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
