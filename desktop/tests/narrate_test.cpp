// Narration: the settings reader, the spoken form, speech clips and their
// cache (with a fake text-to-speech program), the speech step against a fake
// recording, the narration track, the loudness passes (with a fake ffmpeg),
// and real muxes with ffmpeg and espeak-ng.
//
// Sections:
//   Helpers
//   Settings and pronunciations
//   Clips and the cache
//   The speech step
//   The track
//   Loudness passes and the mux (fake ffmpeg)
//   Real programs: ffmpeg, ffprobe, espeak-ng
#include "record/narrate.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/process.h"
#include "platform/stop_signals.h"
#include "small_disk.h"
#include "test_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using narrate::NarrationSettings;
using narrate::Pronunciation;
using testfiles::EnvVar;
using testfiles::read_text;
using testfiles::TempDir;
using testfiles::write_text;

// Generous: these programs end at once, or fail.
constexpr process::Limit kLimit{120000};

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

std::vector<std::string> lines(const fs::path& p) { return split(read_text(p), '\n'); }

json::Value parse(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? v.value() : json::Value();
}

// Clears the narration variables of the environment for each test.
class NarrateTest : public ::testing::Test {
  protected:
    EnvVar cache_{"VELNOR_TTS_CACHE", std::nullopt};
    EnvVar piper_{"VELNOR_PIPER", std::nullopt};
    EnvVar voice_{"VELNOR_PIPER_VOICE", std::nullopt};
    EnvVar ffmpeg_{"VELNOR_FFMPEG", std::nullopt};
    TempDir dir_;
};

// Settings whose command is the fake program with these extra arguments; it
// logs each call to log().
class FakeSpeech : public NarrateTest {
  protected:
    // The system's temporary folder, where the program writes: this test's own.
    fs::path tmp() const { return dir_.path / "tmp"; }
    bool tmp_made_ = fs::create_directory(dir_.path / "tmp");
    EnvVar tmpdir_{"TMPDIR", (dir_.path / "tmp").string()};
    fs::path log() const { return dir_.path / "tts.log"; }
    fs::path cache() const { return dir_.path / "cache"; }
    NarrationSettings settings(std::vector<std::string> extra = {}) const {
        NarrationSettings s;
        std::vector<std::string> cmd = {VN_FAKE_TTS, "--out", "{wav}", "--log", log().string()};
        cmd.insert(cmd.end(), extra.begin(), extra.end());
        s.command = cmd;
        s.cache = cache().string();
        return s;
    }
    // The logged calls, each split at tabs: "call", the arguments, "text=...".
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& l : lines(log())) out.push_back(split(l, '\t'));
        return out;
    }
};

// The square wave the fake program writes: +amp for 50 samples, -amp for 50.
std::int16_t square(std::size_t k, int amp = 8000) {
    return static_cast<std::int16_t>((k / 50) % 2 == 0 ? amp : -amp);
}

// ---------------------------------------------------------------------------
// Settings and pronunciations
// ---------------------------------------------------------------------------

vn::Result<NarrationSettings, std::string> read(std::string_view text, fs::path base = "/work") {
    return narrate::read_narration_settings(parse(text), base);
}

TEST_F(NarrateTest, DefaultsWithoutValueOrProgram) {
    TempDir empty_path;
    EnvVar path("PATH", empty_path.path.string());
    for (auto value : {std::optional<json::Value>{}, std::optional<json::Value>{json::Value()}}) {
        auto s = narrate::read_narration_settings(value, "");
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_FALSE(s.value().command);
        EXPECT_EQ(s.value().silent_reason,
                  "no text-to-speech program was found (\"piper\" in the script's narration, "
                  "VELNOR_PIPER, or piper on the PATH)");
        EXPECT_EQ(s.value().loudness, -16.0f);
        EXPECT_EQ(s.value().pad, 0.45f);
        EXPECT_EQ(s.value().voice_name, "");
        EXPECT_FALSE(s.value().cache);
        EXPECT_TRUE(s.value().pronunciations.empty());
    }
    EnvVar cache("VELNOR_TTS_CACHE", "rel/cache");
    EXPECT_EQ(read("{}").value().cache, "rel/cache");  // used as it stands
    EXPECT_EQ(read(R"({"cache": "c"})").value().cache, "/work/c");
    EXPECT_EQ(narrate::not_configured().silent_reason, "narration is not configured for this run");
}

TEST_F(NarrateTest, PadLoudnessAndShapeErrors) {
    const std::string kPad = "\"pad\" is 0 to 5 seconds";
    const std::string kLoud = "\"loudness\" is -40 to -5 LUFS, or false";
    struct Case {
        const char* json;
        std::optional<float> pad;  // expected pad when it reads
        std::optional<std::optional<float>> loudness;
        std::string error;
    };
    const Case cases[] = {
        {R"({"pad": 0})", 0.0f, {}, ""},
        {R"({"pad": 5})", 5.0f, {}, ""},
        {R"({"pad": 5.01})", {}, {}, kPad},
        {R"({"pad": -0.1})", {}, {}, kPad},
        {R"({"pad": "1"})", {}, {}, kPad},
        {R"({"pad": 1e400})", {}, {}, kPad},
        {R"({"loudness": false})", {}, std::optional<float>{}, ""},
        {R"({"loudness": null})", {}, std::optional<float>{}, ""},
        {R"({"loudness": -40})", {}, -40.0f, ""},
        {R"({"loudness": -5})", {}, -5.0f, ""},
        {R"({"loudness": -4})", {}, {}, kLoud},
        {R"({"loudness": true})", {}, {}, kLoud},
        {R"({"loudness": "-16"})", {}, {}, kLoud},
        // The first malformed key in reading order decides.
        {R"({"loudness": 0, "pad": 9})", {}, {}, kPad},
        {R"([])",
         {},
         {},
         "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}"},
        {R"({"command": []})",
         {},
         {},
         "\"command\" is a list: the program and its arguments, with {wav} for the file"},
        {R"({"command": [1, 2]})",
         {},
         {},
         "\"command\" is a list: the program and its arguments, with {wav} for the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto s = read(c.json);
        if (!c.error.empty()) {
            ASSERT_FALSE(s.ok());
            EXPECT_EQ(s.error(), c.error);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.error();
        if (c.pad) {
            EXPECT_EQ(s.value().pad, *c.pad);
        }
        if (c.loudness) {
            EXPECT_EQ(s.value().loudness, *c.loudness);
        }
    }
}

TEST_F(NarrateTest, CommandListIsUsedAsItStands) {
    auto s = read(R"({"command": ["my-tts", 3, "--out", "{wav}"], "piper": "p", "voice": "v"})");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().command, (std::vector<std::string>{"my-tts", "--out", "{wav}"}));
    EXPECT_FALSE(s.value().silent_reason);
    EXPECT_EQ(s.value().voice_name, "my-tts");
    EXPECT_EQ(read(R"({"command": ["my-tts"], "voice_name": "Ann"})").value().voice_name, "Ann");
    // A command that is a text is ignored: the Piper search goes on.
    TempDir empty_path;
    EnvVar path("PATH", empty_path.path.string());
    auto t = read(R"({"command": "my-tts"})");
    ASSERT_TRUE(t.ok());
    EXPECT_FALSE(t.value().command);
    EXPECT_TRUE(t.value().silent_reason->starts_with("no text-to-speech program was found"));
}

TEST_F(NarrateTest, PiperProgramAndVoice) {
    const fs::path d = dir_.path;
    write_text(d / "piper", "");
    write_text(d / "narrator.onnx", "");
    write_text(d / "narrator.onnx.json", "");
    const std::string base = d.string();
    struct Case {
        const char* what;
        std::string json;
        std::optional<std::string> env_piper, env_voice;
        std::string reason;  // empty: a command is expected
    };
    const Case cases[] = {
        {"program named but missing",
         R"({"piper": "bin/piper", "voice": "narrator.onnx"})",
         {},
         {},
         "the Piper program " + base + "/bin/piper is not there"},
        {"environment program missing",
         "{}",
         "no/piper",
         {},
         "the Piper program no/piper is not there"},
        {"no voice",
         R"({"piper": "piper"})",
         {},
         {},
         "no voice is given (\"voice\" in the script's narration, or VELNOR_PIPER_VOICE)"},
        {"voice resolved against the base",
         R"({"piper": "piper", "voice": "voices/narrator.onnx"})",
         {},
         {},
         "the voice " + base + "/voices/narrator.onnx is not there"},
        {"environment voice used unchanged",
         R"({"piper": "piper"})",
         {},
         "voices/narrator.onnx",
         "the voice voices/narrator.onnx is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar p("VELNOR_PIPER", c.env_piper);
        EnvVar v("VELNOR_PIPER_VOICE", c.env_voice);
        auto s = read(c.json, d);
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_FALSE(s.value().command);
        EXPECT_EQ(s.value().silent_reason, c.reason);
    }

    auto s = read(R"({"piper": "piper", "voice": "narrator.onnx", "length_scale": 1,
                      "noise_scale": 0.667, "noise_w": "0.8", "speaker": 3,
                      "sentence_silence": 0.25})",
                  d);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().command,
              (std::vector<std::string>{base + "/piper", "--model", base + "/narrator.onnx",
                                        "--output_file", "{wav}", "--quiet", "--length_scale", "1",
                                        "--noise_scale", "0.667", "--speaker", "3",
                                        "--sentence_silence", "0.25"}));
    EXPECT_FALSE(s.value().silent_reason);
    EXPECT_EQ(s.value().voice_name, "narrator");
    EnvVar p("VELNOR_PIPER", (d / "piper").string());
    EnvVar v("VELNOR_PIPER_VOICE", (d / "narrator.onnx.json").string());
    auto e = read("{}", "/elsewhere");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.value().command->front(), (d / "piper").string());
    EXPECT_EQ(e.value().voice_name, "narrator");
    EXPECT_EQ(read(R"({"voice_name": "Ann"})").value().voice_name, "Ann");
}

