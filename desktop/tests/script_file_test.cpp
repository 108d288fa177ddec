// Script files: lists and objects of steps, the run's settings and every
// message of the loader.
#include "automation/script_file.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

namespace k {
using namespace action::kind;
using namespace step::kind;
}  // namespace k
using automation::load_script;

// A step's number in a message counts the list's entries, remarks included: two remarks stand
// before the bad step, and the message says step 3.
TEST(ScriptFile, ListsObjectsAndComments) {
    auto bare = load_script(R"(["open differential_equations/radiometric_age", "compute"])");
    ASSERT_TRUE(bare.ok()) << bare.error();
    EXPECT_EQ(bare.value().steps.size(), 2u);
    EXPECT_FALSE(bare.value().size || bare.value().theme || bare.value().record);

    auto commented = load_script(R"({"steps": ["# intro", "   # more", {"action": "nope"}]})");
    ASSERT_FALSE(commented.ok());
    EXPECT_EQ(commented.error().rfind("step 3: ", 0), 0u) << commented.error();

    // One script sets many values at once. The theme is put in lower case, and the unknown key
    // "other" is passed over without an error.
    auto full = load_script(R"({"steps": [{"action": "wait", "ms": 5, "hold": 2}, "compute"],
        "size": "1600x1000", "theme": "DARK", "renderer": "gl", "scale": 1.5,
        "narration": {"voice": "x"}, "other": 1})");
    ASSERT_TRUE(full.ok()) << full.error();
    const automation::Script& s = full.value();
    EXPECT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].hold, 2.0f);
    // Kinds compare by value, so a fresh k::Compute stands for the step that the plain text
    // "compute" gave.
    EXPECT_TRUE(s.steps[1].kind == step::Kind(k::Compute{}));
    EXPECT_EQ(s.size, (std::pair<float, float>{1600.0f, 1000.0f}));
    EXPECT_EQ(s.theme, "dark");
    EXPECT_EQ(s.renderer, "gl");
    EXPECT_EQ(s.scale, 1.5f);
    ASSERT_TRUE(s.narration_raw && s.narration_raw->is_object());
}

TEST(ScriptFile, Settings) {
    struct Case {
        const char* text;
        std::optional<automation::RecordSettings> record;
        std::optional<std::string> theme;
    };
    // RecordSettings lists file, frames a second, hold, pointer and frames. Hold is kept within 0
    // and 600: 900 becomes 600 and -1 becomes 0. A hold of the wrong type, "3" as text, leaves the
    // default 1.2, and a size that is a list is passed over as if not given. An empty theme still
    // counts as given: the optional is set and holds "".
    const Case cases[] = {
        {R"({"steps": [], "record": "v.mp4"})",
         automation::RecordSettings{"v.mp4", 30, 1.2f, true, false}, std::nullopt},
        {R"({"steps": [], "record": {"file": "v.mp4", "hold": 900, "fps": 60, "frames": true}})",
         automation::RecordSettings{"v.mp4", 60, 600.0f, true, true}, std::nullopt},
        {R"({"steps": [], "record": {"hold": -1, "pointer": false}})",
         automation::RecordSettings{"", 30, 0.0f, false, false}, std::nullopt},
        {R"({"steps": [], "record": {"hold": "3"}})",
         automation::RecordSettings{"", 30, 1.2f, true, false}, std::nullopt},
        {R"({"steps": [], "theme": ""})", std::nullopt, ""},
        {R"({"steps": [], "theme": "Light", "size": [1, 2]})", std::nullopt, "light"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = load_script(c.text);
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(s.value().record, c.record);
        EXPECT_EQ(s.value().theme, c.theme);
        EXPECT_FALSE(s.value().size);
    }
}

TEST(ScriptFile, Messages) {
    const std::string scale =
        "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)";
    const std::string record = "\"record\" is a file name or {\"file\": ..., \"fps\": ...}";
    struct Case {
        const char* text;
        std::string message;
    };
    // The order of the checks shows in the messages: with a scale of 9 and steps that are no list,
    // the scale is named first. A refused fps is quoted as its JSON text, so the text "60" appears
    // with its own quotes inside the message's. A script without steps is refused even when its
    // size is good.
    const Case cases[] = {
        {"{", ""},  // the JSON reader's own text follows the prefix
        {"3", "a script is a list of actions or an object with \"steps\""},
        {R"({"size": "big", "steps": []})",
         "\"big\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
        {R"({"theme": "blue", "steps": []})", "\"blue\": use dark, light or toggle"},
        {R"({"record": {"fps": 0}, "steps": []})", "\"0\": frames a second, 1 to 120"},
        {R"({"record": {"fps": "60"}, "steps": []})", "\"\"60\"\": frames a second, 1 to 120"},
        {R"({"record": null, "steps": []})", record},
        {R"({"record": 5, "steps": []})", record},
        // A name no video could have is refused before the run starts.
        {R"({"record": "clip", "steps": []})",
         "\"clip\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording is H.264 video)"},
        {R"({"record": {"file": "shot.png"}, "steps": []})",
         "\"shot.png\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording is H.264 "
         "video)"},
        {R"({"steps": [{"action": "record start", "file": "."}]})",
         "step 1: \".\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording is H.264 "
         "video)"},
        {R"({"scale": 0.49, "steps": []})", scale},
        {R"({"scale": 4.01, "steps": []})", scale},
        {R"({"scale": "2", "steps": []})", scale},
        {R"({"size": "1600x1000"})", "the script has no \"steps\" list"},
        {R"({"steps": {}})", "the script has no \"steps\" list"},
        {R"({"scale": 9, "steps": {}})", scale},
        {R"(["compute", "fly away"])",
         "step 2: unknown action \"fly away\" (docs/DESKTOP_AUTOMATION.md lists them)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = load_script(c.text);
        ASSERT_FALSE(s.ok());
        // Comparing with rfind at position 0 tests for a prefix without searching the rest of the
        // text.
        if (c.message.empty())
            EXPECT_EQ(s.error().rfind("the script is not valid JSON: ", 0), 0u) << s.error();
        else
            EXPECT_EQ(s.error(), c.message);
    }
    // Both ends of the range belong to it: 0.5 and 4 load, while 0.49 and 4.01 in the table are
    // refused.
    EXPECT_TRUE(load_script(R"({"scale": 0.5, "steps": []})").ok());
    EXPECT_TRUE(load_script(R"({"scale": 4, "steps": []})").ok());
}

}  // namespace VN_FILE_ID
}  // namespace
