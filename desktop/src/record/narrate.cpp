// Narration: settings, spoken forms, speech clips and their cache, the speech
// step, the narration track, loudness normalisation and the mux.
//
// Sections:
//   [SECTION] Small helpers: files, texts, numbers
//   [SECTION] Settings
//   [SECTION] Pronunciations and the spoken form
//   [SECTION] Speech clips and the cache
//   [SECTION] The speech step
//   [SECTION] The narration track
//   [SECTION] ffmpeg, loudness and the mux
#include "record/narrate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "base/utf8.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "record/record_ffmpeg.h"
#include "record/text_limits.h"

namespace narrate {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Small helpers: files, texts, numbers
// ---------------------------------------------------------------------------

std::string sys_error(int e) { return std::strerror(e); }

// An environment variable; an unset or empty one gives none.
std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    return std::string(v);
}

// The bytes as UTF-8, each byte that starts no well-formed sequence read as U+FFFD.
std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (std::size_t n = utf8::valid_length(bytes, i); n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            utf8::append(out, U'\uFFFD');
            ++i;
        }
    }
    return out;
}

// The last line of a program's standard error: the text trimmed, then what
// follows its last line feed.
std::string last_line(std::string_view err) {
    std::string_view t = utf8::trim_white_space(err);
    auto nl = t.rfind('\n');
    return std::string(nl == std::string_view::npos ? t : t.substr(nl + 1));
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Alphabetic or numeric in Unicode (letters and digits of every script).
bool is_alnum(char32_t c) {
    if (c < 0x80) return is_ascii_digit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
    auto t = static_cast<UCharCategory>(u_charType(u));
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

// The shortest decimal that reads back as x, without exponent.
std::string shortest_fixed(double x) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

std::string shortest_fixed(float x) {
    char buf[128];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// Written with two decimals.
std::string two_decimals(double x) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    return buf;
}

// A path of the "narration" value: used as written when it begins with "/",
// else joined to the base folder.
std::string resolve(const fs::path& base, const std::string& text) {
    if (!text.empty() && text.front() == '/') return text;
    return (base / text).string();
}

bool path_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Settings
// ---------------------------------------------------------------------------

NarrationSettings not_configured() {
    NarrationSettings s;
    s.silent_reason = std::string(kNotConfigured);
    return s;
}

NarrationSettings clone_narration_settings(const NarrationSettings& settings) { return settings; }

namespace {

constexpr std::string_view kEngineOptions[] = {"length_scale", "noise_scale", "noise_w", "speaker",
                                               "sentence_silence"};

// The voice's name from its file: the file name without its last extension,
// then without every trailing ".onnx".
std::string voice_name_of(const std::string& voice) {
    std::string name = fs::path(voice).filename().string();
    if (name.empty()) return name;
    name = fs::path(name).stem().string();
    while (name.ends_with(".onnx")) name.resize(name.size() - 5);
    return name;
}

// The pronunciation list of the value: from the file that "pronunciations"
// names, else from "pronunciation", else empty.
vn::Result<std::vector<Pronunciation>, std::string> pronunciations_of(const json::Value& v,
                                                                      const fs::path& base) {
    const json::Value* file = v.find("pronunciations");
    if (file != nullptr && file->is_string()) {
        std::string path = resolve(base, file->as_string());
        auto text = files::read_whole(path);
        if (!text.ok()) return vn::Err{"could not read " + path + ": " + text.error().reason};
        auto parsed = json::parse(text.value());
        if (!parsed.ok()) return vn::Err{path + ": " + parsed.error()};
        return read_pronunciations(parsed.value());
    }
    if (const json::Value* inline_list = v.find("pronunciation"))
        return read_pronunciations(*inline_list);
    return std::vector<Pronunciation>{};
}

// Whether "piper" starts from the search path; its exit status does not matter.
bool piper_on_path() {
    auto child = process::start(
        "piper", {"--help"}, {process::Stream::Null, process::Stream::Null, process::Stream::Null});
    if (!child.ok()) return false;
    // It started: that is all the probe asks. One that hangs is not waited for.
    (void)child.value().finish({}, process::Limit(5000));
    return true;
}

}  // namespace

vn::Result<NarrationSettings, std::string> read_narration_settings(
    const std::optional<json::Value>& narration, const fs::path& base) {
    const json::Value empty = json::Value::object();
    const json::Value& v = narration && !narration->is_null() ? *narration : empty;
    if (!v.is_object())
        return vn::Err{std::string(
            "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": "
            "...}")};
    NarrationSettings s;

    if (const json::Value* pad = v.find("pad")) {
        auto d = pad->to_f64();
        if (!d || !std::isfinite(*d) || *d < 0 || *d > 5)
            return vn::Err{std::string("\"pad\" is 0 to 5 seconds")};
        s.pad = static_cast<float>(*d);
    }
    if (const json::Value* loud = v.find("loudness")) {
        auto d = loud->to_f64();
        if (loud->is_null() || (loud->is_bool() && !loud->as_bool())) {
            s.loudness = std::nullopt;
        } else if (d && std::isfinite(*d) && *d >= -40 && *d <= -5) {
            s.loudness = static_cast<float>(*d);
        } else {
            return vn::Err{std::string("\"loudness\" is -40 to -5 LUFS, or false")};
        }
    }
    VN_TRY(s.pronunciations, pronunciations_of(v, base));
    const json::Value* cache = v.find("cache");
    if (cache != nullptr && cache->is_string()) {
        s.cache = resolve(base, cache->as_string());
    } else {
        s.cache = env("VELNOR_TTS_CACHE");
    }
    const json::Value& voice_key = v.get("voice_name");
    std::optional<std::string> voice_name;
    if (voice_key.is_string()) voice_name = voice_key.as_string();

    if (const json::Value* command = v.find("command"); command != nullptr && command->is_array()) {
        std::vector<std::string> parts;
        for (const json::Value& item : command->items())
            if (item.is_string()) parts.push_back(item.as_string());
        if (parts.empty())
            return vn::Err{std::string(
                "\"command\" is a list: the program and its arguments, with {wav} for the file")};
        s.voice_name = voice_name.value_or(parts.front());
        s.command = std::move(parts);
        return s;
    }

    // The Piper program: named in the value, in the environment, or on the path.
    std::optional<std::string> program;
    bool given = true;
    const json::Value& piper = v.get("piper");
    if (piper.is_string()) {
        program = resolve(base, piper.as_string());
    } else if (auto e = env("VELNOR_PIPER")) {
        program = std::move(e);
    } else {
        given = false;
        if (piper_on_path()) program = "piper";
    }
    std::optional<std::string> voice;
    const json::Value& voice_value = v.get("voice");
    if (voice_value.is_string()) {
        voice = resolve(base, voice_value.as_string());
    } else {
        voice = env("VELNOR_PIPER_VOICE");
    }

    if (program && given && !path_exists(*program)) {
        s.silent_reason = "the Piper program " + *program + " is not there";
    } else if (!program) {
        s.silent_reason =
            "no text-to-speech program was found (\"piper\" in the script's narration, "
            "VELNOR_PIPER, or piper on the PATH)";
    } else if (!voice) {
        s.silent_reason =
            "no voice is given (\"voice\" in the script's narration, or VELNOR_PIPER_VOICE)";
    } else if (!path_exists(*voice)) {
        s.silent_reason = "the voice " + *voice + " is not there";
    } else {
        std::vector<std::string> cmd = {*program,        "--model", *voice,
                                        "--output_file", "{wav}",   "--quiet"};
        for (std::string_view key : kEngineOptions) {
            auto d = v.get(key).to_f64();
            if (!d || !std::isfinite(*d)) continue;
            cmd.push_back("--" + std::string(key));
            cmd.push_back(shortest_fixed(*d));
        }
        s.command = std::move(cmd);
        s.voice_name = voice_name ? *voice_name : voice_name_of(*voice);
    }
    return s;
}

// ---------------------------------------------------------------------------
// [SECTION] Pronunciations and the spoken form
// ---------------------------------------------------------------------------

vn::Result<std::vector<Pronunciation>, std::string> read_pronunciations(const json::Value& list) {
    std::vector<Pronunciation> pairs;
    if (list.is_object()) {
        for (const json::Member& m : list.members()) {
            if (m.key.starts_with("_")) continue;
            if (!m.value.is_string()) return vn::Err{"\"" + m.key + "\": the spoken form is text"};
            pairs.push_back({m.key, m.value.as_string()});
        }
    } else if (list.is_array()) {
        for (const json::Value& entry : list.items()) {
            bool pair = entry.is_array() && entry.items().size() == 2 &&
                        entry.items()[0].is_string() && entry.items()[1].is_string();
            if (!pair) return vn::Err{std::string("each entry is [\"written\", \"spoken\"]")};
            pairs.push_back({entry.items()[0].as_string(), entry.items()[1].as_string()});
        }
    } else {
        return vn::Err{std::string("a pronunciation list is an object {\"written\": \"spoken\"}")};
    }
    std::erase_if(pairs, [](const Pronunciation& p) { return p.written.empty(); });
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pronunciation& a, const Pronunciation& b) {
                         std::size_t na = utf8::count(a.written), nb = utf8::count(b.written);
                         if (na != nb) return na > nb;
                         return a.written < b.written;
                     });
    return pairs;
}

