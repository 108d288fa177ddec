// The program's entry: option reading, run-mode choice and script merging,
// exit statuses and messages, the headless re-run, renderer names, the event
// log and the crash log.
#include "app/main.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/data.h"
#include "pack_counts.h"
#include "platform/crash_signals.h"
#include "platform/data_folder.h"
#include "platform/event_log.h"
#include "platform/process.h"
#include "platform/renderer_names.h"
#include "platform/version.h"
#include "small_disk.h"
#include "special_files.h"

namespace {
namespace VN_FILE_ID {

namespace fs = std::filesystem;
using vmain::Args;

// mkdtemp replaces the six X's in place, so the template has to be a writable string, and on
// return tmpl holds the path that was made. The folder belongs to the caller, who removes it. On
// failure this throws; during the construction of g_data_home that ends the program before a test
// runs.
std::string make_temp_dir() {
    std::string tmpl = (fs::temp_directory_path() / "velnor-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

// Every data folder of this process lies in a fresh temporary XDG_DATA_HOME,
// set before any test asks for the folder.
struct DataHome {
    // Members are initialized before the constructor's body runs, so the folder exists by the time
    // its path goes into the environment.
    std::string dir = make_temp_dir();
    DataHome() { ::setenv("XDG_DATA_HOME", dir.c_str(), 1); }
    // The error_code form keeps a failed removal from throwing. This runs at program exit, where
    // an exception leaving a destructor would terminate the process.
    ~DataHome() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};
// At namespace scope the object is built before the test runner starts and destroyed when the
// process exits normally. Forked children inherit it as well, which is why they leave through
// _Exit: a normal exit in a child would run this destructor and delete the folder that the parent
// still uses.
const DataHome g_data_home;

// A file that cannot be opened reads as an empty string, the same as an empty file. Callers such
// as FakeXvfb::calls rely on this: a record that was never written gives no lines.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces what the file held. The stream is closed on return, so code that opens the file
// afterwards sees the whole text. The parent folder has to exist already.
void write_text(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sets (or, with none, removes) an environment variable for one scope.
class EnvVar {
  public:
    // The name is kept as a pointer, so it has to outlive the object; the callers pass literals. A
    // value of "" sets the variable to an empty text, which is a different state from nullopt,
    // which removes it. The headless tests depend on that difference for DISPLAY.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string, since the pointer from getenv may no longer be
        // valid once setenv has changed the variable.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Objects for the same variable may be nested: they are destroyed last first, so each puts
    // back what it found and the outermost one restores the value from before the test.
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Outcome {
    int status;
    std::string out, err;
};
// Runs the program's entry inside the test process with both output streams redirected. Googletest
// allows one capture per stream at a time, so this cannot be called while a test is capturing the
// same stream itself. The redirection works on the file descriptors, so what a child process
// prints is captured too.
Outcome run_main(const Args& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = vmain::main(args);
    Outcome r{status, "", ""};
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

fs::path log_path() { return data_folder::path() / "velnor.log"; }

// True when text matches pattern, where '#' stands for one decimal digit and
// '*' for any run of characters.
bool like(std::string_view text, std::string_view pattern) {
    // The end of the pattern matches just the end of the text, so a match covers the whole text
    // and not merely a beginning. A test that wants "contains" has to put '*' on both sides.
    if (pattern.empty()) return text.empty();
    // Tries each possible length of the run, from empty to the whole rest. For "ab" against "*b",
    // a run of length 0 leaves "ab", which fails at 'a', and a run of length 1 leaves "b", which
    // matches.
    if (pattern[0] == '*') {
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (like(text.substr(i), pattern.substr(1))) return true;
        return false;
    }
    if (text.empty()) return false;
    bool one = pattern[0] == '#' ? (text[0] >= '0' && text[0] <= '9') : text[0] == pattern[0];
    return one && like(text.substr(1), pattern.substr(1));
}
// The length of this pattern matters as well as its form: the crash report test cuts exactly this
// many characters, 23, out of the report to get its time stamp.
constexpr std::string_view kStamp = "####-##-## ##:##:## UTC";

// Line breaks are dropped. A text that ends in a line break gives no extra empty line, and an
// empty text gives no lines, so the size of the result is the number of lines written.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return out;
}

// ---------------------------------------------------------------------------
// Reading options and values
// ---------------------------------------------------------------------------

TEST(MainArgs, FlagsAndValues) {
    // The order of the arguments is the point here: "--headless" stands where the value of --out
    // belongs, and "--fps" comes last, with nothing after it.
    Args a{"--out", "--headless", "--only", "l1", "--only", "l2", "--fps"};
    EXPECT_TRUE(vmain::has_flag(a, "--headless"));
    // Flags are compared as whole arguments, so the beginning of a flag does not count as the
    // flag.
    EXPECT_FALSE(vmain::has_flag(a, "--head"));
    // A valued option takes whatever follows, even another option.
    EXPECT_EQ(vmain::option_value(a, "--out"), "--headless");
    // Last argument: absent.
    EXPECT_EQ(vmain::option_value(a, "--fps"), std::nullopt);
    // --only may be repeated and its values are gathered in the order given, unlike option_value,
    // which stops at the first occurrence.
    EXPECT_EQ(vmain::only_values(a), (std::vector<std::string>{"l1", "l2"}));
    // Only the first occurrence counts; "--only" as the last argument names nothing.
    Args b{"--open", "a/b", "--open", "c/d", "--only"};
    EXPECT_EQ(vmain::option_value(b, "--open"), "a/b");
    EXPECT_TRUE(vmain::only_values(b).empty());
    // Each --headless is taken out wherever it stands, and the order of the rest is kept. The
    // headless re-run hands this list to its child, which therefore does not start another re-run.
    EXPECT_EQ(vmain::args_without_headless({"--headless", "--do", "x", "--headless", "--plan"}),
              (Args{"--do", "x", "--plan"}));
}

TEST(MainArgs, SizeValues) {
    using P = std::pair<float, float>;
    struct Case {
        const char* in;
        std::optional<P> want;
    };
    // Both sides have to be positive, finite floats with nothing left over. "1e60" is refused
    // because it exceeds the largest float, about 3.4e38, and "800x600x3" because of the rest
    // after the second number. Blanks are accepted around either number. 7.25 is exact in binary,
    // so the results can be compared with ==.
    const Case cases[] = {
        {"800x600", P(800, 600)},         {"800X600", P(800, 600)}, {"800 x 600", P(800, 600)},
        {" 1.5e3x7.25 ", P(1500, 7.25f)}, {"800", std::nullopt},    {"axb", std::nullopt},
        {"800x600x3", std::nullopt},      {"x600", std::nullopt},   {"800x", std::nullopt},
        {"0x600", std::nullopt},          {"-5x600", std::nullopt}, {"1e60x600", std::nullopt},
        {"infx600", std::nullopt},        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vmain::parse_size(c.in), c.want);
    }
}

TEST(MainArgs, ScaleEnlargeFps) {
    struct ScaleCase {
        const char* in;
        std::optional<float> want;
    };
    // Both ends of the range belong to it: 0.5 and 4 are read, 0.49 and 4.01 are not. A leading
    // blank is refused here, although parse_size accepts one. NaN needs its own row because
    // comparisons with it are false, so a check for "too small or too large" alone would let it
    // through.
    const ScaleCase scales[] = {{"0.5", 0.5f},
                                {"4", 4.0f},
                                {"1.25", 1.25f},
                                {"4.01", std::nullopt},
                                {"0.49", std::nullopt},
                                {" 2", std::nullopt},
                                {"nan", std::nullopt},
                                {"", std::nullopt},
                                {"+2", 2.0f}};
    for (const ScaleCase& c : scales) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vmain::parse_scale(c.in), c.want);
    }
    struct EnlargeCase {
        const char* in;
        std::optional<std::uint64_t> want;
    };
    // 18446744073709551615 is 2^64 - 1, the largest value the result can hold. One more has to
    // give nothing instead of wrapping round to 0, which would be a valid figure number. One
    // leading plus sign is accepted, and trailing blanks are not.
    const EnlargeCase enlarges[] = {{"+3", 3u},
                                    {"3", 3u},
                                    {"0", 0u},
                                    {"-3", std::nullopt},
                                    {"+", std::nullopt},
                                    {"++3", std::nullopt},
                                    {"3 ", std::nullopt},
                                    {"18446744073709551615", 18446744073709551615u},
                                    {"18446744073709551616", std::nullopt}};
    for (const EnlargeCase& c : enlarges) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vmain::parse_enlarge(c.in), c.want);
    }
    struct FpsCase {
        const char* in;
        std::optional<std::uint32_t> want;
    };
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would become 1 and pass as a valid rate, so
    // this row shows that the range is checked before the number is narrowed.
    const FpsCase fpss[] = {{"1", 1u},
                            {"120", 120u},
                            {"+60", 60u},
                            {"0", std::nullopt},
                            {"121", std::nullopt},
                            {"sixty", std::nullopt},
                            {"4294967297", std::nullopt},
                            {"-1", std::nullopt}};
    for (const FpsCase& c : fpss) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(vmain::parse_fps(c.in), c.want);
    }
}

// ---------------------------------------------------------------------------
// Run-mode choice
// ---------------------------------------------------------------------------

using vmain::RecordSettings;
using vmain::RunMode;