TEST_F(NarrateTest, PronunciationLists) {
    auto one = read(R"({"pronunciation": {"_comment": "units", "kg": "kilograms"}})");
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value().pronunciations, (std::vector<Pronunciation>{{"kg", "kilograms"}}));
    // An inline list under "pronunciations" is not read at all.
    EXPECT_TRUE(read(R"({"pronunciations": {"kg": "kilograms"}})").value().pronunciations.empty());

    auto order = narrate::read_pronunciations(
        parse(R"([["R", "are"], ["rc", "r c"], ["", "x"], ["RC", "R C"], ["ÄÖ", "ae oe"]])"));
    ASSERT_TRUE(order.ok());
    EXPECT_EQ(order.value(), (std::vector<Pronunciation>{
                                 {"RC", "R C"}, {"rc", "r c"}, {"ÄÖ", "ae oe"}, {"R", "are"}}));

    struct Case {
        const char* json;
        const char* error;
    };
    const Case errors[] = {
        {R"([["kg"]])", "each entry is [\"written\", \"spoken\"]"},
        {R"([["kg", 1]])", "each entry is [\"written\", \"spoken\"]"},
        {R"({"kg": 1})", "\"kg\": the spoken form is text"},
        {R"("kg")", "a pronunciation list is an object {\"written\": \"spoken\"}"},
    };
    for (const Case& c : errors) {
        SCOPED_TRACE(c.json);
        auto r = narrate::read_pronunciations(parse(c.json));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
    }
}

TEST_F(NarrateTest, PronunciationFile) {
    write_text(dir_.path / "words.json", R"({"kg": "kilograms", "RC": "R C"})");
    write_text(dir_.path / "bad.json", R"({"kg": )");
    write_text(dir_.path / "wrong.json", R"({"kg": 2})");
    const std::string base = dir_.path.string();
    auto s = read(R"({"pronunciations": "words.json", "pronunciation": {"x": "y"}})", dir_.path);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.value().pronunciations,
              (std::vector<Pronunciation>{{"RC", "R C"}, {"kg", "kilograms"}}));
    EXPECT_EQ(read(R"({"pronunciations": "missing.json"})", dir_.path).error(),
              "could not read " + base + "/missing.json: No such file or directory");
    EXPECT_TRUE(read(R"({"pronunciations": "bad.json"})", dir_.path)
                    .error()
                    .starts_with(base + "/bad.json: "));
    EXPECT_EQ(read(R"({"pronunciations": "wrong.json"})", dir_.path).error(),
              "\"kg\": the spoken form is text");
}

TEST(NarrateSpokenForm, WholeWordsOnly) {
    struct Case {
        const char* text;
        const char* want;
    };
    const std::vector<Pronunciation> kg = {{"kg", "kilograms"}};
    const Case kg_cases[] = {
        {"5kg", "5 kilograms"},
        {"10 kg.", "10 kilograms."},
        {"kgs", "kgs"},
        {"xkg", "xkg"},
        {"kg at first", "kilograms at first"},
        {"ékg", "ékg"},  // a letter of another script is a letter too
        {"kg/kg", "kilograms/kilograms"},
    };
    for (const Case& c : kg_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(narrate::apply_pronunciations(c.text, kg), c.want);
    }
    const std::vector<Pronunciation> r1 = {{"R1", "R one"}};
    EXPECT_EQ(narrate::apply_pronunciations("R12", r1), "R12");
    EXPECT_EQ(narrate::apply_pronunciations("R1, R2", r1), "R one, R2");
    const std::vector<Pronunciation> d2 = {{"2D", "two D"}};
    EXPECT_EQ(narrate::apply_pronunciations("a 2D plot", d2), "a two D plot");
    EXPECT_EQ(narrate::apply_pronunciations("12D", d2), "12D");
    // The first pair of the ordered list wins.
    const std::vector<Pronunciation> both = {{"RC", "R C"}, {"R", "are"}};
    EXPECT_EQ(narrate::apply_pronunciations("RC and R", both), "R C and are");
    EXPECT_EQ(narrate::apply_pronunciations("unchanged", {}), "unchanged");
}

// ---------------------------------------------------------------------------
// Clips and the cache
// ---------------------------------------------------------------------------

TEST(NarrateCacheKey, Fnv1aOverCommandAndSpokenForm) {
    // Expected values computed apart with a plain FNV-1a 64 over the bytes.
    const std::vector<std::string> cmd = {"my-tts", "--out", "{wav}"};
    EXPECT_EQ(narrate::cache_key(cmd, "hello"), "0f929177283fefc8");
    const std::vector<std::string> x = {"x"};
    EXPECT_EQ(narrate::cache_key(x, ""), "08f0d707b58d1f32");
}