std::string apply_pronunciations(std::string_view text, std::span<const Pronunciation> list) {
    if (list.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::optional<char32_t> prev;  // the code point of the text before i
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t next = i;
        char32_t c = utf8::next(text, next);
        bool may_start = !prev || !is_alnum(*prev) || (is_ascii_digit(*prev) && !is_ascii_digit(c));
        const Pronunciation* hit = nullptr;
        if (may_start) {
            for (const Pronunciation& p : list) {
                if (!text.substr(i).starts_with(p.written)) continue;
                std::size_t end = i + p.written.size();
                if (end < text.size()) {
                    if (utf8::is_cont(static_cast<unsigned char>(text[end]))) continue;
                    std::size_t k = end;
                    if (is_alnum(utf8::next(text, k))) continue;
                }
                hit = &p;
                break;
            }
        }
        if (hit == nullptr) {
            out.append(text.substr(i, next - i));
            prev = c;
            i = next;
            continue;
        }
        if (prev && is_ascii_digit(*prev)) out.push_back(' ');
        out += hit->spoken;
        std::size_t end = i + hit->written.size();
        for (std::size_t k = i; k < end;) prev = utf8::next(text, k);
        i = end;
    }
    return out;
}

// ---------------------------------------------------------------------------
// [SECTION] Speech clips and the cache
// ---------------------------------------------------------------------------

std::string cache_key(std::span<const std::string> command, std::string_view spoken) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto feed = [&h](std::string_view bytes) {
        for (char b : bytes) {
            h ^= static_cast<unsigned char>(b);
            h *= 0x100000001b3ull;
        }
    };
    for (std::size_t i = 0; i < command.size(); ++i) {
        if (i > 0) feed("\x01");
        feed(command[i]);
    }
    feed("\x01");
    feed(spoken);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

