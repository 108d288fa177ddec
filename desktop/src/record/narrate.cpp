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
#include <stdlib.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "base/utf8.h"
#include "platform/files.h"
#include "platform/process.h"
#include "record/record_ffmpeg.h"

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

// Reads a clip file, named as `shown` in messages: mono, trimmed; "could not
// read {}: {}" or "{}: {}". Only a regular file of at most max_bytes is read.
vn::Result<ReadClip, std::string> read_clip(const fs::path& path, const fs::path& shown,
                                            std::uint64_t max_bytes) {
    auto bytes = files::read_regular(path, max_bytes, files::Links::Refuse);
    if (!bytes.ok())
        return vn::Err{"could not read " + shown.string() + ": " + bytes.error().reason};
    auto pcm = wav::read(bytes.value());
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

// A private folder of its own beside the cached clips, removed with all it
// holds when it goes: its name is unique, so no other user or run can put a
// file where the speech program writes.
struct WorkFolder {
    fs::path path;
    ~WorkFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// Runs the program, writing into `partial` in the work folder. Errors as
// make_clip's.
vn::Result<vn::Unit, std::string> run_speech_program(const std::vector<std::string>& command,
                                                     const std::string& spoken,
                                                     const std::string& partial,
                                                     process::Limit limit) {
    std::vector<std::string> args;
    for (std::size_t i = 1; i < command.size(); ++i) {
        std::string a = command[i];
        for (std::size_t at = a.find("{wav}"); at != std::string::npos;
             at = a.find("{wav}", at + partial.size()))
            a.replace(at, 5, partial);
        args.push_back(std::move(a));
    }
    const std::string& program = command.front();
    auto child = process::start(
        program, args, {process::Stream::Pipe, process::Stream::Null, process::Stream::Pipe});
    if (!child.ok())
        return vn::Err{"could not start the text-to-speech program " + program + ": " +
                       child.error()};
    auto ended = child.value().finish(spoken + "\n", limit);
    if (!ended.ok()) return vn::Err{"text-to-speech: " + ended.error()};
    const process::Finished& f = ended.value();
    if (f.timed_out)
        return vn::Err{"the text-to-speech program " + process::overdue_text(program, limit)};
    // A failing program is reported with its own words, even when it also
    // stopped reading its input.
    bool ok = process::succeeded(f.status);
    if (ok && f.input_error)
        return vn::Err{"the text-to-speech program did not take the text: " + *f.input_error};
    if (ok && path_exists(partial)) return vn::Unit{};
    return vn::Err{"the text-to-speech program failed (" + process::describe(f.status) +
                   "): " + last_line(lossy_utf8(f.err))};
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

vn::Result<vn::Unit, std::string> check_clip(const wav::Pcm16& clip, std::string_view spoken) {
    if (clip.rate < kLowestRate || clip.rate > kHighestRate)
        return vn::Err{"the sample rate is " + std::to_string(clip.rate) +
                       " Hz; a spoken clip has " + std::to_string(kLowestRate) + " to " +
                       std::to_string(kHighestRate) + " Hz"};
    const double seconds = static_cast<double>(clip.samples.size()) / clip.rate;
    const double longest = longest_clip_seconds(spoken);
    if (seconds > longest) {
        const std::size_t words = word_count(spoken);
        return vn::Err{"the clip lasts " + two_decimals(seconds) + " s, far longer than " +
                       std::to_string(words) + (words == 1 ? " word takes" : " words take") +
                       " to say (at most " + two_decimals(longest) + " s)"};
    }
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
    std::string key = cache_key(command, spoken);
    VN_TRY(fs::path folder, cache_folder(settings));
    const fs::path final_path = folder / (key + ".wav");
    // The clip that can be this text's speech, read only when the file is no
    // larger than the longest such clip at the highest rate in two channels
    // (and room for the header's chunks).
    const std::uintmax_t max_bytes =
        static_cast<std::uintmax_t>(longest_clip_seconds(spoken) * kHighestRate) * 4 + (1u << 20);
    // A clip is used, and kept, only when it reads whole (its header agrees
    // with its data), fits the text, and an outside reader finds it no longer
    // than the text can take.
    auto checked = [&](const fs::path& path) -> vn::Result<wav::Pcm16, std::string> {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > max_bytes)
            return vn::Err{final_path.string() + ": the file holds " + std::to_string(size) +
                           " bytes, more than the speech of " + std::to_string(word_count(spoken)) +
                           " words can (at most " + std::to_string(max_bytes) + ")"};
        VN_TRY(ReadClip read, read_clip(path, final_path, max_bytes));
        auto fits = check_clip(read.clip, spoken);
        if (!fits.ok()) return vn::Err{final_path.string() + ": " + fits.error()};
        VN_CHECK(probe_clip(path, final_path, spoken, read.trimmed_seconds));
        return std::move(read.clip);
    };
    // A cached clip that does not pass (cut short, a lying header, not a WAV
    // file) goes, and is made again.
    struct stat st {};
    if (::lstat(final_path.c_str(), &st) == 0) {
        auto cached = checked(final_path);
        if (cached.ok()) return cached;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlink(final_path.c_str());
    }
    // The program writes into a private folder; its clip is checked there
    // and only then renamed into the cache, so that the cache never holds a
    // clip that was cut (a full disk) or cannot be the text's.
    WorkFolder work;
    {
        std::string tmpl = (folder / (key + ".XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            return vn::Err{"could not make " + tmpl + ": " + sys_error(errno)};
        work.path = tmpl;
    }
    const fs::path partial = work.path / (key + ".part.wav");
    VN_CHECK(run_speech_program(command, spoken, partial.string(),
                                limit.value_or(speech_limit(spoken))));
    auto clip = checked(partial);
    if (!clip.ok()) {
        // A disk that is full is the cause the program did not tell.
        std::string message = clip.error();
        if (auto cause = files::space_cause(partial)) message += " (" + *cause + ")";
        return vn::Err{std::move(message)};
    }
    if (int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    auto kept = files::place(partial, final_path);
    if (!kept.ok())
        return vn::Err{"could not keep " + final_path.string() + ": " + kept.error().reason};
    return clip;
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