TEST_F(FakeSpeech, SameTextSpokenOnceThenFromTheCache) {
    NarrationSettings s = settings();
    s.pronunciations = {{"kg", "kilograms"}};
    auto first = narrate::make_clip(s, "5kg");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value().rate, 22050u);
    EXPECT_EQ(first.value().samples.size(), 22050u);
    EXPECT_EQ(first.value().samples[0], 8000);
    EXPECT_EQ(first.value().samples[50], -8000);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].back(), "text=5 kilograms\\n");  // the spoken form and a line feed

    const std::string key = narrate::cache_key(*s.command, "5 kilograms");
    EXPECT_TRUE(fs::exists(cache() / (key + ".wav")));
    // Only the finished clip is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache()), fs::directory_iterator()), 1);

    // Again in this run, and in a later run with its own copy of the settings.
    ASSERT_TRUE(narrate::make_clip(s, "5kg").ok());
    NarrationSettings later = narrate::clone_narration_settings(s);
    auto again = narrate::make_clip(later, "5kg");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().samples, first.value().samples);
    EXPECT_EQ(calls().size(), 1u);

    // A new pronunciation or another program option is a new clip.
    later.pronunciations = {{"kg", "kilogram"}};
    ASSERT_TRUE(narrate::make_clip(later, "5kg").ok());
    EXPECT_EQ(calls().size(), 2u);
    ASSERT_TRUE(narrate::make_clip(settings({"--amp", "9000"}), "5kg").ok());
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(FakeSpeech, CachedClipThatDoesNotReadIsMadeAgain) {
    NarrationSettings s = settings();
    const fs::path clip = cache() / (narrate::cache_key(*s.command, "hello") + ".wav");
    for (const char* broken : {"", "RIFF", "not a wav file at all"}) {
        SCOPED_TRACE(broken);
        fs::create_directories(cache());
        write_text(clip, broken);
        auto r = narrate::make_clip(s, "hello");
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value().samples.size(), 22050u);
    }
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(FakeSpeech, ProgramArgumentsAndTextNeverPassAShell) {
    // The command's arguments and the text reach the program as they are.
    const fs::path mark = dir_.path / "marker";
    NarrationSettings s = settings({"--note", "a b; touch " + mark.string(), "x{wav}y"});
    const std::string text = "$(touch " + mark.string() + ") `id` ; \"quoted\"";
    ASSERT_TRUE(narrate::make_clip(s, text).ok());
    auto call = calls().at(0);
    ASSERT_EQ(call.size(), 9u);
    EXPECT_EQ(call[5], "--note");
    EXPECT_EQ(call[6], "a b; touch " + mark.string());
    EXPECT_EQ(call.back(), "text=" + text + "\\n");
    EXPECT_FALSE(fs::exists(mark));
    // Every {wav} stands for the output file, which lies in a folder of its
    // own (a fresh name in the system's temporary folder, never in the
    // cache), gone after the run.
    const std::string out = call[2];
    const std::string key = narrate::cache_key(*s.command, text);
    EXPECT_EQ(call[7], "x" + out + "y");
    EXPECT_EQ(fs::path(out).filename().string(), key + ".part.wav");
    EXPECT_EQ(fs::path(out).parent_path().parent_path().string(), tmp().string());
    EXPECT_TRUE(fs::path(out).parent_path().filename().string().starts_with("velnor-tts-"));
    EXPECT_FALSE(fs::exists(fs::path(out).parent_path()));
    EXPECT_TRUE(fs::is_empty(tmp()));
}

TEST_F(FakeSpeech, ProgramFailures) {
    const std::string cached = (cache() / "KEY.wav").string();
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::string error;  // KEY stands for the cache key
    };
    const Case cases[] = {
        {"exit status",
         {"--fail", "3"},
         "the text-to-speech program failed (exit status: 3): fake-tts: refusing"},
        {"no file written",
         {"--nowrite"},
         "the text-to-speech program failed (exit status: 0): fake-tts: nothing written"},
        {"8-bit clip", {"--bits", "8"}, cached + ": only 16-bit PCM is read (format 1, 8 bits)"},
        {"rate 0", {"--rate", "0"}, cached + ": the sample rate is 0 Hz"},
        {"not a WAV", {"--garbage"}, cached + ": not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NarrationSettings s = settings(c.extra);
        auto r = narrate::make_clip(s, "hello");
        ASSERT_FALSE(r.ok());
        std::string want = c.error;
        if (auto at = want.find("KEY"); at != std::string::npos)
            want.replace(at, 3, narrate::cache_key(*s.command, "hello"));
        EXPECT_EQ(r.error(), want);
    }
    NarrationSettings missing;
    missing.command = std::vector<std::string>{"/nonexistent/tts", "{wav}"};
    missing.cache = cache().string();
    EXPECT_EQ(narrate::make_clip(missing, "hi").error(),
              "could not start the text-to-speech program /nonexistent/tts: No such file or "
              "directory");
    write_text(dir_.path / "file", "");
    NarrationSettings blocked = settings();
    blocked.cache = (dir_.path / "file" / "cache").string();
    EXPECT_EQ(narrate::make_clip(blocked, "hi").error(),
              "could not make " + *blocked.cache + ": Not a directory");
}

TEST_F(FakeSpeech, AProgramThatNeverEndsIsStoppedAtItsLimit) {
    // It and the child it started are killed; the message names the program
    // and the limit; nothing is cached.
    const fs::path pids = dir_.path / "pids";
    NarrationSettings s = settings({"--hang", "--pids", pids.string()});
    // (Long enough for the program to have written its ids on a busy machine.)
    auto r = narrate::make_clip(s, "hello", process::Limit(5000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), std::string("the text-to-speech program ") + VN_FAKE_TTS +
                             " did not finish within 5 s and was stopped");
    std::istringstream ids(read_text(pids));
    pid_t program = 0, helper = 0;
    ids >> program >> helper;
    ASSERT_GT(program, 0);
    ASSERT_GT(helper, 0);
    // Both were killed: each goes as soon as it is reaped (a minute bounds
    // a process that was missed).
    for (pid_t p : {program, helper}) {
        bool ended = false;
        for (int i = 0; i < 6000 && !ended; ++i) {
            std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)),
                             std::istreambuf_iterator<char>());
            auto close = text.rfind(')');
            ended = close == std::string::npos || text[close + 2] == 'Z';
            if (!ended) ::usleep(10000);
        }
        EXPECT_TRUE(ended) << p;
    }
    EXPECT_FALSE(fs::exists(cache() / (narrate::cache_key(*s.command, "hello") + ".wav")));
    // The limit grows with the text: 30 s and a quarter second a character.
    EXPECT_EQ(narrate::speech_limit("hello"), process::Limit(31250));
    EXPECT_EQ(narrate::speech_limit(std::string(400, 'a')), process::Limit(130000));
}

// A shell script of the test's own as the program, executable.
fs::path shell_program(const fs::path& path, const std::string& body) {
    write_text(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The process id a program wrote into a file, 0 when none.
pid_t written_pid(const fs::path& file) {
    pid_t pid = 0;
    std::istringstream(read_text(file)) >> pid;
    return pid;
}

// Whether the process is gone (reaped) or only a zombie.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    return close == std::string::npos || text[close + 2] == 'Z';
}

TEST(NarrateClipBounds, FromATenthOfASecondAWord) {
    // A tenth of a second a word at least; a rate of 8000 Hz makes 800
    // samples a word the edge.
    EXPECT_EQ(narrate::shortest_clip_seconds(""), 0.0);
    EXPECT_EQ(narrate::shortest_clip_seconds("hello"), 0.1);
    EXPECT_EQ(narrate::shortest_clip_seconds(" one two\tthree four five six seven eight nine ten "),
              1.0);
    const std::string ten = "one two three four five six seven eight nine ten";
    struct Case {
        std::string text;
        std::size_t samples;
        std::string problem;  // empty: accepted
    };
    const Case kCases[] = {
        {"", 0, ""},
        {"hello", 800, ""},
        {"hello", 720,
         "the clip lasts 0.09 s, far shorter than 1 word takes to say (at least 0.10 s)"},
        {ten, 8000, ""},
        {ten, 7999,
         "the clip lasts 1.00 s, far shorter than 10 words take to say (at least 1.00 s)"},
        {ten, 2400,
         "the clip lasts 0.30 s, far shorter than 10 words take to say (at least 1.00 s)"},
        {ten, 168000, ""},  // 21 s, the longest
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.samples));
        wav::Pcm16 clip;
        clip.rate = 8000;
        clip.samples.assign(c.samples, 1000);
        auto r = narrate::check_clip(clip, c.text);
        if (c.problem.empty()) {
            EXPECT_TRUE(r.ok()) << r.error();
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), c.problem);
        }
    }
}