fs::path default_cache_folder() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    return tmp / ("velnor-tts-cache-" + std::to_string(::getuid()));
}

namespace {

// Makes the default folder private to this user. The system's temporary
// folder is shared, so a folder of that name that another user made, or that
// is not a plain folder, is refused rather than trusted.
vn::Result<vn::Unit, std::string> make_private_folder(const fs::path& p) {
    if (::mkdir(p.c_str(), 0700) == 0) return vn::Unit{};
    if (errno != EEXIST) return vn::Err{sys_error(errno)};
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return vn::Err{sys_error(errno)};
    if (!S_ISDIR(st.st_mode)) return vn::Err{std::string("it is not a folder")};
    if (st.st_uid != ::getuid()) return vn::Err{std::string("it belongs to another user")};
    if ((st.st_mode & 077) != 0 && ::chmod(p.c_str(), 0700) != 0) return vn::Err{sys_error(errno)};
    return vn::Unit{};
}

// The cache folder of the settings, made when missing.
vn::Result<fs::path, std::string> cache_folder(const NarrationSettings& s) {
    if (!s.cache) {
        fs::path folder = default_cache_folder();
        auto made = make_private_folder(folder);
        if (!made.ok()) return vn::Err{"could not make " + folder.string() + ": " + made.error()};
        return folder;
    }
    fs::path folder = *s.cache;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return vn::Err{"could not make " + folder.string() + ": " + ec.message()};
    return folder;
}

// A clip as read: mono and trimmed, and the seconds of silence trimmed off.
struct ReadClip {
    wav::Pcm16 clip;
    double trimmed_seconds = 0.0;
};

// The clip of a file's bytes, named as `shown` in messages: mono, trimmed;
// "{}: {}" with the WAV problem.
vn::Result<ReadClip, std::string> decode_clip(std::string_view bytes, const fs::path& shown) {
    auto pcm = wav::read(bytes);
    if (!pcm.ok()) return vn::Err{shown.string() + ": " + pcm.error()};
    wav::Pcm16 in = std::move(pcm).value();

    wav::Pcm16 mono;
    mono.channels = 1;
    mono.rate = in.rate;
    std::size_t ch = in.channels;
    std::size_t frames = in.samples.size() / ch;
    mono.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        std::int64_t sum = 0;
        for (std::size_t c = 0; c < ch; ++c) sum += in.samples[f * ch + c];
        mono.samples[f] = static_cast<std::int16_t>(sum / static_cast<std::int64_t>(ch));
    }

    // Trimmed to the speech, with 50 ms on either side.
    auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) > 180; };
    auto first = std::find_if(mono.samples.begin(), mono.samples.end(), loud);
    if (first != mono.samples.end()) {
        auto last = std::find_if(mono.samples.rbegin(), mono.samples.rend(), loud);
        std::size_t margin = mono.rate / 20;
        auto lo = static_cast<std::size_t>(first - mono.samples.begin());
        std::size_t hi =
            mono.samples.size() - static_cast<std::size_t>(last - mono.samples.rbegin());
        lo = lo > margin ? lo - margin : 0;
        hi = std::min(hi + margin, mono.samples.size());
        mono.samples =
            std::vector<std::int16_t>(mono.samples.begin() + static_cast<std::ptrdiff_t>(lo),
                                      mono.samples.begin() + static_cast<std::ptrdiff_t>(hi));
    }
    const double trimmed = static_cast<double>(frames - mono.samples.size()) / mono.rate;
    return ReadClip{std::move(mono), trimmed};
}

