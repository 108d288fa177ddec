// The event log and the crash log in the data folder, and the panic hook that
// writes the crash log.
#include "platform/event_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Writes all of text to fd; false when any write fails.
bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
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

void tell_log_lost(const std::filesystem::path& path, std::string_view reason) {
    if (g_told_lost_log.exchange(true)) return;
    std::string message = "the log " + path.string() + " cannot be written (" +
                          std::string(reason) + "); later log lines are lost\n";
    (void)write_all(STDERR_FILENO, message);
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

void log_line(std::string_view text) {
    if (!data_folder::usable()) return;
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
        return;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        tell_log_lost(path, "not a regular file");
        return;
    }
    // One write keeps lines of several threads (and programs) apart.
    (void)write_all(fd, line_text(time_stamp(), static_cast<long>(::getpid()), text));
    ::close(fd);
}

// ---------------------------------------------------------------------------
// Crash log and panic hook
// ---------------------------------------------------------------------------

namespace {

// Leaves the crash log's path for the next start (a link at the note's name
// is not followed).
void note_crash(const std::filesystem::path& report) {
    const std::filesystem::path note = data_folder::path() / kCrashNoteName;
    // Written only into a regular file: a device or a FIFO at the note's name
    // gets nothing (nor is it emptied: O_TRUNC leaves those alone).
    int fd = ::open(note.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)write_all(fd, report.string() + "\n");
    ::close(fd);
}

}  // namespace

std::optional<std::string> take_crash_notice() {
    if (!data_folder::usable()) return std::nullopt;
    const std::filesystem::path note = data_folder::path() / kCrashNoteName;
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
