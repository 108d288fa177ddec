// The event log and the crash log in the data folder, and the panic hook that
// writes the crash log.
#include "platform/event_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/threads.h"

namespace event_log {
namespace {

constexpr off_t kLogLimit = 262144;  // a larger log is started afresh
constexpr int kMaxCrashSuffix = 1000;

// Writes all of text to fd; false when any write fails (errno tells why).
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::int64_t now_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The call stack of the caller, one frame per line.
std::string capture_backtrace() {
    void* frames[128];
    int n = ::backtrace(frames, 128);
    char** symbols = ::backtrace_symbols(frames, n);
    std::string out;
    for (int i = 1; i < n; ++i) {  // frame 0 is this function
        if (!out.empty()) out += '\n';
        std::string index = std::to_string(i - 1);
        out += std::string(index.size() < 4 ? 4 - index.size() : 0, ' ') + index + ": ";
        if (symbols)
            out += symbols[i];
        else
            out += "<unknown>";
    }
    std::free(symbols);
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Time stamps
// ---------------------------------------------------------------------------

namespace {

// Writes the decimal digits of v (0 <= v), at least `width` of them.
char* put_number(char* out, std::int64_t v, int width) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 20);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace

std::size_t write_time_stamp(std::int64_t seconds, char* out) {
    if (seconds < 0) seconds = 0;
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Civil date of a day count since 1970-01-01 (proleptic Gregorian), by
    // 400-year eras counted from 0000-03-01.
    std::int64_t z = days + 719468;
    std::int64_t era = z / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t year = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    char* p = out;
    p = put_number(p, year, 4);
    *p++ = '-';
    p = put_number(p, month, 2);
    *p++ = '-';
    p = put_number(p, day, 2);
    *p++ = ' ';
    p = put_number(p, rest / 3600, 2);
    *p++ = ':';
    p = put_number(p, rest / 60 % 60, 2);
    *p++ = ':';
    p = put_number(p, rest % 60, 2);
    for (char c : {' ', 'U', 'T', 'C'}) *p++ = c;
    *p = '\0';
    return static_cast<std::size_t>(p - out);
}

std::string time_stamp_at(std::int64_t seconds) {
    char buf[kStampRoom];
    return std::string(buf, write_time_stamp(seconds, buf));
}

std::string time_stamp() { return time_stamp_at(now_seconds()); }

// ---------------------------------------------------------------------------
// Event log
// ---------------------------------------------------------------------------

namespace {

// Says once per process, on standard error, that the log cannot be written,
// so that lines are not lost without a word (a data folder deleted under a
// running program, a log replaced by something that is no file).
std::atomic<bool> g_told_lost_log{false};

// How the log marks the place where its lines began to be lost:
// "{stamp} [{pid}] log lines are lost from here on ({reason})".
constexpr std::string_view kLostMark = "log lines are lost from here on (";

// Opens a file of the data folder for writing, made when missing, without
// following a link or waiting for a reader; -1 when what stands there is no
// regular file (a device is never even opened).
int open_own_file(const std::filesystem::path& path, int flags) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                    0666);
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Says once per process that log lines are lost, and leaves the reason for
// the next start line (after a cut line is taken back, a full disk has room
// for the few bytes of the note).
void tell_log_lost(const std::filesystem::path& path, std::string_view reason) {
    if (g_told_lost_log.exchange(true)) return;
    std::string message = "the log " + path.string() + " cannot be written (" +
                          std::string(reason) + "); later log lines are lost\n";
    (void)write_all(STDERR_FILENO, message);
    int fd = open_own_file(data_folder::path() / kLostLogName, O_TRUNC);
    if (fd < 0) return;
    (void)write_all(fd, std::string(reason) + "\n");
    ::close(fd);
}

}  // namespace

std::string line_text(std::string_view stamp, long pid, std::string_view text) {
    std::string line(stamp);
    line += " [";
    line += std::to_string(pid);
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

bool log_line(std::string_view text) {
    if (!data_folder::usable()) return false;
    const std::filesystem::path path = data_folder::path() / "velnor.log";
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kLogLimit)
        ::unlink(path.c_str());
    // No symbolic link is followed, and nothing waits for a reader: the line
    // goes into a file in the folder or nowhere.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        tell_log_lost(path, std::strerror(errno));
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        tell_log_lost(path, "not a regular file");
        return false;
    }
    // Writers of the log (threads and programs) take turns, so that a line
    // that a full disk cuts short is taken back out whole, and no other
    // line with it; one write keeps a line in one piece. A writer that holds
    // the lock for long (none of ours does) is waited for a second at most:
    // the line then goes in without it.
    for (int tries = 0; tries < 100 && ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries)
        ::usleep(10000);
    const off_t start = ::lseek(fd, 0, SEEK_END);
    const long pid = static_cast<long>(::getpid());
    const bool written = write_all(fd, line_text(time_stamp(), pid, text));
    const std::string reason = written ? std::string() : std::strerror(errno);
    if (!written && start >= 0) {
        (void)::ftruncate(fd, start);
        // The first loss is marked in the log itself, in the room the cut
        // line took (a full disk may have none left for another file).
        if (!g_told_lost_log.load() &&
            !write_all(fd, line_text(time_stamp(), pid, std::string(kLostMark) + reason + ")")))
            (void)::ftruncate(fd, start);
    }
    ::close(fd);
    if (!written) tell_log_lost(path, reason);
    return written;
}

namespace {

// The reason that the last mark of lost lines near the log's end gives.
std::optional<std::string> lost_mark_reason(const std::filesystem::path& log) {
    int fd = ::open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::string tail(4096, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t from = std::max<off_t>(0, st.st_size - static_cast<off_t>(tail.size()));
        n = ::pread(fd, tail.data(), tail.size(), from);
    }
    ::close(fd);
    if (n <= 0) return std::nullopt;
    tail.resize(static_cast<std::size_t>(n));
    const std::string mark = "] " + std::string(kLostMark);
    const std::size_t at = tail.rfind(mark);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + mark.size();
    const std::size_t end = tail.find(")\n", from);
    if (end == std::string::npos) return std::nullopt;
    return tail.substr(from, end - from);
}

}  // namespace

void log_start_line(std::string_view text) {
    std::string line(text);
    std::optional<std::string> lost;
    if (data_folder::usable()) {
        auto note =
            files::read_regular(data_folder::path() / kLostLogName, 4096, files::Links::Refuse);
        if (note.ok()) {
            std::string reason = note.value().substr(0, note.value().find('\n'));
            if (reason.empty())
                reason =
                    lost_mark_reason(data_folder::path() / "velnor.log").value_or("reason unknown");
            line += "; an earlier run could not write its log lines (" + reason + ")";
            lost = std::move(reason);
        }
    }
    if (log_line(line) && lost) ::unlink((data_folder::path() / kLostLogName).c_str());
}

// ---------------------------------------------------------------------------
// Crash log and panic hook
// ---------------------------------------------------------------------------

namespace {

// Leaves the crash log's path for the next start (a link at the note's name
// is not followed).
void note_crash(const std::filesystem::path& report) {
    // Written only into a regular file: a device, a FIFO or a socket at the
    // note's name is not opened, and the next start says it stands there.
    int fd = open_own_file(data_folder::path() / kCrashNoteName, O_TRUNC);
    if (fd < 0) return;
    (void)write_all(fd, report.string() + "\n");
    ::close(fd);
}

}  // namespace

std::optional<std::string> take_crash_notice() {
    if (!data_folder::usable()) return std::nullopt;
    const std::filesystem::path note = data_folder::path() / kCrashNoteName;
    // What is neither a file nor a link stays, as at every output's name.
    if (auto standing = files::not_replaceable(note))
        return "could not read " + files::path_text(note) + ": " + *standing +
               " (it is left as it stands; no crash note can be kept)";
    auto text = files::read_regular(note, 4096, files::Links::Refuse);
    ::unlink(note.c_str());
    if (!text.ok()) return std::nullopt;
    std::string_view report = text.value();
    report = report.substr(0, report.find('\n'));
    // Only a crash log this program writes, and that is still there, is told.
    if (!crash_log_name(report, data_folder::path())) return std::nullopt;
    struct stat st;
    if (::lstat(std::string(report).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return "the previous run crashed; its crash log is " + std::string(report);
}

bool crash_log_name(std::string_view path, const std::filesystem::path& folder) {
    const std::string prefix = (folder / "crash-").string();
    if (!path.starts_with(prefix) || !path.ends_with(".log")) return false;
    std::string_view rest = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    auto digits = [](std::string_view t) {
        return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const auto dash = rest.find('-');
    const std::string_view stamp = rest.substr(0, dash);
    if (stamp.size() != 14 || !digits(stamp)) return false;
    return dash == std::string_view::npos || digits(rest.substr(dash + 1));
}

namespace detail {

void tell_lost_log_again() { g_told_lost_log = false; }

std::optional<std::filesystem::path> write_crash_log_at(const panic::Info& info,
                                                        const std::string& header,
                                                        std::int64_t seconds) {
    const std::string thread = threads::current_name_or_unnamed();
    const std::string message = info.message.value_or("(no message)");
    const std::string location =
        info.file + ":" + std::to_string(info.line) + ":" + std::to_string(info.column);
    const std::string backtrace = capture_backtrace();
    const std::string stamp = time_stamp_at(seconds);

    std::string text = header + "time: " + stamp + "\nkind: panic\nthread: " + thread +
                       "\nmessage: " + message + "\nat: " + location + "\n\nbacktrace:\n" +
                       backtrace + "\n";

    if (!data_folder::usable()) return std::nullopt;
    std::string digits;
    for (char c : stamp)
        if (c >= '0' && c <= '9') digits += c;
    // A crash never overwrites an earlier report: a name already taken (two
    // crashes in one second) gets the next free suffix.
    for (int n = 0; n < kMaxCrashSuffix; ++n) {
        std::string name = "crash-" + digits + (n ? "-" + std::to_string(n) : "") + ".log";
        std::filesystem::path path = data_folder::path() / name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        bool written = write_all(fd, text);
        ::close(fd);
        if (!written) return std::nullopt;
        log_line("panic in thread " + thread + ": " + message + " (" + location + "); report " +
                 path.string());
        note_crash(path);
        return path;
    }
    return std::nullopt;
}

}  // namespace detail

std::optional<std::filesystem::path> write_crash_log(const panic::Info& info, ReportHeader header) {
    return detail::write_crash_log_at(info, header(), now_seconds());
}

void install_panic_hook(ReportHeader header) {
    static std::once_flag once;
    std::call_once(once, [header] {
        threads::install_terminate_handler();
        panic::Hook previous = panic::take_hook();
        panic::set_hook([previous, header](const panic::Info& info) {
            (void)write_crash_log(info, header);
            previous(info);
        });
    });
}

}  // namespace event_log