// A private folder of the program's own in the system's temporary folder,
// removed with all it holds when it goes: its name is unique and its mode
// 0700, so no other user or run can put a file where the program writes,
// and a cache on a full disk never sees the program's output.
struct WorkFolder {
    fs::path path;
    ~WorkFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

vn::Result<fs::path, std::string> make_work_folder() {
    std::error_code ec;
    fs::path tmp = fs::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string tmpl = (tmp / "velnor-tts-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr)
        return vn::Err{"could not make " + tmpl + ": " + sys_error(errno)};
    return fs::path(tmpl);
}

// The name of the signal when a stop of the run is pending.
std::optional<std::string> stop_pending() {
    if (stop_signals::received() == 0) return std::nullopt;
    return stop_signals::name(stop_signals::first());
}

// The program's standard error, through a pipe of this program read while the
// program runs; only its last part is kept (a failure reports its last line),
// so a program that writes much there neither blocks nor fills memory.
class ErrorTail {
  public:
    ErrorTail() = default;
    ErrorTail(const ErrorTail&) = delete;
    ErrorTail& operator=(const ErrorTail&) = delete;
    ~ErrorTail() {
        close_write_end();
        if (read_ >= 0) ::close(read_);
    }
    // The system's text when the pipe cannot be made.
    vn::Result<vn::Unit, std::string> open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return vn::Err{sys_error(errno)};
        read_ = fds[0];
        write_ = fds[1];
        ::fcntl(read_, F_SETFL, ::fcntl(read_, F_GETFL) | O_NONBLOCK);
        return vn::Unit{};
    }
    int write_end() const { return write_; }
    void close_write_end() {
        if (write_ >= 0) ::close(write_);
        write_ = -1;
    }
    // Whether the pipe may still bring text (its end was not read yet).
    bool open_for_reading() const { return read_ >= 0 && !ended_; }
    int read_end() const { return read_; }
    // Reads what is there now, at most a MiB at a time (a program that
    // writes there without a pause still lets its watch go on).
    void drain() {
        char buf[16384];
        for (int reads = 0; reads < 64 && open_for_reading(); ++reads) {
            ssize_t n = ::read(read_, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ended_ = n == 0 || errno != EAGAIN;
                return;
            }
            text_.append(buf, static_cast<std::size_t>(n));
            if (text_.size() > 2 * kKept) text_.erase(0, text_.size() - kKept);
        }
    }
    const std::string& text() const { return text_; }

  private:
    static constexpr std::size_t kKept = 65536;
    int read_ = -1;
    int write_ = -1;
    bool ended_ = false;
    std::string text_;
};

// The size of the file, 0 while there is none.
std::uintmax_t size_of(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

// What one run of the program is given and watched against.
struct SpeechRun {
    const std::vector<std::string>& command;
    std::string_view spoken;
    fs::path partial;          // where "{wav}" points
    fs::path shown;            // the cached clip's name, for messages
    process::Limit limit;      // the longest the program may take
    std::uintmax_t max_bytes;  // the most it may write
};

constexpr process::Limit kSpeechStopGrace{1000};
constexpr int kWatchMs = 10;

std::string words_text(std::size_t words) {
    return std::to_string(words) + (words == 1 ? " word" : " words");
}

std::string too_much_text(const SpeechRun& run) {
    return run.shown.string() + ": the text-to-speech program wrote more than " +
           std::to_string(run.max_bytes) + " bytes, more than the speech of " +
           words_text(word_count(run.spoken)) + " can take";
}

// Feeds the child as much of the input as it takes now, in chunks a pipe
// takes whole or not at all, without waiting; closes the input once all of it
// is in. A chunk not taken (a full pipe, or an input the child closed) is
// tried again at the next look; what the child never took is told once it
// has ended.
void feed(process::Child& child, std::string_view input, std::size_t& fed) {
    constexpr std::size_t kChunk = 4096;  // PIPE_BUF: written whole or not at all
    while (fed < input.size()) {
        const std::string_view chunk = input.substr(fed, kChunk);
        if (!child.write_input(chunk, process::Limit(0)).ok()) return;
        fed += chunk.size();
    }
    child.close_input();
}

// Runs the program on the spoken form, writing into run.partial, and watches
// it until it ends; errors as make_clip's.
vn::Result<vn::Unit, std::string> run_speech_program(const SpeechRun& run) {
    const std::string partial = run.partial.string();
    std::vector<std::string> args;
    for (std::size_t i = 1; i < run.command.size(); ++i) {
        std::string a = run.command[i];
        for (std::size_t at = a.find("{wav}"); at != std::string::npos;
             at = a.find("{wav}", at + partial.size()))
            a.replace(at, 5, partial);
        args.push_back(std::move(a));
    }
    const std::string& program = run.command.front();
    auto stopped = [&program](const std::string& signal) {
        return vn::Err{"the text-to-speech program " + program +
                       " was stopped: the run was stopped by " + signal};
    };
    if (auto signal = stop_pending()) return stopped(*signal);
    ErrorTail err;
    if (auto made = err.open(); !made.ok()) return vn::Err{"text-to-speech: " + made.error()};
    process::Streams streams{process::Stream::Pipe, process::Stream::Null, process::Stream::Inherit,
                             err.write_end()};
    auto started = process::start(program, args, streams);
    err.close_write_end();
    if (!started.ok())
        return vn::Err{"could not start the text-to-speech program " + program + ": " +
                       started.error()};
    process::Child& child = started.value();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + run.limit;
    const std::string input = std::string(run.spoken) + "\n";
    std::size_t fed = 0;
    std::optional<std::string> stop_signal;
    Clock::time_point grace_end{};
    std::optional<process::Status> status;
    while (!status) {
        if (fed < input.size()) feed(child, input, fed);
        err.drain();
        auto ended = child.try_wait();
        if (!ended.ok()) return vn::Err{"text-to-speech: " + ended.error()};
        if (ended.value()) {
            status = ended.value();
            break;
        }
        // Watched while it is written: a program that writes on without end
        // (a runaway respelling) is stopped at what the text can take.
        if (size_of(run.partial) > run.max_bytes) {
            child.kill_and_reap();
            return vn::Err{too_much_text(run)};
        }
        const auto now = Clock::now();
        if (!stop_signal) {
            // Asked first, and woken if it was stopped, so that it can end
            // on its own terms; killed after the grace whatever it does.
            stop_signal = stop_pending();
            if (stop_signal) {
                child.signal(SIGTERM);
                child.signal(SIGCONT);
                grace_end = now + kSpeechStopGrace;
            }
        } else if (now >= grace_end) {
            child.kill_and_reap();
            return stopped(*stop_signal);
        }
        if (now >= deadline) {
            child.kill_and_reap();
            return vn::Err{"the text-to-speech program " +
                           process::overdue_text(program, run.limit)};
        }
        pollfd p{err.read_end(), POLLIN, 0};
        (void)::poll(&p, err.open_for_reading() ? 1 : 0, kWatchMs);
    }
    if (stop_signal) return stopped(*stop_signal);
    err.drain();
    // An input the program never took all of: its pipe tells why now.
    std::optional<std::string> input_error;
    if (fed < input.size()) {
        auto rest = child.write_input(std::string_view(input).substr(fed), process::Limit(0));
        if (!rest.ok()) input_error = rest.error();
    }
    if (size_of(run.partial) > run.max_bytes) return vn::Err{too_much_text(run)};
    // A failing program is reported with its own words, even when it also
    // stopped reading its input.
    const bool ok = process::succeeded(*status);
    if (ok && input_error)
        return vn::Err{"the text-to-speech program did not take the text: " + *input_error};
    if (ok && path_exists(run.partial)) return vn::Unit{};
    std::string message = "the text-to-speech program failed (" + process::describe(*status) +
                          "): " + last_line(lossy_utf8(err.text()));
    if (auto cause = files::space_cause(run.partial)) message += " (" + *cause + ")";
    return vn::Err{std::move(message)};
}

// The ffprobe that the recorder uses, beside VELNOR_FFMPEG or on the search
// path.
std::string clip_ffprobe() {
    return record::ffprobe_for(env("VELNOR_FFMPEG").value_or(std::string("ffmpeg")));
}

// Whether the clip file, as an outside reader reads it, can be the spoken
// form's speech: ffprobe's length of it, less the silence that reading it
// trimmed (`silence` seconds), within the word bound (when ffprobe can be
// run at all). Errors "{}: ffprobe: {}", "{}: the clip lasts {} s, far longer
// than {} words take to say (at most {} s)".
vn::Result<vn::Unit, std::string> probe_clip(const fs::path& path, const fs::path& shown,
                                             std::string_view spoken, double silence) {
    auto probed = record::probe_video(clip_ffprobe(), path, process::Limit(30000));
    if (!probed.ok()) {
        switch (probed.error().fault) {
        case record::ProbeFault::NotRun:
            return vn::Unit{};  // no ffprobe here: the reader's own checks stand
        case record::ProbeFault::Unreadable:
            return vn::Err{shown.string() + ": " + probed.error().message};
        }
    }
    const double longest = longest_clip_seconds(spoken);
    std::optional<double> seconds = probed.value().seconds;
    if (seconds) *seconds -= silence;
    if (seconds && *seconds > longest) {
        const std::size_t words = word_count(spoken);
        return vn::Err{shown.string() + ": the clip lasts " + two_decimals(*seconds) +
                       " s, far longer than " + std::to_string(words) +
                       (words == 1 ? " word takes" : " words take") + " to say (at most " +
                       two_decimals(longest) + " s)"};
    }
    return vn::Unit{};
}

}  // namespace

std::size_t word_count(std::string_view text) {
    std::size_t words = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size();) {
        bool space = utf8::is_white_space(utf8::next(text, i));
        if (!space && !in_word) ++words;
        in_word = !space;
    }
    return words;
}