// The fake program behind a script that reads its length from a file, so
// that one command (one cache key) can speak a cut clip and then a whole one.
class ChangingSpeech : public FakeSpeech {
  protected:
    fs::path seconds_file() const { return dir_.path / "seconds"; }
    NarrationSettings changing() const {
        const fs::path wrapper = shell_program(
            dir_.path / "tts.sh", std::string("exec '") + VN_FAKE_TTS + "' --seconds \"$(cat '" +
                                      seconds_file().string() + "')\" \"$@\"\n");
        NarrationSettings s;
        s.command =
            std::vector<std::string>{wrapper.string(), "--out", "{wav}", "--log", log().string()};
        s.cache = cache().string();
        return s;
    }
    const std::string ten = "one two three four five six seven eight nine ten";
};

TEST_F(ChangingSpeech, AClipShorterThanItsTextIsNeverKeptNorUsed) {
    // A program that exits with 0 after writing what a full disk let it,
    // with a header that agrees: ten words in 0.3 s are cut.
    NarrationSettings s = changing();
    const fs::path clip = cache() / (narrate::cache_key(*s.command, ten) + ".wav");
    write_text(seconds_file(), "0.3");
    auto cut = narrate::make_clip(s, ten);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error(), clip.string() +
                               ": the clip lasts 0.30 s, far shorter than 10 words take to say "
                               "(at least 1.00 s)");
    EXPECT_TRUE(fs::is_empty(cache()));
    EXPECT_TRUE(fs::is_empty(tmp()));

    // The same text again, once the program speaks whole: 2.5 s.
    write_text(seconds_file(), "2.5");
    auto whole = narrate::make_clip(s, ten);
    ASSERT_TRUE(whole.ok()) << whole.error();
    EXPECT_EQ(whole.value().samples.size(), 55125u);
    EXPECT_TRUE(fs::exists(clip));
    EXPECT_EQ(calls().size(), 2u);

    // A cut clip found in the cache (left by an older run) is not played: it
    // is made again.
    std::vector<std::int16_t> short_samples(2205);
    for (std::size_t k = 0; k < short_samples.size(); ++k) short_samples[k] = square(k);
    write_text(clip, *wav::mono16(22050, short_samples));
    auto again = narrate::make_clip(s, ten);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value().samples.size(), 55125u);
    EXPECT_EQ(calls().size(), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(cache()), fs::directory_iterator()), 1);
}

TEST_F(ChangingSpeech, AFullDiskLeavesNoClipAndIsNamed) {
    const fs::path disk = dir_.path / "disk";
    fs::create_directory(disk);
    auto [verdict, how] = small_disk::run(disk, [&](const std::string& made) -> std::string {
        NarrationSettings s = changing();
        s.cache = (disk / "cache").string();
        const fs::path clip = disk / "cache" / (narrate::cache_key(*s.command, ten) + ".wav");
        fs::create_directories(disk / "cache");
        fs::create_directories(disk / "tmp");
        if (made != "tmpfs") {
            // Only a tmpfs fills; under a limit on file sizes a clip beyond
            // it (the program's own file too) is cut: 20 s at 192000 Hz.
            NarrationSettings big = settings({"--rate", "192000", "--seconds", "20"});
            big.cache = s.cache;
            if (narrate::make_clip(big, ten).ok()) return "a cut clip was used";
            if (!fs::is_empty(disk / "cache")) return "something was left in the cache";
            return "";
        }
        write_text(seconds_file(), "2.5");
        auto fill = [&disk] {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(65536, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        };
        // The cache's disk full, the program's folder roomy: the program's
        // clip is whole, and writing it into the cache fails.
        fill();
        auto r = narrate::make_clip(s, ten);
        if (r.ok()) return "a clip was made on a full disk";
        if (r.error() != "could not keep " + clip.string() + ": No space left on device")
            return "not the full disk: " + r.error();
        if (!fs::is_empty(disk / "cache")) return "something was left in the cache";
        // Both full: the program's own clip is cut, and it says nothing.
        {
            EnvVar full_tmp("TMPDIR", (disk / "tmp").string());
            r = narrate::make_clip(s, ten);
        }
        if (r.ok()) return "a cut clip was used";
        if (!r.error().starts_with(clip.string() + ": ") ||
            !r.error().ends_with(" (No space left on device)"))
            return "not the full disk: " + r.error();
        if (!fs::is_empty(disk / "cache") || !fs::is_empty(disk / "tmp"))
            return "something was left behind";
        // A program whose file is whole by its header and long enough, but
        // written on a disk that it left full (as one that cut its file and
        // wrote a header to match would): not trusted.
        fs::remove(disk / "filler");
        const fs::path filling = shell_program(
            dir_.path / "filling.sh", std::string("'") + VN_FAKE_TTS +
                                          "' --seconds 2.5 \"$@\"\ncat /dev/zero > \"$(dirname "
                                          "\"$2\")/rest\"\nexit 0\n");
        NarrationSettings full = s;
        full.command = std::vector<std::string>{filling.string(), "--out", "{wav}"};
        const fs::path full_clip =
            disk / "cache" / (narrate::cache_key(*full.command, ten) + ".wav");
        {
            EnvVar full_tmp("TMPDIR", (disk / "tmp").string());
            r = narrate::make_clip(full, ten);
        }
        if (r.ok()) return "a clip written on a full disk was used";
        if (r.error() != full_clip.string() +
                             ": the text-to-speech program wrote it on a full disk, so it may be "
                             "cut short (No space left on device)")
            return "not the full disk: " + r.error();
        if (!fs::is_empty(disk / "cache") || !fs::is_empty(disk / "tmp"))
            return "something was left behind";
        // With room again the sentence is spoken whole.
        r = narrate::make_clip(s, ten);
        if (!r.ok()) return "with room: " + r.error();
        if (r.value().samples.size() != 55125u) return "not whole";
        if (!fs::exists(clip)) return "not kept";
        return "";
    });
    EXPECT_EQ(verdict, "") << "(disk made small by a " << how << ")";
}

TEST_F(FakeSpeech, AProgramThatWritesWithoutEndIsStoppedAtTheBound) {
    const fs::path pid_file = dir_.path / "pid";
    const fs::path program = shell_program(
        dir_.path / "endless",
        "echo $$ > '" + pid_file.string() + "'\ncat > /dev/null\nexec cat /dev/zero > \"$1\"\n");
    NarrationSettings s;
    s.command = std::vector<std::string>{program.string(), "{wav}"};
    s.cache = cache().string();
    const std::string five = "one two three four five";
    auto r = narrate::make_clip(s, five);
    ASSERT_FALSE(r.ok());
    // Five words: at most 4 x 2 + 5 = 13 s; at 192000 Hz in two channels,
    // and 1 MiB: 13 x 192000 x 4 + 1048576 bytes.
    EXPECT_EQ(r.error(), (cache() / (narrate::cache_key(*s.command, five) + ".wav")).string() +
                             ": the text-to-speech program wrote more than 11032576 bytes, "
                             "more than the speech of 5 words can take");
    const pid_t pid = written_pid(pid_file);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ended(pid));
    EXPECT_TRUE(fs::is_empty(cache()));
    EXPECT_TRUE(fs::is_empty(tmp()));
}

