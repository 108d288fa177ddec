// The event log and the crash log in the data folder, and the panic hook that
// writes the crash log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/panic.h"

namespace event_log {

// ---------------------------------------------------------------------------
// Time stamps
// ---------------------------------------------------------------------------

// The current UTC time as "YYYY-MM-DD hh:mm:ss UTC".
std::string time_stamp();
// The stamp of a time given in whole seconds since 1970-01-01 00:00:00 UTC;
// earlier times give the stamp of that moment.
std::string time_stamp_at(std::int64_t seconds);
// time_stamp_at written into out, which holds at least kStampRoom bytes,
// with a closing zero, without allocating, so that a signal handler may call
// it; gives the stamp's length (23 up to the year 9999).
inline constexpr std::size_t kStampRoom = 40;
std::size_t write_time_stamp(std::int64_t seconds, char* out);

// ---------------------------------------------------------------------------
// Event log
// ---------------------------------------------------------------------------

// Appends "{time stamp} [{process id}] {text}\n" to velnor.log in the data
// folder (the process id tells apart programs that share the folder); a log
// larger than 262,144 bytes is deleted first. Never fails towards the caller:
// a line that cannot be written is lost whole (a line that a full disk cut
// short is taken back out of the log), and the first such loss of the
// process is told once on standard error ("the log {path} cannot be written
// ({reason}); later log lines are lost"), marked in the log where the room
// of the cut line allows ("log lines are lost from here on ({reason})") and
// left in the note kLostLogName for the next start line (log_start_line). Only a regular file is
// written: a link or a special file at the log's name takes no line. Gives whether the line was
// written.
bool log_line(std::string_view text);
// The note an earlier run left when its log lines were lost: the reason, one
// line.
inline constexpr std::string_view kLostLogName = "velnor.log.lost";
// Logs a run's start line; when an earlier run lost log lines, the line ends
// with "; an earlier run could not write its log lines ({reason})" (the
// reason of the note, else of the log's last mark, else "reason unknown"),
// and once the line is written the note is removed.
void log_start_line(std::string_view text);
// One line of the log as log_line writes it.
std::string line_text(std::string_view stamp, long pid, std::string_view text);

// ---------------------------------------------------------------------------
// Crash log and panic hook
// ---------------------------------------------------------------------------

// The first lines of a crash report, each ending in "\n" (the program, its
// version and platform, the renderer); made when the report is written.
using ReportHeader = std::string (*)();

// Installs, once per process, a panic hook that writes the crash log and then
// calls the hook installed before it; also routes exceptions that escape every
// handler through the hook.
void install_panic_hook(ReportHeader header);
// Writes "crash-{digits of the time stamp}.log" into the data folder (never
// replacing an existing file: a second crash in the same second gets a "-1",
// "-2", ... suffix): the header, then the time, the kind, the thread, the
// message, the place and the backtrace. Then logs "panic in thread {}: {} ({});
// report {}". Gives the file written, or none when it could not be written
// (nothing logged).
std::optional<std::filesystem::path> write_crash_log(const panic::Info& info, ReportHeader header);

// The note that a crash log was written, kept in the data folder until the
// next start reads it: the report's path, one line.
inline constexpr std::string_view kCrashNoteName = "last-crash.txt";
// At a start: when an earlier run left a crash log, the sentence that says so
// and where, "the previous run crashed; its crash log is {path}", once (the
// note is removed); none otherwise, and none when the note names anything but
// a crash log of the data folder that is there ("crash-{digits}.log" or
// "crash-{digits}-{n}.log", a regular file): the note's text is never
// repeated as it stands. A folder, FIFO, device or socket at the note's name
// is left standing, and said at every start: "could not read {path}: {what
// stands there} (it is left as it stands; no crash note can be kept)".
std::optional<std::string> take_crash_notice();
// Whether a path names a crash log in the folder by its form alone:
// "{folder}/crash-{14 digits}.log" or "{folder}/crash-{14 digits}-{n}.log".
bool crash_log_name(std::string_view path, const std::filesystem::path& folder);

namespace detail {
// Lets the next failed log line be told on standard error again.
void tell_lost_log_again();
// write_crash_log with the header text, for a crash at this time (seconds
// since 1970).
std::optional<std::filesystem::path> write_crash_log_at(const panic::Info& info,
                                                        const std::string& header,
                                                        std::int64_t seconds);
}  // namespace detail

}  // namespace event_log