double longest_clip_seconds(std::string_view spoken) {
    const double said = std::max(static_cast<double>(word_count(spoken)) / 2.5, 0.8);
    return 4.0 * said + 5.0;
}

double shortest_clip_seconds(std::string_view spoken) {
    return static_cast<double>(word_count(spoken)) / 10.0;
}

vn::Result<vn::Unit, std::string> check_clip(const wav::Pcm16& clip, std::string_view spoken) {
    if (clip.rate < kLowestRate || clip.rate > kHighestRate)
        return vn::Err{"the sample rate is " + std::to_string(clip.rate) +
                       " Hz; a spoken clip has " + std::to_string(kLowestRate) + " to " +
                       std::to_string(kHighestRate) + " Hz"};
    const double seconds = static_cast<double>(clip.samples.size()) / clip.rate;
    const double longest = longest_clip_seconds(spoken);
    const std::size_t words = word_count(spoken);
    const std::string take = words == 1 ? " word takes" : " words take";
    if (seconds > longest)
        return vn::Err{"the clip lasts " + two_decimals(seconds) + " s, far longer than " +
                       std::to_string(words) + take + " to say (at most " + two_decimals(longest) +
                       " s)"};
    // In whole numbers: samples / rate < words / 10, with no rounding at the edge.
    if (std::uint64_t{10} * clip.samples.size() < std::uint64_t{words} * clip.rate)
        return vn::Err{"the clip lasts " + two_decimals(seconds) + " s, far shorter than " +
                       std::to_string(words) + take + " to say (at least " +
                       two_decimals(shortest_clip_seconds(spoken)) + " s)"};
    return vn::Unit{};
}

process::Limit speech_limit(std::string_view spoken) {
    return process::Limit(30000 + 250 * static_cast<process::Limit::rep>(utf8::count(spoken)));
}

