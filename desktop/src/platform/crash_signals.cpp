// The crash log of a fatal signal. Inside the handler only async-signal-safe
// calls are made (open, write, close, lstat, lseek, ftruncate, unlink,
// clock_gettime, prctl, sigaction, raise, and backtrace with
// backtrace_symbols_fd, whose library is loaded at installation), on static
// buffers prepared before.
#include "platform/crash_signals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/data_folder.h"
#include "platform/event_log.h"
#include "platform/threads.h"

namespace crash_signals {
namespace {

struct Caught {
    int number;
    std::string_view name;
};
constexpr Caught kCaught[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"},
    {SIGFPE, "SIGFPE"},   {SIGABRT, "SIGABRT"},
};

constexpr off_t kLogLimit = 262144;  // as the event log's own rule
constexpr int kMaxSuffix = 1000;
constexpr std::size_t kSlotBytes = 255;

// A text that one thread writes and a signal handler on any thread reads.
// The writer makes the sequence odd while it writes; a reader that sees it
// odd or changed takes the text as unknown. Bytes are atomic so that a read
// racing a write is no data race.
struct Slot {
    std::atomic<std::uint32_t> sequence{0};
    std::atomic<std::uint32_t> length{0};
    std::atomic<char> bytes[kSlotBytes]{};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<char>::is_always_lock_free);

std::mutex g_write_lock;  // writers only; the handler never takes it

void store(Slot& slot, std::string_view text) {
    std::lock_guard<std::mutex> lock(g_write_lock);
    const std::size_t n = std::min(text.size(), kSlotBytes);
    slot.sequence.fetch_add(1);  // odd: being written
    for (std::size_t i = 0; i < n; ++i) slot.bytes[i].store(text[i], std::memory_order_relaxed);
    slot.length.store(static_cast<std::uint32_t>(n), std::memory_order_relaxed);
    slot.sequence.fetch_add(1);  // even: whole
}

// Copies the slot into out (kSlotBytes bytes); gives the length, 0 when the
// text was being written.
std::size_t load(const Slot& slot, char* out) {
    const std::uint32_t before = slot.sequence.load();
    if (before % 2 != 0) return 0;
    const std::size_t n =
        std::min<std::size_t>(slot.length.load(std::memory_order_relaxed), kSlotBytes);
    for (std::size_t i = 0; i < n; ++i) out[i] = slot.bytes[i].load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    return slot.sequence.load() == before ? n : 0;
}

Slot g_renderer;
Slot g_capability;

// Prepared at installation.
char g_folder[PATH_MAX];
bool g_usable = false;
char g_program[512];
std::size_t g_program_length = 0;
char g_main_comm[17];  // the process's own name, which unnamed threads inherit
std::atomic<bool> g_reporting{false};

// The handler's working buffers: one report is written per process.
char g_head[4096];
char g_path[PATH_MAX + 64];
char g_line[PATH_MAX + 256];

// An alternate stack for the installing (main) thread, so that a stack
// overflow still reaches the handler.
alignas(16) char g_alt_stack[1 << 16];

// A small writer into a fixed buffer that cuts what does not fit.
struct Out {
    char* at;
    char* end;
    void put(std::string_view s) {
        for (char c : s) {
            if (at == end) return;
            *at++ = c;
        }
    }
    void put(const char* s, std::size_t n) { put(std::string_view(s, n)); }
};

void put_decimal(Out& out, std::uint64_t v) {
    char digits[20];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (k > 0) out.put(std::string_view(&digits[--k], 1));
}

bool write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The crashing thread's name: "main" for the process's main thread, the
// system's name of a named thread, "unnamed" for one that only inherited the
// process's name.
std::size_t thread_name(char* out) {
    if (::syscall(SYS_gettid) == ::getpid()) {
        std::memcpy(out, "main", 4);
        return 4;
    }
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0 || name[0] == '\0' ||
        std::strcmp(name, g_main_comm) == 0) {
        std::memcpy(out, "unnamed", 7);
        return 7;
    }
    std::size_t n = ::strnlen(name, 16);
    std::memcpy(out, name, n);
    return n;
}

// Appends "{stamp} [{pid}] {text}\n" to the event log, starting it afresh
// when it has grown past its limit, as event_log::log_line does.
void log_line(const char* stamp, std::size_t stamp_length, std::string_view text) {
    Out path{g_line, g_line + sizeof g_line - 1};
    path.put(g_folder, ::strnlen(g_folder, sizeof g_folder));
    path.put("/velnor.log");
    *path.at = '\0';
    struct stat st;
    if (::lstat(g_line, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kLogLimit)
        ::unlink(g_line);
    int fd =
        ::open(g_line, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    // One write keeps the line whole beside other threads' lines; a line
    // that a full disk cuts short is taken back out.
    Out line{g_head, g_head + sizeof g_head};
    line.put(stamp, stamp_length);
    line.put(" [");
    put_decimal(line, static_cast<std::uint64_t>(::getpid()));
    line.put("] ");
    line.put(text);
    line.put("\n");
    const off_t start = ::lseek(fd, 0, SEEK_END);
    if (!write_all(fd, g_head, static_cast<std::size_t>(line.at - g_head)) && start >= 0)
        (void)::ftruncate(fd, start);
    ::close(fd);
}

// Writes the crash log and its log line for signal `sig`.
void report(std::string_view signal) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char stamp[event_log::kStampRoom];
    const std::size_t stamp_length = event_log::write_time_stamp(now.tv_sec, stamp);
    char renderer[kSlotBytes];
    char capability[kSlotBytes];
    char thread[17];
    detail::Report r;
    r.program_line = std::string_view(g_program, g_program_length);
    r.renderer = std::string_view(renderer, load(g_renderer, renderer));
    r.capability = std::string_view(capability, load(g_capability, capability));
    r.signal = signal;
    r.thread = std::string_view(thread, thread_name(thread));
    r.seconds = now.tv_sec;
    const std::size_t head = detail::format_report_head(r, g_head, sizeof g_head);

    // "crash-{digits of the stamp}.log", never replacing an earlier report.
    char digits[event_log::kStampRoom];
    std::size_t nd = 0;
    for (std::size_t i = 0; i < stamp_length; ++i)
        if (stamp[i] >= '0' && stamp[i] <= '9') digits[nd++] = stamp[i];
    int fd = -1;
    for (int n = 0; n < kMaxSuffix && fd < 0; ++n) {
        Out p{g_path, g_path + sizeof g_path - 1};
        p.put(g_folder, ::strnlen(g_folder, sizeof g_folder));
        p.put("/crash-");
        p.put(digits, nd);
        if (n > 0) {
            char suffix[8];
            int k = 0;
            for (int v = n; v > 0; v /= 10) suffix[k++] = static_cast<char>('0' + v % 10);
            p.put("-");
            while (k > 0) p.put(std::string_view(&suffix[--k], 1));
        }
        p.put(".log");
        *p.at = '\0';
        fd = ::open(g_path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return;
    }
    if (fd < 0) return;
    bool written = write_all(fd, g_head, head);
    // The stack from here down through the handler and the signal's
    // trampoline to the code that crashed, one frame per line.
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    if (count > 0) ::backtrace_symbols_fd(frames, count, fd);
    written = write_all(fd, "\n", 1) && written;
    ::close(fd);
    if (!written) return;

    // "fatal signal {} in thread {}; report {}"
    char text[PATH_MAX + 128];
    Out t{text, text + sizeof text};
    t.put("fatal signal ");
    t.put(signal);
    t.put(" in thread ");
    t.put(r.thread);
    t.put("; report ");
    t.put(g_path, ::strnlen(g_path, sizeof g_path));
    log_line(stamp, stamp_length, std::string_view(text, static_cast<std::size_t>(t.at - text)));

    // The next start says that this report was written, and where.
    Out note{g_line, g_line + sizeof g_line - 1};
    note.put(g_folder, ::strnlen(g_folder, sizeof g_folder));
    note.put("/");
    note.put(event_log::kCrashNoteName);
    *note.at = '\0';
    // Only into a regular file: a device, a FIFO or a socket there is not
    // even opened (the next start says that it stands there).
    struct stat st;
    if (::lstat(g_line, &st) == 0 && !S_ISREG(st.st_mode)) return;
    fd = ::open(g_line, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::size_t path_length = ::strnlen(g_path, sizeof g_path);
        (void)(write_all(fd, g_path, path_length) && write_all(fd, "\n", 1));
    }
    ::close(fd);
}

void on_signal(int sig, siginfo_t*, void*) {
    const std::string_view name = signal_name(sig);
    // One report per process: a second crash while the first is written
    // (on another thread, or inside the handler) only ends the process. An
    // abort that follows a reported panic (the terminate handler) adds none.
    const bool panic_reported = sig == SIGABRT && threads::terminating();
    if (g_usable && !panic_reported && !g_reporting.exchange(true)) report(name);
    // The signal's own default action ends the process, with its exit status
    // and core dump: raised again, it is delivered when the handler returns
    // (a fault's instruction would also raise it again).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

}  // namespace

std::string_view signal_name(int signal) {
    for (const Caught& c : kCaught)
        if (c.number == signal) return c.name;
    return {};
}

void set_renderer(std::string_view short_name) { store(g_renderer, short_name); }

void set_capability(std::string_view capability) { store(g_capability, capability); }

namespace detail {

std::size_t format_report_head(const Report& r, char* out, std::size_t room) {
    Out o{out, out + room};
    char stamp[event_log::kStampRoom];
    const std::size_t stamp_length = event_log::write_time_stamp(r.seconds, stamp);
    o.put(r.program_line);
    o.put("\nrenderer: ");
    o.put(r.renderer.empty() ? std::string_view("none yet") : r.renderer);
    o.put("\ntime: ");
    o.put(stamp, stamp_length);
    o.put("\nkind: signal\nsignal: ");
    o.put(r.signal);
    o.put("\nthread: ");
    o.put(r.thread);
    o.put("\ncapability: ");
    o.put(r.capability.empty() ? std::string_view("none") : r.capability);
    o.put("\n\nbacktrace:\n");
    return static_cast<std::size_t>(o.at - out);
}

}  // namespace detail

void install(std::string_view program_line) {
    static std::once_flag once;
    std::call_once(once, [program_line] {
        const std::string folder = data_folder::path().string();
        g_usable = data_folder::usable() && folder.size() < sizeof g_folder;
        if (g_usable) std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
        g_program_length = std::min(program_line.size(), sizeof g_program);
        std::memcpy(g_program, program_line.data(), g_program_length);
        (void)::prctl(PR_GET_NAME, g_main_comm, 0, 0, 0);
        // backtrace() loads its unwinder on first use, which allocates: done
        // here, not in the handler.
        void* frames[4];
        (void)::backtrace(frames, 4);

        stack_t alt{};
        alt.ss_sp = g_alt_stack;
        alt.ss_size = sizeof g_alt_stack;
        (void)::sigaltstack(&alt, nullptr);
        struct sigaction sa {};
        sa.sa_sigaction = on_signal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigemptyset(&sa.sa_mask);
        for (const Caught& c : kCaught) (void)::sigaction(c.number, &sa, nullptr);
    });
}

}  // namespace crash_signals
