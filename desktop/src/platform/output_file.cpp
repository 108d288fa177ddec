// Staged output files: O_CREAT | O_EXCL | O_NOFOLLOW temporaries, fsync,
// rename; staged folders swapped into place with renameat2(RENAME_EXCHANGE).
#include "platform/output_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

namespace output_file {

namespace fs = std::filesystem;

namespace {

std::string error_text(int e) { return std::strerror(e); }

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

fs::path temp_name(const fs::path& target) {
    std::string name = target.filename().string();
    if (name.empty()) name = "file";
    return target.parent_path() / (name + "." + random_part() + ".part");
}

int open_new(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

vn::Result<Staged, std::string> Staged::create(const fs::path& target,
                                               const std::optional<std::string>& fixed_name) {
    Staged s;
    s.target_ = target;
    if (fixed_name) {
        s.temp_ = target.parent_path() / *fixed_name;
        // A file of an earlier run, or a link someone left there: gone first,
        // so that the new file is ours.
        struct stat st {};
        if (::lstat(s.temp_.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) return vn::Err{error_text(EISDIR)};
            if (::unlink(s.temp_.c_str()) != 0 && errno != ENOENT)
                return vn::Err{error_text(errno)};
        }
        s.fd_ = open_new(s.temp_);
        if (s.fd_ < 0) {
            int e = errno;
            s.temp_.clear();
            return vn::Err{error_text(e)};
        }
        return s;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        s.temp_ = temp_name(target);
        s.fd_ = open_new(s.temp_);
        if (s.fd_ >= 0) return s;
        if (errno != EEXIST) break;
    }
    int e = errno;
    s.temp_.clear();
    return vn::Err{error_text(e)};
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

vn::Result<vn::Unit, std::string> Staged::write(std::string_view bytes) {
    if (fd_ < 0) return vn::Err{error_text(EBADF)};
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return vn::Err{error_text(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> Staged::close() {
    if (fd_ < 0) return vn::Unit{};
    int fd = std::exchange(fd_, -1);
    // A full disk may show only now: the data must be on the disk before the
    // name points at it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        int e = errno;
        ::close(fd);
        return vn::Err{error_text(e)};
    }
    if (::close(fd) != 0 && errno != EINTR) return vn::Err{error_text(errno)};
    return vn::Unit{};
}

vn::Result<vn::Unit, std::string> Staged::commit() {
    if (temp_.empty()) return vn::Err{error_text(ENOENT)};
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
        return vn::Err{error_text(e)};
    }
    temp_.clear();
    return vn::Unit{};
}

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

vn::Result<vn::Unit, std::string> write_whole(const fs::path& path, std::string_view bytes) {
    VN_TRY(Staged staged, Staged::create(path));
    VN_CHECK(staged.write(bytes));
    return staged.commit();
}

vn::Result<fs::path, std::string> make_staging_folder(const fs::path& target) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = temp_name(target);
        if (::mkdir(p.c_str(), 0777) == 0) return p;
        if (errno != EEXIST) return vn::Err{error_text(errno)};
    }
    return vn::Err{error_text(EEXIST)};
}

vn::Result<vn::Unit, std::string> replace_folder(const fs::path& staged, const fs::path& target) {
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
    if (errno != EINVAL && errno != ENOSYS) return vn::Err{error_text(errno)};
    // A file system without those renames: the older one is moved aside
    // first, so that the target is missing only between two renames.
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (::rename(staged.c_str(), target.c_str()) != 0) return vn::Err{error_text(errno)};
        return vn::Unit{};
    }
    const fs::path aside = temp_name(target);
    if (::rename(target.c_str(), aside.c_str()) != 0) return vn::Err{error_text(errno)};
    if (::rename(staged.c_str(), target.c_str()) != 0) {
        int e = errno;
        (void)::rename(aside.c_str(), target.c_str());
        return vn::Err{error_text(e)};
    }
    fs::remove_all(aside, ec);
    return vn::Unit{};
}

}  // namespace output_file