vn::Result<wav::Pcm16, std::string> make_clip(const NarrationSettings& settings,
                                              std::string_view text,
                                              std::optional<process::Limit> limit) {
    if (!settings.command || settings.command->empty())
        return vn::Err{std::string("no text-to-speech program")};
    const std::vector<std::string>& command = *settings.command;
    std::string spoken = apply_pronunciations(text, settings.pronunciations);
    VN_CHECK(text_limits::check("the narrated text as spoken", spoken, text_limits::kSpokenChars));
    std::string key = cache_key(command, spoken);
    VN_TRY(fs::path folder, cache_folder(settings));
    const fs::path final_path = folder / (key + ".wav");
    // The clip that can be this text's speech is no larger than the longest
    // such clip at the highest rate in two channels (and room for the
    // header's chunks): a larger file is not read, and the program is stopped
    // when it writes more.
    const std::uintmax_t max_bytes =
        static_cast<std::uintmax_t>(longest_clip_seconds(spoken) * kHighestRate) * 4 + (1u << 20);
    struct Checked {
        std::string bytes;  // the file as read
        wav::Pcm16 clip;
    };
    // A clip is used, and kept, only when it reads whole (its header agrees
    // with its data), fits the text, and an outside reader finds it no longer
    // than the text can take.
    auto checked = [&](const fs::path& path) -> vn::Result<Checked, std::string> {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > max_bytes)
            return vn::Err{final_path.string() + ": the file holds " + std::to_string(size) +
                           " bytes, more than the speech of " + std::to_string(word_count(spoken)) +
                           " words can (at most " + std::to_string(max_bytes) + ")"};
        auto bytes = files::read_regular(path, max_bytes, files::Links::Refuse);
        if (!bytes.ok())
            return vn::Err{"could not read " + final_path.string() + ": " + bytes.error().reason};
        VN_TRY(ReadClip read, decode_clip(bytes.value(), final_path));
        auto fits = check_clip(read.clip, spoken);
        if (!fits.ok()) return vn::Err{final_path.string() + ": " + fits.error()};
        VN_CHECK(probe_clip(path, final_path, spoken, read.trimmed_seconds));
        return Checked{std::move(bytes).value(), std::move(read.clip)};
    };
    // A cached clip that does not pass (cut short, a lying header, not a WAV
    // file, shorter than its text) goes, and is made again.
    struct stat st {};
    if (::lstat(final_path.c_str(), &st) == 0) {
        auto cached = checked(final_path);
        if (cached.ok()) return std::move(cached.value().clip);
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlink(final_path.c_str());
    }
    WorkFolder work;
    VN_TRY(work.path, make_work_folder());
    const SpeechRun run{command,
                        spoken,
                        work.path / (key + ".part.wav"),
                        final_path,
                        limit.value_or(speech_limit(spoken)),
                        max_bytes};
    VN_CHECK(run_speech_program(run));
    auto clip = checked(run.partial);
    if (!clip.ok()) {
        // A disk that is full is the cause the program did not tell.
        std::string message = clip.error();
        if (auto cause = files::space_cause(run.partial)) message += " (" + *cause + ")";
        return vn::Err{std::move(message)};
    }
    // A program may end with 0 after a full disk cut its file, with a header
    // that agrees with what is left and a length the text could still take:
    // a clip written on a disk that is now full is not trusted.
    if (auto cause = files::space_cause(run.partial))
        return vn::Err{final_path.string() +
                       ": the text-to-speech program wrote it on a full disk, so it may be cut "
                       "short (" +
                       *cause + ")"};
    // The cache gets the checked bytes from this program alone: every write,
    // the flush to the disk and the rename are checked, so a full disk fails
    // here, by name, and leaves nothing of the clip in the cache.
    auto staged = files::Staged::create(final_path);
    if (!staged.ok())
        return vn::Err{"could not keep " + final_path.string() + ": " + staged.error().reason};
    auto kept = staged.value().write(clip.value().bytes);
    if (kept.ok()) kept = staged.value().commit();
    if (!kept.ok())
        return vn::Err{"could not keep " + final_path.string() + ": " + kept.error().reason};
    return std::move(clip.value().clip);
}

// ---------------------------------------------------------------------------
// [SECTION] The speech step
// ---------------------------------------------------------------------------

namespace {

// Seconds as video frames: round(max(x, 0) × fps) in 32-bit floats, half away
// from zero, at least 1.
std::uint64_t frames_of(float seconds, std::uint32_t fps) {
    float v = std::round(std::max(seconds, 0.0f) * static_cast<float>(fps));
    if (!(v >= 1.0f)) return 1;
    if (v >= 1.8e19f) return std::numeric_limits<std::uint64_t>::max() / 2;
    return static_cast<std::uint64_t>(v);
}

vn::Result<vn::Unit, std::string> add_frames(Recording& rec, std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        VN_CHECK(rec.add_frame());
    }
    return vn::Unit{};
}

}  // namespace

vn::Result<json::Value, std::string> speak(const NarrationSettings& run, bool& silence_warned,
                                           Recording* recording, std::string_view text,
                                           const std::optional<std::string>& caption, bool block) {
    std::optional<wav::Pcm16> clip;
    if (run.command) {
        VN_TRY(clip, make_clip(run, text));
    }
    if (recording == nullptr) return vn::Err{std::string("nothing is being recorded")};
    Recording& rec = *recording;
    RecordingNarration& n = *rec.narration;

    // The text waits for the previous one and for a caption on screen.
    std::uint64_t now = rec.frames_written();
    std::uint64_t owed = n.end_frame > now ? n.end_frame - now : 0;
    if (auto caption_end = rec.caption_end(); caption_end && *caption_end > now)
        owed = std::max(owed, *caption_end - now);
    VN_CHECK(add_frames(rec, owed));

    float duration = 0;
    if (clip) {
        duration = static_cast<float>(clip->samples.size()) /
                   static_cast<float>(std::max<std::uint32_t>(clip->rate, 1));
    } else {
        duration = std::max(static_cast<float>(word_count(text)) / 2.5f, 0.8f);
        ++n.not_spoken;
    }
    const float pad = n.settings.pad;
    const std::uint64_t start = rec.frames_written();
    n.end_frame = start + frames_of(duration + pad, rec.fps);
    n.cues.push_back({start, start + frames_of(duration + std::min(pad, 0.3f), rec.fps),
                      std::string(utf8::trim_white_space(text))});
    if (clip) n.clips.push_back({start, std::move(clip->samples), clip->rate});

    if (caption && !utf8::trim_white_space(*caption).empty()) {
        VN_CHECK(rec.caption_box(*caption, duration + pad));
    }
    if (block) {
        std::uint64_t at = rec.frames_written();
        VN_CHECK(add_frames(rec, n.end_frame > at ? n.end_frame - at : 0));
    }

    json::Value reply = json::Value::object();
    double seconds = static_cast<double>(duration + pad);
    reply.append("seconds", json::Value::number(std::round(seconds * 1000) / 1000));
    reply.append("spoken", json::Value::boolean(clip.has_value()));
    if (!clip) {
        std::string reason = run.silent_reason.value_or("no text-to-speech program");
        reply.append("note",
                     json::Value::string(reason + ": the video stays silent here; the text goes "
                                                  "into the subtitles and the narration script"));
        if (!silence_warned) {
            silence_warned = true;
            std::cerr << "narration: " << reason
                      << "; the video is made silent, with subtitles and a narration script\n";
        }
    }
    return reply;
}