TEST_F(FakeSpeech, ASpokenFormBlownUpByThePronunciationsIsRefusedUnspoken) {
    // One entry maps a word to 10,000 characters of words: the written text is
    // short, its spoken form is not, and no program is started for it.
    NarrationSettings s = settings();
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "word ";
    s.pronunciations = {{"ODE", many}};
    auto r = narrate::make_clip(s, "an ODE");
    ASSERT_FALSE(r.ok());
    // The message quotes the first 80 characters: "an ", 15 times "word ", "wo".
    EXPECT_EQ(r.error(),
              "the narrated text as spoken is longer than 8000 characters: \"an word "
              "word word word word word word word word word word word word word word "
              "wo...\"");
    EXPECT_TRUE(calls().empty());
    // Spelled-out abbreviations well within the bound are spoken.
    s.pronunciations = {{"ODE", "ordinary differential equation"}};
    ASSERT_TRUE(narrate::make_clip(s, "an ODE").ok());
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(FakeSpeech, MuchOnStandardErrorNeitherBlocksNorHides) {
    // 5 MB on its standard error, far more than a pipe holds, and then its
    // last words: it still ends, and those words are what is reported.
    const fs::path program =
        shell_program(dir_.path / "talkative",
                      "cat > /dev/null\nhead -c 5000000 /dev/zero | tr '\\0' x >&2\necho >&2\n"
                      "echo 'fake: the last words' >&2\nexit 4\n");
    NarrationSettings s;
    s.command = std::vector<std::string>{program.string(), "{wav}"};
    s.cache = cache().string();
    auto r = narrate::make_clip(s, "hello", process::Limit(60000));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(),
              "the text-to-speech program failed (exit status: 4): fake: the last words");
}

TEST_F(FakeSpeech, AStopRequestEndsTheWaitOnTheProgram) {
    stop_signals::forget();
    stop_signals::install(false);
    const std::string me = std::to_string(::getpid());
    const fs::path pid_file = dir_.path / "pid";
    const std::string start = "echo $$ > '" + pid_file.string() + "'\ncat > /dev/null\n";
    struct Case {
        const char* what;
        std::string body;
    };
    const Case kCases[] = {
        // Stopped, so that it can neither end nor answer a signal.
        {"stopped", start + "kill -TERM " + me + "\nkill -STOP $$\nsleep 600\n"},
        // Busy, deaf to SIGTERM: killed once its grace has passed.
        {"busy", "trap '' TERM\n" + start + "kill -TERM " + me + "\nwhile :; do :; done\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        stop_signals::forget();
        fs::remove(pid_file);
        const fs::path program = shell_program(dir_.path / c.what, c.body);
        NarrationSettings s;
        s.command = std::vector<std::string>{program.string(), "{wav}"};
        s.cache = cache().string();
        auto r = narrate::make_clip(s, "hello");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "the text-to-speech program " + program.string() +
                                 " was stopped: the run was stopped by SIGTERM");
        const pid_t pid = written_pid(pid_file);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(ended(pid));
        EXPECT_TRUE(fs::is_empty(cache()));
        EXPECT_TRUE(fs::is_empty(tmp()));
    }
    // A stop already pending: the program is not started at all.
    stop_signals::forget();
    ::kill(::getpid(), SIGTERM);
    for (int i = 0; i < 1000 && stop_signals::received() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto r = narrate::make_clip(settings(), "hello");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), std::string("the text-to-speech program ") + VN_FAKE_TTS +
                             " was stopped: the run was stopped by SIGTERM");
    EXPECT_FALSE(fs::exists(log()));
    stop_signals::restore_defaults();
    stop_signals::forget();
}

TEST_F(FakeSpeech, ClipsAreMonoAndTrimmed) {
    // Stereo: the second channel holds a third of the first; the mix is
    // their sum halved, rounding toward zero.
    auto stereo = narrate::make_clip(settings({"--channels", "2", "--seconds", "0.1"}), "a");
    ASSERT_TRUE(stereo.ok());
    EXPECT_EQ(stereo.value().channels, 1);
    ASSERT_EQ(stereo.value().samples.size(), 2205u);
    EXPECT_EQ(stereo.value().samples[0], (8000 + 2666) / 2);
    EXPECT_EQ(stereo.value().samples[50], (-8000 - 2666) / 2);

    // 0.5 s of silence either side: 50 ms of it stays (1102 samples at 22050 Hz).
    auto edged = narrate::make_clip(settings({"--edge", "0.5", "--data-first"}), "b");
    ASSERT_TRUE(edged.ok());
    ASSERT_EQ(edged.value().samples.size(), 1102u + 22050u + 1102u);
    EXPECT_EQ(edged.value().samples[1101], 0);
    EXPECT_EQ(edged.value().samples[1102], 8000);
    EXPECT_EQ(edged.value().samples[1102 + 22049], square(22049));
    // A clip without a loud sample stays whole.
    auto quiet = narrate::make_clip(settings({"--amp", "180", "--seconds", "0.2"}), "c");
    ASSERT_TRUE(quiet.ok());
    EXPECT_EQ(quiet.value().samples.size(), 4410u);
}

TEST_F(FakeSpeech, DefaultCacheIsPrivateToTheUser) {
    EnvVar tmp("TMPDIR", dir_.path.string());
    const fs::path folder = dir_.path / ("velnor-tts-cache-" + std::to_string(::getuid()));
    EXPECT_EQ(narrate::default_cache_folder().string(), folder.string());
    NarrationSettings s = settings();
    s.cache.reset();
    ASSERT_TRUE(narrate::make_clip(s, "hi").ok());
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder left open to others is closed again.
    ::chmod(folder.c_str(), 0777);
    ASSERT_TRUE(narrate::make_clip(s, "hi").ok());
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Something else in its place (here a link to another folder) is refused.
    fs::remove_all(folder);
    fs::create_directory(dir_.path / "elsewhere");
    fs::create_directory_symlink(dir_.path / "elsewhere", folder);
    EXPECT_EQ(narrate::make_clip(s, "hi").error(),
              "could not make " + folder.string() + ": it is not a folder");
}

// ---------------------------------------------------------------------------
// The speech step
// ---------------------------------------------------------------------------

// A recording that counts its frames and remembers its captions.
struct FakeRecording {
    narrate::RecordingNarration narration;
    std::uint64_t frames = 0;
    std::optional<std::uint64_t> caption_until;
    std::vector<std::pair<std::string, float>> captions;
    std::optional<std::string> frame_error;

    explicit FakeRecording(const NarrationSettings& s) { narration.settings = s; }
    narrate::Recording link(std::uint32_t fps = 30) {
        narrate::Recording r;
        r.narration = &narration;
        r.fps = fps;
        r.frames_written = [this] { return frames; };
        r.caption_end = [this] { return caption_until; };
        r.add_frame = [this]() -> vn::Result<vn::Unit, std::string> {
            if (frame_error) return vn::Err{*frame_error};
            ++frames;
            return vn::Unit{};
        };
        r.caption_box = [this](const std::string& text,
                               float seconds) -> vn::Result<vn::Unit, std::string> {
            captions.emplace_back(text, seconds);
            return vn::Unit{};
        };
        return r;
    }
};

TEST_F(FakeSpeech, SpokenTextTiming) {
    NarrationSettings s = settings();  // clips of 1.0 s at 22050 Hz
    FakeRecording rec(s);
    rec.frames = 10;
    auto link = rec.link();
    bool warned = false;
    auto r = narrate::speak(s, warned, &link, "  One second.  ", std::nullopt, false);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(json::write(r.value()), R"({"seconds":1.45,"spoken":true})");
    EXPECT_EQ(rec.narration.end_frame, 10u + 44u);  // 43.5 frames round up
    ASSERT_EQ(rec.narration.cues.size(), 1u);
    EXPECT_EQ(rec.narration.cues[0], (narrate::NarrationCue{10, 10 + 39, "One second."}));
    ASSERT_EQ(rec.narration.clips.size(), 1u);
    EXPECT_EQ(rec.narration.clips[0].start_frame, 10u);
    EXPECT_EQ(rec.narration.clips[0].sample_rate, 22050u);
    EXPECT_EQ(rec.narration.clips[0].samples.size(), 22050u);
    EXPECT_EQ(rec.frames, 10u);  // without block the script goes on at once

    // The next text starts exactly where this one ends: the video is held
    // until then.
    rec.frames = 20;
    ASSERT_TRUE(narrate::speak(s, warned, &link, "Two.", std::nullopt, false).ok());
    EXPECT_EQ(rec.narration.cues[1].start_frame, 54u);
    EXPECT_EQ(rec.narration.clips[1].start_frame, 54u);
    EXPECT_EQ(rec.frames, 54u);
    // With block, frames are added up to the end of the speech.
    ASSERT_TRUE(narrate::speak(s, warned, &link, "Three.", std::nullopt, true).ok());
    EXPECT_EQ(rec.narration.cues[2].start_frame, 98u);
    EXPECT_EQ(rec.frames, 98u + 44u);
    EXPECT_EQ(rec.narration.not_spoken, 0u);
    EXPECT_FALSE(warned);
}