// With run true the sentence is carried out; with false it is just planned, which is what --plan
// on the command line turns into. Steps compare by value, so the tables below can hold the
// expected steps directly.
step::Step DoStep(std::string sentence, bool run) {
    return step::make(step::kind::Do{std::move(sentence), run});
}
step::Step ScreenshotStep(std::string file) {
    return step::make(step::kind::Screenshot{std::move(file), std::nullopt});
}

// Where several options name a run mode, --control comes before --do and --do before --screenshot,
// whatever their order on the command line. --headless and --plan choose no mode by themselves.
// The fields of a row that its mode does not use are left empty and are not compared.
TEST(MainRunMode, ChoiceAndSteps) {
    enum class K { Interactive, Control, Script };
    struct Case {
        const char* what;
        Args args;
        K kind;
        std::string out;                       // Control and Script runs
        std::vector<step::Step> steps;         // Script runs
        std::optional<RecordSettings> record;  // Script runs
    };
    // The recording that --record gives with nothing else said: 30 frames a second, then 1.2 and
    // true, and no separate frames. The rows with an unreadable --fps expect this same value,
    // because a bad rate falls back to 30 and does not drop the recording.
    const RecordSettings v30{"v.mp4", 30, 1.2f, true, false};
    const Case cases[] = {
        {"nothing drives the window", {}, K::Interactive, "", {}, {}},
        {"headless alone is ignored", {"--headless", "--plan"}, K::Interactive, "", {}, {}},
        {"control", {"--control", "--out", "o"}, K::Control, "o", {}, {}},
        {"--out as the last argument keeps the default",
         {"--control", "--out"},
         K::Control,
         ".",
         {},
         {}},
        {"control beats do", {"--do", "s", "--control"}, K::Control, ".", {}, {}},
        {"do with screenshot and recording",
         {"--do", "open it", "--screenshot", "a.png", "--record", "v.mp4", "--out", "o"},
         K::Script,
         "o",
         {DoStep("open it", true), ScreenshotStep("a.png")},
         v30},
        {"plan drops screenshot and recording",
         {"--do", "open it", "--plan", "--screenshot", "a.png", "--record", "v.mp4"},
         K::Script,
         ".",
         {DoStep("open it", false)},
         std::nullopt},
        {"fps 0, 121 and words record at 30",
         {"--do", "s", "--record", "v.mp4", "--fps", "0"},
         K::Script,
         ".",
         {DoStep("s", true)},
         v30},
        {"fps 121",
         {"--do", "s", "--record", "v.mp4", "--fps", "121"},
         K::Script,
         ".",
         {DoStep("s", true)},
         v30},
        {"fps word",
         {"--do", "s", "--record", "v.mp4", "--fps", "ten"},
         K::Script,
         ".",
         {DoStep("s", true)},
         v30},
        {"fps and frames read",
         {"--do", "s", "--record", "v.mp4", "--fps", "+24", "--frames"},
         K::Script,
         ".",
         {DoStep("s", true)},
         RecordSettings{"v.mp4", 24, 1.2f, true, true}},
        {"fps without record changes nothing",
         {"--do", "s", "--fps", "24"},
         K::Script,
         ".",
         {DoStep("s", true)},
         std::nullopt},
        {"screenshot into --out",
         {"--screenshot", "a.png", "--out", "o"},
         K::Script,
         "o",
         {ScreenshotStep("a.png")},
         std::nullopt},
        {"screenshot without --out",
         {"--screenshot", "a.png"},
         K::Script,
         ".",
         {ScreenshotStep("a.png")},
         std::nullopt},
        {"do beats screenshot",
         {"--screenshot", "a.png", "--do", "s", "--plan"},
         K::Script,
         ".",
         {DoStep("s", false)},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = vmain::run_options_from_args(c.args);
        // An ASSERT leaves the whole test function, so a row that fails here also keeps the rows
        // after it from running. It has to come before value(), which needs a successful result.
        ASSERT_TRUE(r.ok());
        const RunMode& m = r.value().run;
        switch (c.kind) {
        case K::Interactive:
            EXPECT_TRUE(std::holds_alternative<RunMode::Interactive>(m.mode));
            break;
        case K::Control: {
            // get_if gives a null pointer when the run has another mode, and the ASSERT below
            // stops the test before that pointer is used.
            auto* ctl = std::get_if<RunMode::Control>(&m.mode);
            ASSERT_NE(ctl, nullptr);
            EXPECT_EQ(ctl->out, c.out);
            break;
        }
        case K::Script: {
            auto* s = std::get_if<RunMode::Script>(&m.mode);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->out, c.out);
            EXPECT_EQ(s->script.steps, c.steps);
            EXPECT_EQ(s->script.record, c.record);
            // Runs built from the command line carry nothing else, and their
            // narration is silent for a stated reason.
            EXPECT_EQ(s->script.narration, narrate::not_configured());
            EXPECT_EQ(s->script.narration.silent_reason,
                      "narration is not configured for this run");
            EXPECT_FALSE(s->script.narration.command);
            // One test covers five optional settings: the expression is true as soon as one of
            // them holds a value. A setting added to Script that the command line should leave
            // alone needs adding here.
            EXPECT_FALSE(s->script.theme || s->script.renderer || s->script.size ||
                         s->script.scale || s->script.narration_raw);
            break;
        }
        }
    }
}