// ---------------------------------------------------------------------------
// [SECTION] The narration track
// ---------------------------------------------------------------------------

fs::path track_path(const fs::path& video) {
    std::string stem = video.has_filename() ? video.stem().string() : "video";
    return video.parent_path() / (stem + ".narration.wav");
}

fs::path mux_path(const fs::path& video) {
    // The container stays the video's own (mp4 for a name without one).
    fs::path out = video;
    std::string ext = video.extension().string();
    out.replace_extension("mux" + (ext.empty() ? std::string(".mp4") : ext));
    return out;
}

namespace {

// The clips mixed into 32-bit sums, limited to 16 bits at the end.
std::vector<std::int16_t> mix(std::span<const SpokenClip> clips, double fps, std::uint32_t rate,
                              std::size_t length) {
    std::vector<std::int32_t> sum(length, 0);
    auto add = [](std::int32_t& to, std::int64_t v) {
        to = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(to + v, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    };
    for (const SpokenClip& c : clips) {
        if (c.samples.empty()) continue;
        double ratio = static_cast<double>(std::max<std::uint32_t>(c.sample_rate, 1)) / rate;
        double covered = std::floor(static_cast<double>(c.samples.size()) / ratio);
        double offset = std::round(static_cast<double>(c.start_frame) / fps * rate);
        if (!(offset < static_cast<double>(length))) continue;
        auto first = static_cast<std::size_t>(offset);
        std::size_t count =
            static_cast<std::size_t>(std::min(covered, static_cast<double>(length - first)));
        std::size_t last = c.samples.size() - 1;
        bool same = c.sample_rate == rate;
        for (std::size_t j = 0; j < count; ++j) {
            std::int64_t v = 0;
            if (same) {
                v = c.samples[j];
            } else {
                double p = static_cast<double>(j) * ratio;
                double g = std::floor(p);
                auto gi = static_cast<std::size_t>(g);
                double a = c.samples[std::min(gi, last)];
                double b = c.samples[std::min(gi + 1, last)];
                double r = std::round((b - a) * (p - g) + a);
                v = std::isnan(r) ? 0
                                  : static_cast<std::int64_t>(std::clamp<double>(
                                        r, std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max()));
            }
            add(sum[first + j], v);
        }
    }
    std::vector<std::int16_t> out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], -32768, 32767));
    return out;
}

}  // namespace

std::optional<std::string> narration_track(std::span<const SpokenClip> clips, std::uint32_t fps,
                                           std::uint64_t frames_written) {
    const double r = fps == 0 ? 1.0 : fps;
    const std::uint32_t rate = std::max<std::uint32_t>(clips.front().sample_rate, 1);
    const double length = std::max(0.0, std::ceil(static_cast<double>(frames_written) / r * rate));
    // The WAV header's sizes are 32-bit: refuse before building the buffer.
    if (length * 2 > 4294967295.0 - 36) return std::nullopt;
    auto samples = mix(clips, r, rate, static_cast<std::size_t>(length));
    return wav::mono16(rate, samples);
}

vn::Result<std::optional<fs::path>, std::string> join_narration(std::span<const SpokenClip> clips,
                                                                std::uint32_t fps,
                                                                std::uint64_t frames_written,
                                                                const fs::path& video) {
    if (clips.empty()) return std::optional<fs::path>{};
    const fs::path track = track_path(video);
    std::optional<std::string> bytes = narration_track(clips, fps, frames_written);
    if (!bytes)
        return vn::Err{"could not write " + track.string() +
                       ": the narration track is longer than a WAV file holds"};
    auto written = files::write_whole(track, *bytes);
    if (!written.ok())
        return vn::Err{"could not write " + track.string() + ": " + written.error().reason};
    return std::optional<fs::path>{track};
}

// ---------------------------------------------------------------------------
// [SECTION] ffmpeg, loudness and the mux
// ---------------------------------------------------------------------------

vn::Result<std::string, std::string> run_ffmpeg(const std::string& program,
                                                const std::vector<std::string>& args,
                                                process::Limit limit) {
    auto child = process::start(
        program, args, {process::Stream::Null, process::Stream::Null, process::Stream::Pipe});
    if (!child.ok()) return vn::Err{"could not start ffmpeg: " + child.error()};
    auto ended = child.value().finish({}, limit);
    if (!ended.ok()) return vn::Err{"ffmpeg: " + ended.error()};
    if (ended.value().timed_out) return vn::Err{process::overdue_text("ffmpeg", limit)};
    std::string err = lossy_utf8(ended.value().err);
    if (!process::succeeded(ended.value().status))
        return vn::Err{"ffmpeg failed (" + process::describe(ended.value().status) +
                       "): " + last_line(err)};
    return err;
}