TEST_F(NarrateTest, SilentTextTiming) {
    NarrationSettings s = narrate::not_configured();
    s.silent_reason = "no voice here";
    FakeRecording rec(s);
    auto link = rec.link();
    bool warned = false;
    ::testing::internal::CaptureStderr();
    auto r = narrate::speak(s, warned, &link, "one two three four five", std::nullopt, false);
    auto r2 = narrate::speak(s, warned, &link, "", std::nullopt, false);
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r.ok() && r2.ok());
    EXPECT_EQ(json::write(r.value()),
              R"({"seconds":2.45,"spoken":false,"note":"no voice here: the video stays silent )"
              R"(here; the text goes into the subtitles and the narration script"})");
    EXPECT_EQ(r2.value().get("seconds").number_text(), "1.25");  // an empty text lasts 0.8 s
    // The warning is written once per run.
    EXPECT_EQ(err,
              "narration: no voice here; the video is made silent, with subtitles and a narration "
              "script\n");
    EXPECT_TRUE(warned);
    EXPECT_EQ(rec.narration.cues[0], (narrate::NarrationCue{0, 69, "one two three four five"}));
    EXPECT_EQ(rec.narration.cues[1], (narrate::NarrationCue{74, 74 + 33, ""}));
    EXPECT_TRUE(rec.narration.clips.empty());
    EXPECT_EQ(rec.narration.not_spoken, 2u);

    // Without a reason the note names the missing program.
    NarrationSettings bare;
    auto r3 = narrate::speak(bare, warned, &link, "x", std::nullopt, false);
    EXPECT_TRUE(r3.value().get("note").as_string().starts_with("no text-to-speech program: "));
}

TEST_F(NarrateTest, PadZeroStillGivesAFrame) {
    NarrationSettings s = narrate::not_configured();
    FakeRecording rec(s);
    rec.narration.settings.pad = 0;  // the pad comes from the recording's copy
    auto link = rec.link(1);         // 1 fps: 0.8 s rounds to 1 frame
    bool warned = true;
    ASSERT_TRUE(narrate::speak(s, warned, &link, "", std::nullopt, false).ok());
    EXPECT_EQ(rec.narration.end_frame, 1u);
    EXPECT_EQ(rec.narration.cues[0].end_frame, 1u);
    auto tiny = rec.link(0);  // even a rate of 0 gives one frame
    ASSERT_TRUE(narrate::speak(s, warned, &tiny, "", std::nullopt, false).ok());
    EXPECT_EQ(rec.narration.cues[1], (narrate::NarrationCue{1, 2, ""}));
}

TEST_F(FakeSpeech, CaptionsAndCatchingUp) {
    NarrationSettings s = settings();
    FakeRecording rec(s);
    rec.frames = 5;
    rec.caption_until = 100;  // a caption on screen: the text waits for it
    auto link = rec.link();
    bool warned = false;
    ASSERT_TRUE(
        narrate::speak(s, warned, &link, "Look here", std::string("Look here"), false).ok());
    EXPECT_EQ(rec.narration.cues[0].start_frame, 100u);
    ASSERT_EQ(rec.captions.size(), 1u);
    EXPECT_EQ(rec.captions[0].first, "Look here");
    EXPECT_FLOAT_EQ(rec.captions[0].second, 1.45f);
    rec.caption_until.reset();
    // A caption of only spaces is not shown.
    ASSERT_TRUE(narrate::speak(s, warned, &link, "Next", std::string("   "), false).ok());
    EXPECT_EQ(rec.captions.size(), 1u);
    // A frame that cannot be added ends the step with its message.
    rec.frame_error = "ffmpeg is closed";
    auto r = narrate::speak(s, warned, &link, "Later", std::nullopt, false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "ffmpeg is closed");
    EXPECT_EQ(rec.narration.cues.size(), 2u);
}

TEST_F(FakeSpeech, NothingRecordedButTheClipIsCached) {
    NarrationSettings s = settings();
    bool warned = false;
    auto r = narrate::speak(s, warned, nullptr, "hello", std::nullopt, false);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "nothing is being recorded");
    EXPECT_TRUE(fs::exists(cache() / (narrate::cache_key(*s.command, "hello") + ".wav")));
    EXPECT_EQ(narrate::speak(narrate::not_configured(), warned, nullptr, "x", std::nullopt, false)
                  .error(),
              "nothing is being recorded");
    // A failing program fails the step; it never falls back to silence.
    FakeRecording rec(s);
    auto link = rec.link();
    auto f = narrate::speak(settings({"--fail", "2"}), warned, &link, "x", std::nullopt, false);
    ASSERT_FALSE(f.ok());
    EXPECT_TRUE(rec.narration.cues.empty());
}

// ---------------------------------------------------------------------------
// The track
// ---------------------------------------------------------------------------

wav::Pcm16 read_track(const fs::path& p) {
    auto r = wav::read(read_text(p));
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : wav::Pcm16{};
}

TEST_F(NarrateTest, TrackPaths) {
    struct Case {
        const char* video;
        const char* track;
        const char* mux;
    };
    const Case cases[] = {
        {"out/talk.mp4", "out/talk.narration.wav", "out/talk.mux.mp4"},
        {"lesson", "lesson.narration.wav", "lesson.mux.mp4"},
        {"/", "/video.narration.wav", "/.mux.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        EXPECT_EQ(narrate::track_path(c.video).string(), c.track);
        EXPECT_EQ(narrate::mux_path(c.video).string(), c.mux);
    }
}

TEST_F(NarrateTest, TrackTimingFollowsTheCues) {
    const fs::path video = dir_.path / "tour.mp4";
    EXPECT_FALSE(narrate::join_narration({}, 30, 300, video).value());
    EXPECT_FALSE(fs::exists(narrate::track_path(video)));

    // A clip at frame 45 of a 10 s video at 30 fps starts at sample 33075 of
    // 220500; one that reaches past the end is cut there; overlaps add up.
    std::vector<narrate::SpokenClip> clips = {
        {45, std::vector<std::int16_t>(100, 1000), 22050},
        {45, std::vector<std::int16_t>(10, 32000), 22050},
        {299, std::vector<std::int16_t>(22050, -7), 22050},
    };
    auto track = narrate::join_narration(clips, 30, 300, video);
    ASSERT_TRUE(track.ok() && track.value());
    EXPECT_EQ(track.value()->string(), (dir_.path / "tour.narration.wav").string());
    wav::Pcm16 t = read_track(*track.value());
    EXPECT_EQ(t.rate, 22050u);
    ASSERT_EQ(t.samples.size(), 220500u);
    EXPECT_EQ(t.samples[33074], 0);
    EXPECT_EQ(t.samples[33075], 32767);  // 1000 + 32000, limited to 16 bits
    EXPECT_EQ(t.samples[33085], 1000);
    EXPECT_EQ(t.samples[33175], 0);
    EXPECT_EQ(t.samples[219764], 0);  // frame 299 is sample 219765
    EXPECT_EQ(t.samples[219765], -7);
    EXPECT_EQ(t.samples[220499], -7);
}

// Texts spoken one after another sound in the track exactly where their
// cues start: frames 10, 54 and 98 at 30 fps are samples 7350, 39690 and
// 72030 at 22050 Hz; each clip lasts 22050 samples, then the pad is silent.
TEST_F(FakeSpeech, TrackSoundsWhereTheCuesStart) {
    NarrationSettings s = settings();
    FakeRecording rec(s);
    rec.frames = 10;
    auto link = rec.link();
    bool warned = false;
    for (const char* text : {"One.", "Two.", "Three."})
        ASSERT_TRUE(narrate::speak(s, warned, &link, text, std::nullopt, true).ok());
    ASSERT_EQ(rec.frames, 142u);
    const fs::path video = dir_.path / "talk.mp4";
    auto track = narrate::join_narration(rec.narration.clips, 30, rec.frames, video);
    ASSERT_TRUE(track.ok() && track.value());
    wav::Pcm16 t = read_track(*track.value());
    ASSERT_EQ(t.samples.size(), 104370u);
    constexpr std::size_t kStarts[] = {7350, 39690, 72030};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.narration.cues[i].start_frame * 22050 / 30, kStarts[i]);
        EXPECT_EQ(t.samples[kStarts[i] - 1], 0);
        EXPECT_EQ(t.samples[kStarts[i]], square(0));
        EXPECT_EQ(t.samples[kStarts[i] + 22049], square(22049));
        EXPECT_EQ(t.samples[kStarts[i] + 22050], 0);
    }
}