TEST(MainRunMode, WindowOptions) {
    // The renderer is passed on as typed, blanks and capitals included, whereas size, scale and
    // enlarge arrive here already turned into numbers.
    auto r = vmain::run_options_from_args(
        {"--open", "differential_equations/doubling_time", "--ask", "how long", "--theme", "light",
         "--renderer", " VK ", "--size", "800 x 600", "--scale", "4", "--enlarge", "+3"});
    ASSERT_TRUE(r.ok());
    const vmain::RunOptions& o = r.value();
    EXPECT_EQ(o.open, "differential_equations/doubling_time");
    EXPECT_EQ(o.ask, "how long");
    EXPECT_EQ(o.theme, "light");
    EXPECT_EQ(o.renderer, " VK ");  // read by the window start
    EXPECT_EQ(o.size, std::pair(800.0f, 600.0f));
    EXPECT_EQ(o.scale, 4.0f);
    EXPECT_EQ(o.enlarge, 3u);

    // Values that do not read are dropped without a message.
    testing::internal::CaptureStderr();
    // run_options_from_args itself stays silent. The messages for these values come from
    // command_line_warnings, which WarningsForWhatIsNotRead covers.
    auto d = vmain::run_options_from_args({"--size", "800", "--scale", "4.01", "--enlarge", "-3"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(d.ok());
    EXPECT_FALSE(d.value().size || d.value().scale || d.value().enlarge);
}

// Changes the copy in two ways, by adding a step and by writing through narration_raw, and then
// looks at the first object. If the two shared the value behind narration_raw, the second change
// would show up in both.
TEST(MainRunMode, CopiesAreDeep) {
    vmain::RunOptions a;
    vmain::Script s;
    s.steps.push_back(DoStep("open it", true));
    s.narration_raw = json::Value::string("raw");
    a.run = RunMode{RunMode::Script{s, "o"}};
    vmain::RunOptions b = a;
    auto& bs = std::get<RunMode::Script>(b.run.mode).script;
    bs.steps.push_back(ScreenshotStep("x.png"));
    *bs.narration_raw = json::Value::string("changed");
    const auto& as = std::get<RunMode::Script>(a.run.mode).script;
    EXPECT_EQ(as.steps.size(), 1u);
    EXPECT_EQ(as.narration_raw->as_string(), "raw");
}

// With --record the command line supplies the file; the rate comes from --fps if that option is
// present at all, and otherwise from the script. Separate frames are kept if either side asks for
// them. Without --record the script's recording is used untouched, and --fps and --frames have no
// effect on it.
TEST(MainScriptRun, RecordingMerge) {
    // The values 24, 2.0 and false differ from the command line's defaults of 30, 1.2 and true, so
    // a failing row shows which side a field was taken from.
    const RecordSettings mine{"script.mp4", 24, 2.0f, false, false};
    const RecordSettings mine_frames{"script.mp4", 24, 2.0f, false, true};
    struct Case {
        const char* what;
        std::optional<RecordSettings> script;
        Args args;
        std::optional<RecordSettings> want;
    };
    const Case cases[] = {
        {"file from the command line, the rest from the script",
         mine,
         {"--record", "c.mp4"},
         RecordSettings{"c.mp4", 24, 2.0f, false, false}},
        {"--fps present replaces the script's",
         mine,
         {"--record", "c.mp4", "--fps", "60"},
         RecordSettings{"c.mp4", 60, 2.0f, false, false}},
        {"--fps present but unreadable gives 30",
         mine,
         {"--record", "c.mp4", "--fps", "0"},
         RecordSettings{"c.mp4", 30, 2.0f, false, false}},
        {"--fps present without a value gives 30",
         mine,
         {"--record", "c.mp4", "--fps"},
         RecordSettings{"c.mp4", 30, 2.0f, false, false}},
        {"frames from the command line",
         mine,
         {"--record", "c.mp4", "--frames"},
         RecordSettings{"c.mp4", 24, 2.0f, false, true}},
        {"frames from the script",
         mine_frames,
         {"--record", "c.mp4"},
         RecordSettings{"c.mp4", 24, 2.0f, false, true}},
        {"no script record: the command line's",
         std::nullopt,
         {"--record", "c.mp4", "--fps", "12"},
         RecordSettings{"c.mp4", 12, 1.2f, true, false}},
        {"without --record the script's stands", mine, {"--fps", "60", "--frames"}, mine},
        {"neither", std::nullopt, {"--fps", "60"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vmain::merge_record_settings(c.script, c.args), c.want);
    }
}

// A setting on the command line beats the script's, but just when it can be read: "wide" and
// "4.01" leave the script's size and scale in force. The result goes into the options, and the
// script itself is not changed.
TEST(MainScriptRun, CommandLineBeforeScript) {
    vmain::Script base;
    base.size = std::pair(1000.0f, 700.0f);
    base.scale = 1.5f;
    base.theme.emplace("dark");
    base.renderer.emplace("gl");
    struct Case {
        const char* what;
        Args args;
        std::optional<std::pair<float, float>> size;
        std::optional<float> scale;
        std::optional<std::string> theme, renderer;
    };
    const Case cases[] = {
        {"script values", {}, std::pair(1000.0f, 700.0f), 1.5f, "dark", "gl"},
        {"command line values",
         {"--size", "800x600", "--scale", "0.5", "--theme", "light", "--renderer", "vulkan"},
         std::pair(800.0f, 600.0f),
         0.5f,
         "light",
         "vulkan"},
        {"unreadable command-line values fall back",
         {"--size", "wide", "--scale", "4.01"},
         std::pair(1000.0f, 700.0f),
         1.5f,
         "dark",
         "gl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row works on its own copy, so a change that one row made to the script could not
        // alter what the next one starts from.
        vmain::Script s = base;
        // The options start out empty: apply_script_settings reads the command line values from
        // the arguments it is given, not from fields filled in beforehand.
        vmain::RunOptions o;
        vmain::apply_script_settings(s, c.args, o);
        EXPECT_EQ(o.size, c.size);
        EXPECT_EQ(o.scale, c.scale);
        EXPECT_EQ(o.theme, c.theme);
        EXPECT_EQ(o.renderer, c.renderer);
        // The script keeps its own copies.
        EXPECT_EQ(s.theme, "dark");
        EXPECT_EQ(s.size, base.size);
    }
}

// Follows a loaded script into a complete run: the recording is merged, the window's settings are
// chosen, and the narration gets a cache folder. The steps pass through unchanged.
TEST(MainScriptRun, LoadedScriptBecomesTheRun) {
    vmain::Script s;
    s.steps = {DoStep("open it", true), ScreenshotStep("a.png")};
    s.record = RecordSettings{"script.mp4", 24, 2.0f, false, false};
    s.theme = "dark";
    struct Case {
        const char* what;
        std::optional<std::string> cache_named;
        Args args;
        std::string out;
        std::string cache;
    };
    // Without a named cache the folder is the output folder followed by "/tts-cache", so "o" gives
    // "o/tts-cache" and the default "." gives "./tts-cache". A named cache is taken as it is and
    // does not move with --out.
    const Case cases[] = {
        {"no cache named: the output folder's", {}, {"--out", "o"}, "o", "o/tts-cache"},
        {"default output folder", {}, {}, ".", "./tts-cache"},
        {"a named cache stays", {std::string("/c")}, {"--out", "o"}, "o", "/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Args args = c.args;
        // These arguments are added to each row, so that the recording and the theme have a
        // command line value to compete with the script's, whatever the row says about folders.
        args.insert(args.end(), {"--record", "c.mp4", "--theme", "light"});
        vmain::NarrationSettings narration;
        narration.cache = c.cache_named;
        vmain::RunOptions o = vmain::script_run_options(s, narration, args, c.out);
        auto* run = std::get_if<RunMode::Script>(&o.run.mode);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->out, c.out);
        EXPECT_EQ(run->script.narration.cache, c.cache);
        EXPECT_EQ(run->script.steps, s.steps);
        EXPECT_EQ(run->script.record, (RecordSettings{"c.mp4", 24, 2.0f, false, false}));
        EXPECT_EQ(o.theme, "light");
        // The run's copy of the script still says "dark" while the window's options say "light":
        // the choice is recorded in the options alone.
        EXPECT_EQ(run->script.theme, "dark");
    }
}

TEST(MainScriptRun, UnreadableOrUnacceptedScriptEndsWithStatus2) {
    const std::string dir = make_temp_dir();
    const std::string tour = dir + "/tour.json";
    // "compute" is an accepted action and "fly away" is not, so the message names step 2, counting
    // steps from 1.
    write_text(tour, R"({"steps": ["compute", "fly away"]})");
    struct Case {
        Args args;
        std::string err;
    };
    // Two of the rows also ask for a mode of their own with --control or --do; a script that
    // cannot be used ends the run before either matters. The second row names a folder: on Linux
    // it can be opened for reading, and the failure comes with the read, hence "Is a directory".
    const Case cases[] = {
        {{"--script", dir + "/missing.json", "--control"},
         "could not read the script " + dir + "/missing.json: No such file or directory\n"},
        {{"--script", dir}, "could not read the script " + dir + ": Is a directory\n"},
        {{"--script", tour, "--do", "x"},
         tour + ": step 2: unknown action \"fly away\" (docs/DESKTOP_AUTOMATION.md lists them)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Outcome r = run_main(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The entry: texts and statuses
// ---------------------------------------------------------------------------

TEST(MainText, VersionAndUsage) {
    // The whole line is compared, so a new version number has to be entered here and in the
    // self-test, window log and crash log expectations.
    EXPECT_EQ(vmain::version_line(),
              "VELNOR Differential Equations 1.5.0 (model differential_equations)\n");
    EXPECT_EQ(vmain::app_id(), "velnor-differential-equations");
    const std::string u = vmain::usage_text();
    // rfind with position 0 can match at the very beginning alone, which makes this a "starts
    // with" test that returns 0 on success.
    EXPECT_EQ(u.rfind("usage: velnor-differential-equations [--open <model>/<capability>] "
                      "[--theme dark|light] [--ask \"question\"] [--size WxH] "
                      "[--renderer dx12|vulkan|gl|opengl] [--scale 0.5..4] "
                      "[--screenshot file.png [--enlarge N]]\n",
                      0),
              0u);
    EXPECT_NE(u.find("\n       velnor-differential-equations --selftest | --version\n"),
              std::string::npos);
    // Fixes the number of lines in the usage text; a line added to it means raising this count.
    EXPECT_EQ(std::count(u.begin(), u.end(), '\n'), 6);
}

// No display of any kind for one scope: no X11, no Wayland, no SDL driver
// asked for, and an empty runtime folder.
struct NoDisplay {
    // Declared first because members are initialized in order and runtime_dir below needs the
    // finished path. The empty folder matters even with WAYLAND_DISPLAY removed: a Wayland client
    // then looks for the default socket name in the runtime folder, and finds none here.
    std::string runtime = make_temp_dir();
    EnvVar display{"DISPLAY", std::nullopt};
    EnvVar wayland{"WAYLAND_DISPLAY", std::nullopt};
    EnvVar driver{"SDL_VIDEODRIVER", std::nullopt};
    EnvVar runtime_dir{"XDG_RUNTIME_DIR", runtime};
    // The body of a destructor runs before the members are destroyed, so the folder goes first and
    // the four variables are put back afterwards, in the reverse of their order.
    ~NoDisplay() { fs::remove_all(runtime); }
};
constexpr std::string_view kNoDisplay =
    "no display to open the window on (neither X11 nor Wayland)";

TEST(MainEntry, StatusesAndMessages) {
    NoDisplay no_display;
    const std::string version = vmain::version_line();
    const std::string usage = vmain::usage_text();
    const std::string no_window =
        "VELNOR could not open its window: " + std::string(kNoDisplay) + "\n";
    struct Case {
        Args args;
        int status;
        std::string out, err;
    };
    // The rows also fix which option wins: version before help, and help before the self-test.
    // Status 2 stands for input that could not be used, and status 1 for a window that did not
    // open, which is where the last two rows arrive after passing the earlier checks.
    const Case cases[] = {
        {{"-V"}, 0, version, ""},
        {{"--help", "--version"}, 0, version, ""},  // version wins wherever it stands
        {{"-h", "--selftest"}, 0, usage, ""},
        {{"--course", "no-such-course.json", "--only", "a", "--only", "b"},
         2,
         "",
         "could not read the course no-such-course.json: No such file or directory\n"},
        {{}, 1, "", no_window},
        {{"--control", "--theme", "dark"}, 1, "", no_window},
    };
    for (const Case& c : cases) {
        // The row without arguments has no first element to name, so it needs a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        Outcome r = run_main(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// The self-test runs before any other mode and ends with its verdict's status.
// Mend: what the command line holds that the run drops is said, one line
// each, on standard error; the run goes on.
TEST(MainArgs, WarningsForWhatIsNotRead) {
    struct Case {
        Args args;
        std::vector<std::string> warnings;
    };
    // Warnings come in the order of the arguments they concern. The first row is there for what
    // must stay quiet: --only may be given twice, whereas a second --size is reported. The values
    // here are what the parse tests above refuse, seen from the user's side.
    const Case kCases[] = {
        {{"--control", "--out", "x", "--size", "800x600", "--only", "a", "--only", "b"}, {}},
        {{"--size", "0x0"},
         {"--size 0x0: not a window size (write WIDTHxHEIGHT, e.g. 1320x860); it is not used"}},
        {{"--scale", "-1"}, {"--scale -1: the scale is a number from 0.5 to 4; it is not used"}},
        {{"--fps", "0"}, {"--fps 0: frames a second are a whole number from 1 to 120; 30 is used"}},
        {{"--enlarge", "-3"},
         {"--enlarge -3: a figure is named by its place counted from 0 (0 is the first figure); "
          "it is not used"}},
        // Mend: the message counted figures from 1 while the option counts from 0.
        {{"--enlarge", "0"}, {}},
        {{"--theme", "blue"}, {"--theme blue: use dark or light; the desktop's theme is used"}},
        {{"--renderer", "metal"},
         {"--renderer metal: not a renderer (dx12, vulkan, gl or opengl); the usual order is "
          "used"}},
        {{"--frobnicate", "stray"},
         {"--frobnicate: not an option of this program; it is ignored",
          "stray: not an option of this program; it is ignored"}},
        {{"--control", "--out"}, {"--out needs a value after it; it is ignored"}},
        {{"--size", "800x600", "--size", "1x1"},
         {"--size 1x1: --size was given before; the first value is used"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(vmain::command_line_warnings(c.args), c.warnings);
    }
    // The run prints them and goes on (here to a window that cannot open).
    NoDisplay no_display;
    // A warning does not change the status. The 1 comes from the window that cannot open, and the
    // order of the two lines shows that the warning is printed before the window is tried.
    Outcome r = run_main({"--control", "--scale", "9"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "--scale 9: the scale is a number from 0.5 to 4; it is not used\n"
              "VELNOR could not open its window: " +
                  std::string(kNoDisplay) + "\n");
}

// A recording that no video could hold is refused before the window opens.
TEST(MainEntry, RecordingNamesAreCheckedFirst) {
    NoDisplay no_display;
    // Four ways to miss a video name: no extension, the extension of a picture, a folder with no
    // file name, and a video extension that is not on the list. All four have to be found from the
    // name alone, before a window is tried.
    for (const char* name : {"clip", "shot.png", "out/", "x.webm"}) {
        SCOPED_TRACE(name);
        Outcome r = run_main({"--do", "open it", "--record", name});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "--record " + std::string(name) + ": \"" + name +
                             "\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording is "
                             "H.264 video)\n");
    }
    // A plan records nothing: its name is not looked at.
    EXPECT_NE(run_main({"--do", "open it", "--plan", "--record", "clip"}).status, 2);
}

// A driven run told to open what the model does not have ends before its
// window opens, naming the closest keys; a window a person uses opens.
TEST(MainEntry, DrivenRunWithAnUnknownOpenEndsWithStatus2) {
    NoDisplay no_display;
    struct Case {
        Args args;
        int status;
        std::string err;
    };
    // The key is misspelt by one letter, "eqation". The expected text stops after the first
    // suggestion because more keys follow it, and so the message is compared by its beginning.
    const std::string heat =
        "--open differential_equations/heat_eqation_series: no capability "
        "\"heat_eqation_series\" in Differential Equations; the closest keys are "
        "heat_equation_series, ";
    // The last row has the same misspelt key as the first two but nothing that drives the window,
    // so it gets as far as the window and ends with 1. A model without a capability is accepted by
    // --open.
    const Case cases[] = {
        {{"--control", "--open", "differential_equations/heat_eqation_series"}, 2, heat},
        {{"--do", "compute", "--open", "differential_equations/heat_eqation_series"}, 2, heat},
        {{"--screenshot", "a.png", "--open", "circuits/ohms_law"},
         2,
         "--open circuits/ohms_law: no model \"circuits\" in this app (it has "
         "differential_equations)\n"},
        // Known keys and the model alone go on to the window (none here).
        {{"--control", "--open", "differential_equations/heat_equation_series"}, 1, ""},
        {{"--control", "--open", "differential_equations"}, 1, ""},
        {{"--open", "differential_equations/heat_eqation_series"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The log is removed before each run, so a line found in it afterwards was written by this
        // run and not by the row before.
        fs::remove(log_path());
        Outcome r = run_main(c.args);
        EXPECT_EQ(r.status, c.status);
        // These rows fail at the window, and that message is checked elsewhere. What counts here
        // is that nothing about --open was said.
        if (c.status != 2) {
            EXPECT_EQ(r.err.find("--open"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        // The same line in the log.
        EXPECT_NE(read_text(log_path()).find(r.err.substr(0, r.err.size() - 1)), std::string::npos);
    }
}

TEST(MainEntry, ASizeBelowTheSmallestWindowIsTold) {
    // Each side is raised to its minimum separately: 640x400 becomes 640x480, while 300.5x900
    // becomes 640x900 and keeps its height. Whole numbers are printed without a decimal point.
    EXPECT_EQ(vmain::smallest_window_note(640, 400, 640, 480),
              "the smallest window is 640x480: a window of 640x400 opens at 640x480");
    EXPECT_EQ(vmain::smallest_window_note(300.5f, 900, 640, 480),
              "the smallest window is 640x480: a window of 300.5x900 opens at 640x900");
    // A size equal to the minimum gives no note, so the comparison has to be strict.
    EXPECT_FALSE(vmain::smallest_window_note(640, 480, 640, 480));
    EXPECT_FALSE(vmain::smallest_window_note(1320, 860, 640, 480));
    // Told on standard error and in the log by the window's start.
    NoDisplay no_display;
    fs::remove(log_path());
    // Just the beginning of standard error is compared, because the failure to open the window is
    // reported after the note.
    Outcome r = run_main({"--size", "640x400", "--renderer", "opengl"});
    EXPECT_TRUE(
        r.err.starts_with("the smallest window is 640x480: a window of 640x400 opens at 640x480\n"))
        << r.err;
    EXPECT_NE(read_text(log_path()).find(" the smallest window is 640x480: a window of 640x400"),
              std::string::npos);
}

TEST(MainEntry, SelftestRunsAndItsStatusFollowsTheVerdict) {
    // The course file is named but not read: the self-test goes first, and standard error stays
    // empty.
    Outcome r = run_main({"--selftest", "--course", "c.json"});
    EXPECT_EQ(r.out.rfind("VELNOR Differential Equations 1.5.0 self-test: 1 models\n", 0), 0u)
        << r.out;
    // The number of capabilities comes from pack_counts, so the expected summary follows the pack
    // when capabilities are added.
    std::size_t summary = r.out.rfind(
        "SUMMARY models=1 capabilities=" + std::to_string(pack_counts::capabilities()) + " ");
    ASSERT_NE(summary, std::string::npos) << r.out;
    // The length is tested first because size() is unsigned: with fewer than 5 characters the
    // subtraction would wrap round to a huge position.
    bool pass = r.out.size() >= 5 && r.out.compare(r.out.size() - 5, 5, "PASS\n") == 0;
    // The test accepts either verdict and checks that the status agrees with it, so a failing
    // self-test is not reported here a second time.
    EXPECT_EQ(r.status, pass ? 0 : 1);
    EXPECT_EQ(r.err, "");
}

// Every renderer is tried and logged before the window gives up.
TEST(MainEntry, WindowFailureIsLogged) {
    NoDisplay no_display;
    // The log is compared line by line below, count included, so lines left by earlier tests have
    // to go first.
    fs::remove(log_path());
    Outcome r = run_main({"--open", "differential_equations", "--renderer", "opengl"});
    EXPECT_EQ(r.status, 1);
    auto lines = lines_of(read_text(log_path()));
    // Declares two strings: the pattern for the start of each line, with this process's number in
    // brackets, and the reason, copied so that it can be joined to text with +.
    const std::string stamp = std::string(kStamp) + " [" + std::to_string(::getpid()) + "]",
                      why(kNoDisplay);
    // A request for opengl puts it in front of the usual order, giving opengl, vulkan, gl; this is
    // the list {3, 1, 2} of the trial order test. The commit and the build id change with each
    // build and are matched by '*'.
    const std::vector<std::string> want = {
        stamp + " build 1.5.0: commit *, build id *",
        stamp + " start VELNOR Differential Equations 1.5.0; renderers to try: opengl, vulkan, gl",
        stamp + " renderer opengl did not start: " + why,
        stamp + " renderer vulkan did not start: " + why,
        stamp + " renderer gl did not start: " + why,
        stamp + " the window could not open: " + why,
    };
    // The sizes have to agree before the loop uses one index for both lists.
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(like(lines[i], want[i])) << lines[i];
}

// ---------------------------------------------------------------------------
// Headless re-run
// ---------------------------------------------------------------------------

// A folder with an "xvfb-run" that records each call and its arguments, one
// per line, and then does what `tail` says.
struct FakeXvfb {
    std::string dir = make_temp_dir();
    // Uses dir, so it has to stay declared after it.
    std::string record = dir + "/calls.txt";
    explicit FakeXvfb(const std::string& tail) {
        // ">>" adds to the record, so a second start would show as a second CALL instead of
        // replacing the first. "$@" in quotes keeps an argument with blanks, such as "open the
        // BJT", together on one line. The record's path stands in single quotes and must not
        // contain one.
        std::string script = "#!/bin/sh\necho CALL >> '" + record + "'\n" +
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                             "'; done\n" + tail + "\n";
        // The file is written without the execute permission, so the chmod after it is needed
        // before the fake can be started through PATH.
        write_text(dir + "/xvfb-run", script);
        ::chmod((dir + "/xvfb-run").c_str(), 0755);
    }
    ~FakeXvfb() { fs::remove_all(dir); }
    // A fake that was not started has no record, which reads as no lines.
    std::vector<std::string> calls() { return lines_of(read_text(record)); }
};

// The re-run starts the executable it is itself running as. Under test that is the test program,
// so its path is what the recorded command has to contain.
std::string self_exe() { return fs::read_symlink("/proc/self/exe").string(); }

TEST(MainHeadless, ReRunsOnceUnderXvfbWithoutHeadless) {
    // The fake ends with 7, a status the program does not give by itself in these tests, so a 7
    // must have come from the child. It records the command without starting it.
    FakeXvfb fake("exit 7");
    // The fake's folder goes in front of the old PATH, so it is found before an installed
    // xvfb-run.
    EnvVar path("PATH", fake.dir + ":" + std::getenv("PATH"));
    EnvVar display("DISPLAY", std::nullopt);
    EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
    Outcome r = run_main({"--headless", "--do", "open the BJT", "--headless", "--plan"});
    EXPECT_EQ(r.status, 7);  // the child's status
    // The list shows the whole command: -a lets xvfb-run choose a free display number, and -s
    // hands the next argument to the X server as its options. Both --headless arguments are gone
    // and the rest kept its order.
    EXPECT_EQ(fake.calls(),
              (std::vector<std::string>{"CALL", "-a", "-s", "-screen 0 3840x2160x24 -nolisten tcp",
                                        self_exe(), "--do", "open the BJT", "--plan"}));
}

TEST(MainHeadless, ProgramReRunsItselfExactlyOnce) {
    // The velnor program is built beside this test; an xvfb-run that really
    // starts what it is given shows that the re-run does not start another.
    const fs::path velnor = fs::path(self_exe()).parent_path() / "velnor";
    if (!fs::exists(velnor)) GTEST_SKIP() << "velnor is not built";
    // "shift 3" drops -a, -s and the server options, which leaves the program and its own
    // arguments for exec.
    FakeXvfb fake("shift 3\nexec \"$@\"");
    EnvVar path("PATH", fake.dir + ":" + std::getenv("PATH"));
    EnvVar display("DISPLAY", std::nullopt);
    EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
    // Clears the display variables a second time and adds the empty runtime folder, which the
    // child needs too so that no Wayland socket is found under the default name.
    NoDisplay no_display;
    const std::string cmd = "'" + velnor.string() + "' --headless --do 'open it' >/dev/null 2>&1";
    int st = std::system(cmd.c_str());
    // system returns a wait status, not an exit status; WEXITSTATUS has a meaning just when the
    // shell ended by itself.
    ASSERT_TRUE(WIFEXITED(st));
    // The re-run opens no window here and ends with 1, which reaches the caller.
    EXPECT_EQ(WEXITSTATUS(st), 1);
    auto calls = fake.calls();
    // The child finds no display either, but its arguments no longer contain --headless, so it
    // fails at the window and starts no further xvfb-run.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CALL"), 1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"CALL", "-a", "-s", "-screen 0 3840x2160x24 -nolisten tcp",
                                        velnor.string(), "--do", "open it"}));
}

TEST(MainHeadless, DrivenRunsOnlyAndOnlyWithoutDisplay) {
    FakeXvfb fake("exit 7");
    EnvVar path("PATH", fake.dir + ":" + std::getenv("PATH"));
    struct Case {
        const char* what;
        std::optional<std::string> display, wayland;
        Args args;
        int status;
        bool reran;
    };
    // The status tells where a row ended: 7 is the fake's, and 1 is the window failing in this
    // process. A display variable that is set, even to nothing or to a display that does not
    // answer, prevents the re-run. In the script row the re-run comes before t.json is read, since
    // an unreadable script would give 2.
    const Case cases[] = {
        {"empty DISPLAY counts as a display",
         "",
         std::nullopt,
         {"--headless", "--control"},
         1,
         false},
        {"Wayland display", std::nullopt, "wayland-0", {"--headless", "--control"}, 1, false},
        {"not a driven run", std::nullopt, std::nullopt, {"--headless", "--open", "x"}, 1, false},
        {"control run", std::nullopt, std::nullopt, {"--control", "--headless"}, 7, true},
        {"screenshot run",
         std::nullopt,
         std::nullopt,
         {"--headless", "--screenshot", "a.png"},
         7,
         true},
        {"script run", std::nullopt, std::nullopt, {"--script", "t.json", "--headless"}, 7, true},
        {"no --headless", std::nullopt, std::nullopt, {"--do", "x"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The presence of the record is what shows a re-run, so it has to be gone before each row.
        // Removing a file that is not there is no error.
        fs::remove(fake.record);
        EnvVar display("DISPLAY", c.display);
        EnvVar wayland("WAYLAND_DISPLAY", c.wayland);
        Outcome r = run_main(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(fs::exists(fake.record), c.reran);
    }
}

TEST(MainHeadless, SignalAndMissingXvfb) {
    EnvVar display("DISPLAY", std::nullopt);
    EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
    {
        // The shell kills itself, so the child ends by a signal and has no exit status to pass on;
        // the caller gets 1.
        FakeXvfb fake("kill -9 $$");
        // PATH can be the fake's folder alone: the script names /bin/sh in full and otherwise uses
        // echo, printf and kill, which the usual shells have built in.
        EnvVar path("PATH", fake.dir);
        EXPECT_EQ(vmain::rerun_under_xvfb({"--do", "x"}), 1);
        EXPECT_EQ(fake.calls().size(), 7u);  // CALL, four of its own, "--do", "x"
    }
    // With just an empty folder on PATH, not even an installed xvfb-run can be found, so the
    // message is the same on each machine.
    const std::string empty = make_temp_dir();
    EnvVar path("PATH", empty);
    Outcome r = run_main({"--headless", "--do", "x"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "--headless needs xvfb-run (package xvfb) when there is no display: No such file or "
              "directory\n");
    fs::remove_all(empty);
}

// Mend: the X server that xvfb-run started was still there after the
// program had ended. The program waits for every process of the re-run's
// group, the server too, before it gives the run's status.
TEST(MainHeadless, NoProcessOfTheReRunOutlivesIt) {
    EnvVar display("DISPLAY", std::nullopt);
    EnvVar wayland("WAYLAND_DISPLAY", std::nullopt);
    // The stand-in X server outlives the stand-in xvfb-run, as the real one
    // may while it ends.
    FakeXvfb fake("sleep 30 &\necho $! > \"$(dirname \"$0\")/server.pid\"\nexit 3");
    // The script writes this file next to itself, using dirname on its own path, to let the test
    // know which process to look for.
    const std::string server_file = fake.dir + "/server.pid";
    // The old PATH is needed behind the fake's folder here, since the script calls sleep and
    // dirname.
    EnvVar path("PATH", fake.dir + ":" + std::getenv("PATH"));
    // The status is that of the fake itself, 3, although the re-run goes on waiting until the
    // sleeping process has gone.
    EXPECT_EQ(vmain::rerun_under_xvfb({"--do", "x"}), 3);
    const pid_t server = static_cast<pid_t>(std::stol(read_text(server_file)));
    // Signal 0 sends nothing and just asks whether the process exists. One that has ended but has
    // not been waited for still counts as existing, so this fails unless it was reaped.
    EXPECT_NE(::kill(server, 0), 0);  // not even a zombie is left
    // ESRCH says that there is no such process. Another error, such as EPERM, would mean that one
    // is still there.
    EXPECT_EQ(errno, ESRCH);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A group's processes that outlive its leader are reaped as they end, and
// killed past the limit.
TEST(MainHeadless, AGroupIsWaitedForToItsLastProcess) {
    // Processes whose parent has ended are handed to this process instead of the system's first
    // one, which is what makes it possible to wait for them. The setting is taken back at the end
    // because it holds for the whole test process.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case {
        const char* sleep;
        std::chrono::milliseconds limit;
    };
    // The first process ends by itself after 0.2 seconds, far inside its limit. The second would
    // sleep for 30 seconds but may have 100 milliseconds, so it has to be killed.
    const Case kCases[] = {{"0.2", std::chrono::seconds(20)},
                           {"30", std::chrono::milliseconds(100)}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sleep);
        // The sleeping process is a child of the leader, so its number is known to the leader
        // alone; the pipe brings it back to the test.
        int says[2];
        ASSERT_EQ(::pipe(says), 0);
        const pid_t leader = ::fork();
        // The leader calls setsid, so it gets a group of its own whose number is its process
        // number. The second fork inherits that group, and waiting for or killing it does not
        // touch the test program.
        if (leader == 0) {
            ::setsid();
            const pid_t server = ::fork();
            if (server == 0) {
                ::execlp("sleep", "sleep", c.sleep, static_cast<char*>(nullptr));
                std::_Exit(127);
            }
            (void)!::write(says[1], &server, sizeof server);
            // The leader ends at once and leaves the sleeping process behind in the group. _Exit
            // skips the destructors of static objects, so the data folder shared with the parent
            // survives.
            std::_Exit(0);
        }
        pid_t server = 0;
        // Blocks until the leader has written the number, so from here on the second process is
        // known to have been started.
        ASSERT_EQ(::read(says[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
        ::close(says[0]);
        ::close(says[1]);
        int status = 0;
        // The leader is waited for here, which leaves the group with the sleeping process as its
        // last member when wait_for_group is called.
        ASSERT_EQ(::waitpid(leader, &status, 0), leader);
        // The result is true in both cases: it says that the group is gone, not that it ended
        // within the limit.
        EXPECT_TRUE(vmain::wait_for_group(leader, c.limit));
        EXPECT_NE(::kill(server, 0), 0);
        EXPECT_EQ(errno, ESRCH);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// ---------------------------------------------------------------------------
// Renderers
// ---------------------------------------------------------------------------

// The renderer of this process before any test ran, read when the tests
// start: other tests of this program open windows, which set it, whatever
// order the tests run in.
std::uint8_t g_renderer_at_start = 0;
// Googletest calls SetUp once before the first test. The variable starts at 0, which is the number
// of dx12 and not "none", so the check in NamesAndReading would fail if this had not run.
struct RendererAtStart : testing::Environment {
    void SetUp() override { g_renderer_at_start = vmain::current_renderer(); }
};
// The environment has to be registered before the tests are started, hence from a static
// initializer. Googletest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const g_renderer_env =
    testing::AddGlobalTestEnvironment(new RendererAtStart);

TEST(MainRenderer, NamesAndReading) {
    // Before anything tried a renderer, there is none.
    EXPECT_EQ(g_renderer_at_start, renderer_names::kNone);
    struct Name {
        std::uint8_t n;
        std::string_view short_name, long_name;
    };
    // These numbers are what the trial order lists and the current renderer use; 255 stands for no
    // renderer yet.
    const Name names[] = {{0, "dx12", "Direct3D 12"},
                          {1, "vulkan", "Vulkan"},
                          {2, "gl", "OpenGL ES"},
                          {3, "opengl", "OpenGL"},
                          {255, "none yet", "none"}};
    for (const Name& n : names) {
        EXPECT_EQ(vmain::renderer_short_name(n.n), n.short_name);
        EXPECT_EQ(vmain::renderer_long_name(n.n), n.long_name);
    }
    vmain::set_current_renderer(2);
    EXPECT_EQ(vmain::current_renderer(), 2);
    // The current renderer is shared by the whole process, so it is put back for the tests that
    // follow.
    vmain::set_current_renderer(renderer_names::kNone);
}

// The order in which renderers are tried, from the request and the record.
TEST(MainRenderer, TrialOrder) {
    struct Case {
        const char* name;
        std::optional<std::uint8_t> requested;
        const char* record;
        std::vector<std::uint8_t> order;
        bool reset;
    };
    // The usual order is 1, 2, 3; dx12 is tried just when requested. An avoided renderer is moved
    // to the end, not dropped: avoiding 1 and 2 gives 3, 1, 2. A requested one stays in front even
    // if the record avoids it. With 1, 2 and 3 avoided the usual order comes back and reset is
    // set.
    const Case cases[] = {
        {"no record, no request", std::nullopt, "", {1, 2, 3}, false},
        {"avoid vulkan and gl", std::nullopt, "avoid=vulkan,gl\n", {3, 1, 2}, false},
        {"two avoid lines", std::nullopt, "avoid=gl\navoid=vulkan\n", {3, 1, 2}, false},
        {"all three avoided", std::nullopt, "avoid=vulkan,gl,opengl", {1, 2, 3}, true},
        {"requested though avoided", 1, "avoid=vulkan\n", {1, 2, 3}, false},
        {"dx12 requested", 0, "", {0, 1, 2, 3}, false},
        {"a blank before the equals sign", std::nullopt, "avoid =vulkan\n", {1, 2, 3}, false},
        {"names read as on the command line",
         std::nullopt,
         "avoid= VK ,x,GLES\r\n",
         {3, 1, 2},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool reset = false;
        EXPECT_EQ(vmain::renderer_trial_list(c.requested, c.record, &reset), c.order);
        EXPECT_EQ(reset, c.reset);
    }
    // A line counts when it begins with "avoid=" in small letters, so the first and the last line
    // are skipped. "opengl3" is read as another name for opengl, number 3.
    EXPECT_EQ(vmain::read_avoid_list("x\navoid=dx12,opengl3\nAVOID=gl"),
              (std::vector<std::uint8_t>{0, 3}));
    EXPECT_EQ(vmain::renderer_record_path(), data_folder::path() / "renderer.txt");
}

// ---------------------------------------------------------------------------
// Time stamps and the event log
// ---------------------------------------------------------------------------

TEST(MainLog, TimeStamps) {
    struct Case {
        std::int64_t seconds;
        const char* want;
    };
    // 68256000 is 790 days of 86400 seconds: 730 for 1970 and 1971, then 31 for January and 29 for
    // February, which lands on 1 March 1972. The other rows sit on the edges of leap days, 2000
    // being a leap year although 100 divides it. Times before 1970 are shown as its first second.
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},          {-5, "1970-01-01 00:00:00 UTC"},
        {68256000, "1972-03-01 00:00:00 UTC"},   {951782400, "2000-02-29 00:00:00 UTC"},
        {951868799, "2000-02-29 23:59:59 UTC"},  {1709251199, "2024-02-29 23:59:59 UTC"},
        {4102444800, "2100-01-01 00:00:00 UTC"}, {253402300799, "9999-12-31 23:59:59 UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(event_log::time_stamp_at(c.seconds), c.want);
    }
    EXPECT_TRUE(like(event_log::time_stamp(), kStamp));
}

TEST(MainLog, AppendAndSizeRule) {
    EXPECT_EQ(data_folder::path(), fs::path(g_data_home.dir) / "velnor");
    struct Case {
        std::size_t existing;
        std::size_t lines_after;  // the new line included
    };
    // A log of exactly 262,144 bytes is kept; one byte more starts afresh.
    const Case cases[] = {{0, 1}, {262144, 2}, {262145, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.existing);
        fs::remove(log_path());
        // The line break takes one byte, so one less of 'a' gives a file of exactly the wanted
        // size holding a single line.
        if (c.existing) write_text(log_path(), std::string(c.existing - 1, 'a') + "\n");
        // The size is judged as it stands before the new line is added: 262,144 bytes are kept and
        // the line takes the file past that number, while 262,145 bytes are replaced and leave
        // just the new line.
        event_log::log_line("hello log");
        std::string text = read_text(log_path());
        auto lines = lines_of(text);
        ASSERT_EQ(lines.size(), c.lines_after);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_TRUE(like(lines.back(),
                         std::string(kStamp) + " [" + std::to_string(::getpid()) + "] hello log"))
            << lines.back();
    }
}

// A data folder deleted under a running program: the first line that cannot
// be written is told on standard error, once; the lines are not written
// anywhere else.
TEST(MainLog, ALostLogIsToldOnce) {
    const fs::path folder = data_folder::path();
    // The loss is told once per process. Clearing that memory first makes the test independent of
    // others that may have lost a line before it.
    event_log::detail::tell_lost_log_again();
    fs::remove_all(folder);
    testing::internal::CaptureStderr();
    event_log::log_line("first line lost");
    event_log::log_line("second line lost");
    const std::string err = testing::internal::GetCapturedStderr();
    // The folder is put back before the checks, so that a failed one does not leave the later
    // tests without it.
    fs::create_directories(folder);
    EXPECT_EQ(err,
              "the log " + log_path().string() +
                  " cannot be written (No such file or directory); later log lines are lost\n");
    // Logging picks up again as soon as the folder is back, without a restart. The two lost lines
    // are not added later, so the log holds this line alone.
    event_log::log_line("written again");
    auto lines = lines_of(read_text(log_path()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(like(lines[0], std::string(kStamp) + " [#*] written again")) << lines[0];
}

// Mend: a full disk cut a log line short ("... windo" at 4,096 bytes) and no
// later run said anything. The line is taken back out whole, the loss is
// told on standard error with the disk's reason, and the next start line
// says it once.
TEST(MainLog, AFullDiskCutsNoLineAndTheNextStartSaysLinesWereLost) {
    const fs::path folder = data_folder::path();
    // Standard error goes to a file outside the data folder, because a message written onto the
    // full disk would be lost along with the log line.
    const std::string err_file = make_temp_dir() + "/err";
    // The body reports by returning a text: empty when everything held, otherwise what went wrong,
    // and this comes back as the verdict. The argument tells how the disk was made small, which
    // decides how the body uses up the room and which system error it expects.
    auto [verdict, how] = small_disk::run(folder, [&](const std::string& made) -> std::string {
        event_log::detail::tell_lost_log_again();
        if (!event_log::log_line(std::string(100, 'a'))) return "the first line was not written";
        // Written while there is still room, this earlier content is the yardstick below: it has
        // to survive unchanged in front of whatever is added.
        const std::string before = read_text(log_path());
        std::string reason = "No space left on device";
        rlimit was{};
        ::getrlimit(RLIMIT_FSIZE, &was);
        if (made == "tmpfs") {
            // The disk filled but for the rest of the log's first block: a
            // long line fits only in part.
            std::ofstream fill(folder / "fill", std::ios::binary);
            const std::string block(1 << 16, 'f');
            // The loop has no body: the stream turns false at the first write that finds no room,
            // and that ends it.
            while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        } else {
            reason = "File too large";
            rlimit small = was;
            // Leaves room for 1000 more bytes, so a line of over 10000 fits in part and the cut
            // really happens. Just the soft limit is lowered; the hard one stays, which is what
            // allows the old limit to be set again.
            small.rlim_cur = static_cast<rlim_t>(before.size() + 1000);
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        // Keeps a second descriptor for the real standard error. It is put back before the first
        // check that can return, so no early return leaves the stream pointing at the file.
        const int saved = ::dup(2);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        // Two lines are tried, with different letters, because the second loss must neither be
        // told again nor leave a part of itself in the log.
        const bool long_line = event_log::log_line(std::string(10000, 'w') + " window");
        const bool again = event_log::log_line(std::string(10000, 'v') + " window");
        ::dup2(saved, 2);
        ::close(err);
        ::close(saved);
        if (long_line || again) return "a long line was said to be written";
        // The log holds its earlier line and, where the cut line's room
        // allows, the mark of the loss; no part of either long line.
        const std::string after = read_text(log_path());
        if (!after.starts_with(before)) return "the earlier line is gone";
        const std::string added = after.substr(before.size());
        // An empty addition is accepted too, since even the mark of the loss needs room. The
        // pattern covers the whole addition, so a leftover piece of a long line before or after
        // the mark fails.
        if (!added.empty() && !like(added, std::string(kStamp) +
                                               " [#*] log lines are lost from "
                                               "here on (" +
                                               reason + ")\n"))
            return "the log holds a cut line: " + added.substr(0, 80);
        const std::string told = read_text(err_file);
        const std::string want = "the log " + log_path().string() + " cannot be written (" +
                                 reason + "); later log lines are lost\n";
        // Compared as a whole: two lines were lost, and the message has to be there exactly once.
        if (told != want) return "told: " + told;
        if (!fs::exists(folder / event_log::kLostLogName)) return "no note was left";
        // Room again: the next start line says it, once.
        fs::remove(folder / "fill");
        ::setrlimit(RLIMIT_FSIZE, &was);
        event_log::log_start_line("start here");
        event_log::log_start_line("start again");
        const auto lines = lines_of(read_text(log_path()));
        if (lines.size() < 3) return "too few lines: " + read_text(log_path());
        // Counted from the end, because the mark of the loss may or may not stand between the
        // first line and the two start lines.
        if (!like(lines[lines.size() - 2], std::string(kStamp) +
                                               " [#*] start here; an earlier run "
                                               "could not write its log lines (" +
                                               reason + ")"))
            return "start line: " + lines[lines.size() - 2];
        if (!like(lines.back(), std::string(kStamp) + " [#*] start again"))
            return "second start line: " + lines.back();
        // The note is used up by the start line that tells it, and this is why the second start
        // line carries no addition.
        if (fs::exists(folder / event_log::kLostLogName)) return "the note stays";
        return "";
    });
    EXPECT_EQ(verdict, "") << "(disk made small by a " << how << ")";
    fs::remove_all(fs::path(err_file).parent_path());
}

// A note without a reason still says that lines were lost.
TEST(MainLog, ANoteWithoutAReason) {
    fs::remove(log_path());
    // An empty note is still a note: its presence says that lines were lost, and its text would
    // say why.
    write_text(data_folder::path() / event_log::kLostLogName, "");
    event_log::log_start_line("start");
    auto lines = lines_of(read_text(log_path()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(like(lines[0], std::string(kStamp) +
                                   " [#*] start; an earlier run could not write its log lines "
                                   "(reason unknown)"))
        << lines[0];
    EXPECT_FALSE(fs::exists(data_folder::path() / event_log::kLostLogName));
}

TEST(MainLog, LinkedLogIsNotFollowed) {
    const std::string dir = make_temp_dir();
    const fs::path target = fs::path(dir) / "elsewhere.txt";
    write_text(target, "untouched\n");
    fs::remove(log_path());
    // The link takes the log's own name, so a writer that follows links would add its line to the
    // target file.
    fs::create_symlink(target, log_path());
    event_log::log_line("must not go through the link");
    EXPECT_EQ(read_text(target), "untouched\n");
    // Removes the link itself and leaves its target alone, so the next test starts with an
    // ordinary log.
    fs::remove(log_path());
    fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Crash log
// ---------------------------------------------------------------------------

std::vector<fs::path> crash_files() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data_folder::path()))
        if (e.path().filename().string().rfind("crash-", 0) == 0) out.push_back(e.path());
    // A folder is listed in no particular order; sorting gives the caller a stable one.
    std::sort(out.begin(), out.end());
    return out;
}

// The note has to go with the reports: one left behind would be told at the next start made by
// another test and change its standard error.
void clear_crash_files() {
    for (const auto& p : crash_files()) fs::remove(p);
    fs::remove(data_folder::path() / event_log::kCrashNoteName);
}

TEST(MainCrash, PanicHookWritesReportAndLogLine) {
    // A second call adds no second report.
    event_log::install_panic_hook(&vmain::crash_report_header);
    // The header function is passed in because the log writes the report but leaves its first
    // lines to the program. The count of files below shows that the second call changed nothing.
    event_log::install_panic_hook(&vmain::crash_report_header);
    struct Case {
        const char* what;
        std::function<void()> body;
        std::uint8_t renderer;
        std::string renderer_line, message;
        bool at_this_file;
    };
    // The call to panic::raise has to stay exactly two lines below this one, because its line
    // number is compared with the one in the report.
    const int panic_line = __LINE__ + 2;
    const Case cases[] = {
        {"text payload", [] { panic::raise("table broken"); }, renderer_names::kNone, "none yet",
         "table broken", true},
        {"payload that is no text", [] { throw 42; }, 1, "vulkan", "(no message)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear_crash_files();
        fs::remove(log_path());
        vmain::set_current_renderer(c.renderer);
        testing::internal::CaptureStderr();
        // The panic happens on a thread of its own, so it ends that thread and not the test. join
        // then gives a false result, which is how the caller learns of it.
        auto h = threads::spawn(c.body, {.stack_size = threads::kWorkerStack});
        ASSERT_TRUE(h.ok());
        EXPECT_FALSE(h.value().join());
        std::string err = testing::internal::GetCapturedStderr();
        // Put back before the first check that can leave the function, so that a failure does not
        // pass the renderer on to later tests.
        vmain::set_current_renderer(renderer_names::kNone);
        // The hook installed before still reports the panic.
        EXPECT_NE(err.find("thread 'unnamed' panicked at "), std::string::npos) << err;

        auto files = crash_files();
        ASSERT_EQ(files.size(), 1u);
        std::string name = files[0].filename().string();
        EXPECT_TRUE(like(name, "crash-##############.log")) << name;
        std::string text = read_text(files[0]);
        std::size_t t = text.find("\ntime: ");
        ASSERT_NE(t, std::string::npos) << text;
        // "\ntime: " has 7 characters, so the stamp begins 7 past the match. It is cut out first
        // and then used to build the expected head, which can so be compared exactly.
        const std::string stamp = text.substr(t + 7, kStamp.size());
        EXPECT_TRUE(like(stamp, kStamp)) << stamp;
        const std::string head =
            "VELNOR Differential Equations 1.5.0 (linux x86_64)\nbuild: " + version::build_text() +
            "\nrenderer: " + c.renderer_line + "\ntime: " + stamp +
            "\nkind: panic\nthread: unnamed\nmessage: " + c.message + "\nat: ";
        ASSERT_EQ(text.substr(0, head.size()), head) << text;
        // The head ends just after "at: ", so the place runs from there to the next line break. It
        // is kept because the log line has to name the same place.
        std::size_t at_end = text.find('\n', head.size());
        ASSERT_NE(at_end, std::string::npos);
        const std::string at = text.substr(head.size(), at_end - head.size());
        // The 13 characters are an end of line, an empty line, and the heading with its own line
        // break.
        EXPECT_EQ(text.substr(at_end, 13), "\n\nbacktrace:\n");
        // The file is named by the digits of its time stamp.
        std::string digits;
        for (char ch : stamp)
            if (ch >= '0' && ch <= '9') digits += ch;
        // Taking the digits of the stamp gives 14 of them, the same second as in the report, so
        // the file name and the time inside it cannot disagree.
        EXPECT_EQ(name, "crash-" + digits + ".log");
        if (c.at_this_file) {
            // The path before the file name and the column after the line number depend on the
            // build, so both are left open.
            EXPECT_TRUE(like(at, "*main_test.cpp:" + std::to_string(panic_line) + ":*")) << at;
        }
        // The backtrace follows, one or more frames.
        EXPECT_GT(text.size(), at_end + 13 + 4);
        EXPECT_EQ(text.back(), '\n');

        auto lines = lines_of(read_text(log_path()));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(" UTC [" + std::to_string(::getpid()) +
                                "] panic in thread unnamed: " + c.message + " (" + at +
                                "); report " + files[0].string()),
                  std::string::npos)
            << lines[0];
    }
    clear_crash_files();
}

TEST(MainCrash, SameSecondNeverOverwrites) {
    clear_crash_files();
    const std::int64_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
    const fs::path first = data_folder::path() / "crash-20231114221320.log";
    // A link planted under the first name is neither followed nor replaced.
    const std::string dir = make_temp_dir();
    const fs::path target = fs::path(dir) / "target.txt";
    write_text(target, "untouched\n");
    fs::create_symlink(target, first);

    panic::Info one{std::string("first"), "a.cpp", 1, 2};
    panic::Info two{std::string("second"), "b.cpp", 3, 4};
    // The time is passed in, so both reports fall into the same second without waiting on the
    // clock. The first name is taken by the link, so the reports get -1 and -2: the number rises
    // until a free name is found.
    auto p1 = event_log::detail::write_crash_log_at(one, vmain::crash_report_header(), t);
    auto p2 = event_log::detail::write_crash_log_at(two, vmain::crash_report_header(), t);
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->filename(), "crash-20231114221320-1.log");
    EXPECT_EQ(p2->filename(), "crash-20231114221320-2.log");
    EXPECT_NE(read_text(*p1).find("time: 2023-11-14 22:13:20 UTC\nkind: panic\nthread: main\n"
                                  "message: first\nat: a.cpp:1:2\n"),
              std::string::npos);
    EXPECT_NE(read_text(*p2).find("message: second\nat: b.cpp:3:4\n"), std::string::npos);
    EXPECT_EQ(read_text(target), "untouched\n");
    // The link's name begins with "crash-" as well, so this removes it along with the two reports.
    clear_crash_files();
    fs::remove_all(dir);
}

// A crash log of an earlier run is told at the next start, once: on standard
// error and in the log, with the report's path.
TEST(MainCrash, TheNextStartSaysWhereTheCrashLogIs) {
    clear_crash_files();
    fs::remove(log_path());
    panic::Info info{std::string("table broken"), "a.cpp", 1, 2};
    auto report =
        event_log::detail::write_crash_log_at(info, vmain::crash_report_header(), 1700000000);
    ASSERT_TRUE(report);
    const std::string notice = "the previous run crashed; its crash log is " + report->string();
    // A script that does not exist ends the run early with status 2. That makes it a cheap way
    // through a real start, and the notice has to come before the script's own message.
    const Args run = {"--script", "/nonexistent/velnor-test-script.json"};
    Outcome first = run_main(run);
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.err, notice +
                             "\ncould not read the script /nonexistent/velnor-test-script.json: "
                             "No such file or directory\n");
    const std::string log = read_text(log_path());
    EXPECT_NE(log.find("] " + notice + "\n"), std::string::npos) << log;
    // The log names the build the crash can be read against.
    EXPECT_NE(log.find("] build 1.5.0: " + version::build_text() + "\n"), std::string::npos) << log;
    // The first start used up the note, so this one says nothing of a crash although the report
    // itself is still in the folder.
    Outcome second = run_main(run);
    EXPECT_EQ(second.err.find("crashed"), std::string::npos) << second.err;
    clear_crash_files();
}

// Mend: the note of an earlier crash is told only when it names a crash log
// of the data folder that is there: any other text in it (a planted path, a
// sentence, a log that is gone) is never repeated as the crash log's path.
TEST(MainCrash, OnlyACrashLogThatIsThereIsTold) {
    clear_crash_files();
    const fs::path folder = data_folder::path();
    const fs::path real = folder / "crash-20240101000000-2.log";
    write_text(real, "a crash log");
    struct Case {
        const char* what;
        std::string note;
        bool told;
    };
    // The note has to be the path of an existing file in the data folder, named by 14 digits and
    // perhaps a number after a hyphen. The last row begins with the path of a real report and then
    // leaves the folder, so comparing the beginning would not be enough. The first and fourth rows
    // show that a final line break is optional in the format but the digits are not.
    const Case kCases[] = {
        {"a crash log that is there", real.string() + "\n", true},
        {"one that is gone", (folder / "crash-20240101000001.log").string() + "\n", false},
        {"a file elsewhere", "/etc/passwd\n", false},
        {"a name of another form", (folder / "crash-2024.log").string(), false},
        {"words", "rm -rf / is your crash log\n", false},
        {"a path out of the folder", (folder / "crash-20240101000000-2.log/../../x").string(),
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Written anew for each row because taking the notice removes it.
        write_text(folder / event_log::kCrashNoteName, c.note);
        auto told = event_log::take_crash_notice();
        EXPECT_EQ(told.has_value(), c.told) << told.value_or("");
        if (c.told) {
            EXPECT_EQ(*told, "the previous run crashed; its crash log is " + real.string());
        }
        // The note goes even when nothing is told, so a useless one is not looked at again at each
        // start.
        EXPECT_FALSE(fs::exists(folder / event_log::kCrashNoteName));
    }
    clear_crash_files();
}

// Mend: the crash note is written only into a regular file; a FIFO at its
// name, even one that a reader holds open, gets nothing.
TEST(MainCrash, TheCrashNoteGoesIntoAFileOnly) {
    clear_crash_files();
    const fs::path note = data_folder::path() / event_log::kCrashNoteName;
    ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
    // Without O_NONBLOCK this open would wait for a writer. With a reader present, a writer could
    // open the FIFO and put text into it, so the empty pipe shows that the kind of file was
    // checked.
    const int reader = ::open(note.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    panic::Info info{std::string("table broken"), "a.cpp", 1, 2};
    auto report =
        event_log::detail::write_crash_log_at(info, vmain::crash_report_header(), 1700000000);
    // The report is a file of its own and is still written when the note cannot be.
    ASSERT_TRUE(report);
    char buf[256];
    // 0 means that no writer has the FIFO open, and -1 that one has but wrote nothing; either is
    // accepted, and received bytes are not.
    EXPECT_LE(::read(reader, buf, sizeof buf), 0);
    ::close(reader);
    clear_crash_files();
}

// Mend: a node that is no regular file at the crash note's name was deleted
// at start without a word. It stays, and every start says so, as every other
// output does.
TEST(MainCrash, ANodeAtTheCrashNotesNameStaysAndIsSaid) {
    const fs::path note = data_folder::path() / event_log::kCrashNoteName;
    for (const special_files::Special& s : special_files::kAll) {
        SCOPED_TRACE(s.what);
        clear_crash_files();
        // When the kind cannot be made with the rights of this user, the row is passed over and
        // does not fail.
        if (!special_files::make(s.kind, note)) continue;  // a device needs rights
        panic::Info info{std::string("table broken"), "a.cpp", 1, 2};
        ASSERT_TRUE(
            event_log::detail::write_crash_log_at(info, vmain::crash_report_header(), 1700000000));
        const std::string said = "could not read " + note.string() + ": " + s.reason +
                                 " (it is left as it stands; no crash note can be kept)";
        // Two starts give the same answer: unlike a real note, the node is not used up, so the
        // second start has to say it again.
        for (int start = 0; start < 2; ++start) EXPECT_EQ(event_log::take_crash_notice(), said);
        EXPECT_TRUE(special_files::still(s.kind, note));
        fs::remove_all(note);
    }
    clear_crash_files();
}

// The same for the report of a fatal signal, written by its handler in a
// child that the signal then ends.
TEST(MainCrash, AFatalSignalLeavesAFifoAtTheNotesNameStanding) {
    clear_crash_files();
    const fs::path note = data_folder::path() / event_log::kCrashNoteName;
    ASSERT_EQ(::mkfifo(note.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The crash is intended, so the child asks for no core file.
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        // Installed in the child alone, so the signal handlers of the test process stay as they
        // are.
        crash_signals::install("VELNOR test");
        ::raise(SIGSEGV);
        // Reached just if the signal failed to end the child. The parent would then see a normal
        // exit and fail the check on WIFSIGNALED.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The handler writes its report and the signal still ends the process, so the parent sees
    // SIGSEGV and not an exit status.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_EQ(crash_files().size(), 1u);
    EXPECT_TRUE(special_files::still(special_files::Kind::Fifo, note));
    EXPECT_EQ(event_log::take_crash_notice(),
              "could not read " + note.string() +
                  ": it is a FIFO, not a regular file (it is left as it stands; no crash note "
                  "can be kept)");
    EXPECT_TRUE(special_files::still(special_files::Kind::Fifo, note));
    clear_crash_files();
}

// The build id the program reads from its own notes is the one the binary
// file carries, as readelf shows it.
TEST(MainCrash, BuildIdIsTheBinarysOwn) {
    // The number of this process is written out because /proc/self, read by readelf, would mean
    // readelf's own binary.
    auto child =
        process::start("readelf", {"-n", "/proc/" + std::to_string(::getpid()) + "/exe"},
                       {process::Stream::Null, process::Stream::Pipe, process::Stream::Null});
    if (!child.ok()) GTEST_SKIP() << "readelf: " << child.error();
    auto done = child.value().finish({}, process::Limit(120000));
    ASSERT_TRUE(done.ok());
    const std::string& out = done.value().out;
    const std::size_t at = out.find("Build ID: ");
    ASSERT_NE(at, std::string::npos) << out;
    // "Build ID: " has 10 characters; the id runs from there to the end of the line, which is why
    // the same 10 is taken off the length.
    const std::string id = out.substr(at + 10, out.find('\n', at) - at - 10);
    EXPECT_EQ(version::build_id(), id);
    // The commit has nothing in the binary's notes to be compared with here, so the test just asks
    // that it is not empty.
    EXPECT_NE(version::commit(), "");
}

}  // namespace VN_FILE_ID
}  // namespace