namespace {

constexpr float kTruePeak = -1.5f;
constexpr float kRange = 11.0f;
constexpr float kFinalTarget = -16.0f;

std::string loudnorm_head(float target) {
    return "loudnorm=I=" + shortest_fixed(target) + ":TP=" + shortest_fixed(kTruePeak) +
           ":LRA=" + shortest_fixed(kRange);
}

// The loudnorm measurement in a run's standard error: the text from the last
// "{" to the first "}" after it, as a JSON object.
std::optional<json::Value> measurement(std::string_view err) {
    auto open = err.rfind('{');
    if (open == std::string_view::npos) return std::nullopt;
    auto close = err.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    auto parsed = json::parse(err.substr(open, close - open + 1));
    if (!parsed.ok() || !parsed.value().is_object()) return std::nullopt;
    return std::move(parsed).value();
}

// A measured value: a text that, trimmed, reads as a double (infinities
// included), or a JSON number.
std::optional<double> measured(const json::Value& m, std::string_view key) {
    const json::Value* v = m.find(key);
    if (v == nullptr) return std::nullopt;
    if (v->is_number()) return v->to_f64();
    if (!v->is_string()) return std::nullopt;
    std::string_view t = utf8::trim_white_space(v->as_string());
    double d = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return d;
}

// Within [lo, hi]; NaN counts as lo. loudnorm refuses measured values outside
// its ranges, and a silent track measures -inf.
double clamp_measure(double x, double lo, double hi) {
    if (std::isnan(x)) return lo;
    return std::clamp(x, lo, hi);
}

std::vector<std::string> measure_args(const std::string& input, float target, bool video) {
    std::vector<std::string> a = {"-hide_banner", "-nostats", "-i", input};
    if (video) a.push_back("-vn");
    a.insert(a.end(), {"-af", loudnorm_head(target) + ":print_format=json", "-f", "null", "-"});
    return a;
}

}  // namespace

vn::Result<MuxOutcome, std::string> normalize_and_mux(const std::string& ffmpeg,
                                                      const fs::path& video, const fs::path& track,
                                                      std::optional<float> target,
                                                      process::Limit limit) {
    std::string filter = "aresample=48000";
    if (target) {
        VN_TRY(std::string err,
               run_ffmpeg(ffmpeg, measure_args(track.string(), *target, false), limit));
        auto m = measurement(err);
        if (!m) return vn::Err{std::string("loudnorm gave no measurement")};
        struct Field {
            std::string_view key, option;
            double lo, hi;
        };
        static constexpr Field kFields[] = {
            {"input_i", "measured_I", -99, 0},    {"input_tp", "measured_TP", -99, 99},
            {"input_lra", "measured_LRA", 0, 99}, {"input_thresh", "measured_thresh", -99, 0},
            {"target_offset", "offset", -99, 99},
        };
        filter = loudnorm_head(*target);
        for (const Field& f : kFields) {
            auto v = measured(*m, f.key);
            if (!v) return vn::Err{"loudnorm gave no " + std::string(f.key)};
            filter +=
                ":" + std::string(f.option) + "=" + two_decimals(clamp_measure(*v, f.lo, f.hi));
        }
        filter += ":linear=true,aresample=48000";
    }

    // The copy is made new (an older file or a link of that name goes first)
    // and renamed over the video; a copy that failed is removed.
    auto staged = files::Staged::create(mux_path(video), mux_path(video).filename().string());
    if (!staged.ok())
        return vn::Err{"could not write " + mux_path(video).string() + ": " +
                       staged.error().reason};
    (void)staged.value().close();
    const fs::path out = staged.value().temp();
    const std::vector<std::string> mux = {
        "-y",        "-hide_banner",  "-loglevel",  "error",     "-i",        video.string(),
        "-i",        track.string(),  "-map",       "0:v",       "-map",      "1:a",
        "-c:v",      "copy",          "-af",        filter,      "-c:a",      "aac",
        "-b:a",      "160k",          "-ar",        "48000",     "-ac",       "2",
        "-shortest", "-map_metadata", "-1",         "-fflags",   "+bitexact", "-flags:a",
        "+bitexact", "-movflags",     "+faststart", out.string()};
    auto muxed = run_ffmpeg(ffmpeg, mux, limit);
    if (!muxed.ok()) return vn::Err{std::move(muxed).error()};  // the copy goes with `staged`
    // ffmpeg exits with 0 when only the end of its file could not be written
    // (a full disk); with "-loglevel error" its error output tells.
    for (std::string_view rest = muxed.value(); !rest.empty();) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.find("Error") != std::string_view::npos)
            return vn::Err{"ffmpeg could not add the narration: " +
                           std::string(utf8::trim_white_space(line))};
    }
    // A staged file renamed over its own target: the video.
    files::Staged& copy = staged.value();
    if (::rename(out.c_str(), video.c_str()) != 0)
        return vn::Err{"could not replace " + video.string() + ": " + sys_error(errno)};
    copy.release();
    if (!target) return MuxOutcome{};

    // The narrated video is in place: a measurement that fails now only warns.
    auto warn = [](const std::string& why) {
        return MuxOutcome{
            std::nullopt,
            "the narrated video is written, but its loudness was not measured: " + why};
    };
    auto err = run_ffmpeg(ffmpeg, measure_args(video.string(), kFinalTarget, true), limit);
    if (!err.ok()) return warn(err.error());
    auto m = measurement(err.value());
    std::optional<double> loudness = m ? measured(*m, "input_i") : std::nullopt;
    if (!loudness) return warn("loudnorm gave no measurement");
    return MuxOutcome{loudness, std::nullopt};
}

}  // namespace narrate