TEST_F(NarrateTest, TrackRateIsTheFirstClipsAndOthersAreInterpolated) {
    // A ramp at 24000 Hz, s[k] = 10 k, read at 22050 Hz: track sample j lies at
    // p = j × 24000 / 22050 in the clip, and the line through the ramp gives
    // round(10 p) (the last sample repeats past the end).
    std::vector<std::int16_t> ramp(240);
    for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::int16_t>(10 * k);
    std::vector<narrate::SpokenClip> clips = {
        {0, {5}, 22050},
        {30, ramp, 24000},
    };
    auto track = narrate::join_narration(clips, 30, 60, dir_.path / "v.mp4");
    ASSERT_TRUE(track.ok());
    wav::Pcm16 t = read_track(*track.value());
    EXPECT_EQ(t.rate, 22050u);
    ASSERT_EQ(t.samples.size(), 44100u);
    EXPECT_EQ(t.samples[0], 5);
    const std::size_t covered = 240 * 22050 / 24000;  // 220
    for (std::size_t j = 0; j < covered; ++j) {
        double p = static_cast<double>(j) * 24000.0 / 22050.0;
        double want = p >= 239 ? 2390 : std::round(10 * p);
        ASSERT_EQ(t.samples[22050 + j], want) << j;
    }
    EXPECT_EQ(t.samples[22050 + covered], 0);
}

TEST_F(NarrateTest, TrackWriteFailure) {
    std::vector<narrate::SpokenClip> clips = {{0, {1, 2}, 8000}};
    const fs::path video = dir_.path / "missing" / "v.mp4";
    auto r = narrate::join_narration(clips, 30, 30, video);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "could not write " + (dir_.path / "missing" / "v.narration.wav").string() +
                             ": No such file or directory");
}

// ---------------------------------------------------------------------------
// Loudness passes and the mux (fake ffmpeg)
// ---------------------------------------------------------------------------

constexpr const char* kMeasured =
    R"({ "input_i" : "-23.51", "input_tp" : "-5.02", "input_lra" : "2.10", )"
    R"("input_thresh" : "-33.95", "output_i" : "-16.0", "target_offset" : "0.31" })";

class FakeMux : public NarrateTest {
  protected:
    fs::path video_ = dir_.path / "talk.mp4";
    fs::path track_ = dir_.path / "talk.narration.wav";
    fs::path log_ = dir_.path / "ffmpeg.log";
    EnvVar log_var_{"FAKE_FFMPEG_LOG", log_.string()};
    EnvVar first_{"FAKE_FFMPEG_FIRST", kMeasured};
    EnvVar final_{"FAKE_FFMPEG_FINAL", R"({"input_i": "-16.2", "input_tp": "-1.6"})"};
    EnvVar fail_{"FAKE_FFMPEG_MUX_FAIL", std::nullopt};

    FakeMux() {
        write_text(video_, "silent video");
        write_text(track_, "track");
    }
    vn::Result<narrate::MuxOutcome, std::string> mux(std::optional<float> target) {
        return narrate::normalize_and_mux(VN_FAKE_FFMPEG, video_, track_, target, kLimit);
    }
    std::vector<std::vector<std::string>> calls() {
        std::vector<std::vector<std::string>> out;
        for (const auto& l : lines(log_)) out.push_back(split(l, '\t'));
        return out;
    }
    std::vector<std::string> mux_args(const std::string& filter) {
        return {"-y",         "-hide_banner",
                "-loglevel",  "error",
                "-i",         video_.string(),
                "-i",         track_.string(),
                "-map",       "0:v",
                "-map",       "1:a",
                "-c:v",       "copy",
                "-af",        filter,
                "-c:a",       "aac",
                "-b:a",       "160k",
                "-ar",        "48000",
                "-ac",        "2",
                "-shortest",  "-map_metadata",
                "-1",         "-fflags",
                "+bitexact",  "-flags:a",
                "+bitexact",  "-movflags",
                "+faststart", (dir_.path / "talk.mux.mp4").string()};
    }
};

TEST_F(FakeMux, TwoPassesAndTheFinalMeasurement) {
    auto r = mux(-16.0f);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().loudness, -16.2);
    EXPECT_FALSE(r.value().warning);
    auto c = calls();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], (std::vector<std::string>{
                        "-hide_banner", "-nostats", "-i", track_.string(), "-af",
                        "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"}));
    EXPECT_EQ(c[1], mux_args("loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-23.51:measured_TP=-5.02:"
                             "measured_LRA=2.10:measured_thresh=-33.95:offset=0.31:linear=true,"
                             "aresample=48000"));
    EXPECT_EQ(c[1].size(), 34u);
    EXPECT_EQ(c[2], (std::vector<std::string>{
                        "-hide_banner", "-nostats", "-i", video_.string(), "-vn", "-af",
                        "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json", "-f", "null", "-"}));
    EXPECT_EQ(read_text(video_), "muxed");
    EXPECT_FALSE(fs::exists(dir_.path / "talk.mux.mp4"));
    // Another target is written the same way; the final pass measures at -16.
    fs::remove(log_);
    ASSERT_TRUE(mux(-23.5f).ok());
    EXPECT_EQ(calls()[0][5], "loudnorm=I=-23.5:TP=-1.5:LRA=11:print_format=json");
    EXPECT_EQ(calls()[2][6], "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json");
}

TEST_F(FakeMux, WithoutTargetOnlyResampled) {
    auto r = mux(std::nullopt);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().loudness);
    auto c = calls();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], mux_args("aresample=48000"));
}

TEST_F(FakeMux, SilentTrackMeasurementsAreClamped) {
    // A silent track measures -inf; loudnorm refuses that as a measured value.
    EnvVar first("FAKE_FFMPEG_FIRST",
                 R"({"input_i": "-inf", "input_tp": "-inf", "input_lra": "0.00",)"
                 R"( "input_thresh": "-70.00", "target_offset": "inf"})");
    EnvVar last("FAKE_FFMPEG_FINAL", R"({"input_i": "-inf"})");
    auto r = mux(-16.0f);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(calls()[1][15],
              "loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-99.00:measured_TP=-99.00:"
              "measured_LRA=0.00:measured_thresh=-70.00:offset=99.00:linear=true,aresample=48000");
    ASSERT_TRUE(r.value().loudness);
    EXPECT_TRUE(std::isinf(*r.value().loudness));
    EXPECT_EQ(json::write(json::Value::number(*r.value().loudness)), "null");
}

TEST_F(FakeMux, FailuresBeforeTheMoveLeaveTheVideo) {
    struct Case {
        const char* what;
        std::optional<std::string> first;
        bool mux_fails;
        std::string error;
    };
    const Case cases[] = {
        {"no JSON", std::string("nothing measured"), false, "loudnorm gave no measurement"},
        {"missing member",
         std::string(R"(x {"input_i": "-20", "input_lra": "1", )"
                     R"("input_thresh": "-30", "target_offset": "1"})"),
         false, "loudnorm gave no input_tp"},
        {"unreadable member", std::string(R"({"input_i": "loud", "input_tp": "-1"})"), false,
         "loudnorm gave no input_i"},
        {"mux fails", std::nullopt, true, "ffmpeg failed (exit status: 1): muxing went wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<EnvVar> first;
        if (c.first) first.emplace("FAKE_FFMPEG_FIRST", *c.first);
        std::optional<EnvVar> fail;
        if (c.mux_fails) fail.emplace("FAKE_FFMPEG_MUX_FAIL", "1");
        auto r = mux(-16.0f);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(read_text(video_), "silent video");
        EXPECT_FALSE(fs::exists(dir_.path / "talk.mux.mp4"));
    }
}

TEST_F(FakeMux, FailedFinalMeasurementOnlyWarns) {
    EnvVar last("FAKE_FFMPEG_FINAL", "no measurement here");
    auto r = mux(-16.0f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(read_text(video_), "muxed");  // the narrated video stays
    EXPECT_FALSE(r.value().loudness);
    EXPECT_EQ(r.value().warning,
              "the narrated video is written, but its loudness was not measured: loudnorm gave no "
              "measurement");
}

TEST_F(FakeMux, ProgramProblems) {
    auto missing = narrate::run_ffmpeg("/nonexistent/ffmpeg", {"-version"}, kLimit);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "could not start ffmpeg: No such file or directory");
    // Standard error that is not UTF-8 is read with replacement characters.
    auto bad = narrate::run_ffmpeg("sh", {"-c", "printf 'a\\377b\\n' >&2"}, kLimit);
    ASSERT_TRUE(bad.ok());
    EXPECT_EQ(bad.value(),
              "a\xEF\xBF\xBD"
              "b\n");
    auto failed =
        narrate::run_ffmpeg("sh", {"-c", "printf 'one\\ntwo  \\n\\n' >&2; exit 4"}, kLimit);
    EXPECT_EQ(failed.error(), "ffmpeg failed (exit status: 4): two");
}

// ---------------------------------------------------------------------------
// Real programs: ffmpeg, ffprobe, espeak-ng
// ---------------------------------------------------------------------------

std::string ffmpeg_program() {
    if (const char* e = std::getenv("VELNOR_FFMPEG"); e && fs::exists(e)) return e;
    return "ffmpeg";
}

// Runs a program and gives its standard output, or fails the test.
std::string run_output(const std::string& program, const std::vector<std::string>& args,
                       std::string* err = nullptr) {
    auto child = process::start(
        program, args, {process::Stream::Null, process::Stream::Pipe, process::Stream::Pipe});
    EXPECT_TRUE(child.ok()) << program << " is needed by this test";
    if (!child.ok()) return {};
    auto f = child.value().finish({}, process::Limit(120000));
    EXPECT_TRUE(f.ok() && process::succeeded(f.value().status))
        << program << ": " << (f.ok() ? f.value().err : f.error());
    if (err && f.ok()) *err = f.value().err;
    return f.ok() ? f.value().out : std::string();
}

// A silent H.264 video of generated frames, 4 s at 30 fps. (loudnorm needs
// 3 s of sound to measure a loudness range; a shorter track is normalised by
// its dynamic mode, which leaves it far below the target.)
void make_test_video(const fs::path& video) {
    run_output(ffmpeg_program(), {"-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                  "testsrc=size=160x120:rate=30", "-t", "4", "-c:v", "libx264",
                                  "-preset", "ultrafast", "-pix_fmt", "yuv420p", video.string()});
}

std::vector<std::string> stream_codecs(const fs::path& video) {
    std::string out = run_output("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name",
                                             "-of", "csv=p=0", video.string()});
    return split(out, '\n');
}

// Integrated loudness of the video's sound by ffmpeg's ebur128 filter.
double ebur128_loudness(const fs::path& video) {
    std::string err;
    run_output(ffmpeg_program(),
               {"-hide_banner", "-nostats", "-i", video.string(), "-vn", "-af", "ebur128", "-f",
                "null", "-"},
               &err);
    auto summary = err.rfind("Integrated loudness:");
    EXPECT_NE(summary, std::string::npos) << err;
    if (summary == std::string::npos) return -1000;
    auto at = err.find("I:", summary);
    return std::strtod(err.c_str() + at + 2, nullptr);
}

// Speaks the texts into a recording of 120 frames at 30 fps and muxes the
// track into a fresh 4 s test video; gives the loudness ffmpeg measured.
std::optional<double> narrate_test_video(const NarrationSettings& s, const fs::path& video,
                                         const std::vector<std::string>& texts) {
    make_test_video(video);
    FakeRecording rec(s);
    auto link = rec.link(30);
    bool warned = false;
    for (const auto& text : texts) {
        auto r = narrate::speak(s, warned, &link, text, std::nullopt, false);
        EXPECT_TRUE(r.ok()) << r.error();
    }
    auto track = narrate::join_narration(rec.narration.clips, 30, 120, video);
    EXPECT_TRUE(track.ok() && track.value());
    if (!track.ok() || !track.value()) return std::nullopt;
    auto mux =
        narrate::normalize_and_mux(ffmpeg_program(), video, *track.value(), s.loudness, kLimit);
    EXPECT_TRUE(mux.ok()) << mux.error();
    EXPECT_FALSE(mux.ok() && mux.value().warning);
    return mux.ok() ? mux.value().loudness : std::nullopt;
}

TEST_F(FakeSpeech, RealMuxGivesH264AndAac) {
    const fs::path video = dir_.path / "talk.mp4";
    auto loudness =
        narrate_test_video(settings({"--seconds", "0.6"}), video, {"First.", "Second."});
    EXPECT_EQ(stream_codecs(video), (std::vector<std::string>{"h264", "aac"}));
    ASSERT_TRUE(loudness);
    EXPECT_NEAR(*loudness, -16.0, 3.0);
    EXPECT_FALSE(fs::exists(narrate::mux_path(video)));

    // A silent track (no loud sample) still muxes.
    const fs::path quiet = dir_.path / "quiet.mp4";
    auto silent = narrate_test_video(settings({"--amp", "0"}), quiet, {"Nothing."});
    EXPECT_EQ(stream_codecs(quiet), (std::vector<std::string>{"h264", "aac"}));
    EXPECT_TRUE(silent && std::isinf(*silent));
}

TEST_F(NarrateTest, EspeakNarrationIsAudible) {
    auto settings = read(R"({"command": ["espeak-ng", "--stdin", "-w", "{wav}"],
                             "cache": "cache", "pronunciation": {"ODE": "O D E"}})",
                         dir_.path);
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings.value().voice_name, "espeak-ng");
    const fs::path video = dir_.path / "espeak.mp4";
    auto loudness = narrate_test_video(settings.value(), video, {"A first order ODE."});
    EXPECT_EQ(stream_codecs(video), (std::vector<std::string>{"h264", "aac"}));
    ASSERT_TRUE(loudness);
    EXPECT_GT(ebur128_loudness(video), -40.0);
}

}  // namespace VN_FILE_ID
}  // namespace
