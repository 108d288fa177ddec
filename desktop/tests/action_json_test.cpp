// JSON steps: strings as action lines, objects by their "action" word, the
// step settings "hold" and "wait", and the messages of a step that does not
// read.
#include "automation/action_json.h"

#include <gtest/gtest.h>

#include "automation/step_forms.h"

namespace {
namespace VN_FILE_ID {

using Action = step::Step;
namespace k {
using namespace action::kind;
using namespace step::kind;
}  // namespace k

// Uses EXPECT because ASSERT cannot return from a function with a result; a text that is not JSON
// is recorded as a failure and a default value is parsed instead. The function shares its name
// with the namespace, but lookup before "::" considers only namespaces, types and templates, so
// step::make still resolves.
action::Read<Action> step(const char* text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return action::parse_action_json(v.ok() ? v.value() : json::Value());
}

// For steps that have to read. A refusal is recorded with its message and a default step is
// returned, so the calling test carries on with its other checks.
Action must(const char* text) {
    auto a = step(text);
    EXPECT_TRUE(a.ok()) << text << ": " << (a.ok() ? "" : a.error());
    return a.ok() ? a.value() : Action{};
}

// Covers the accepted spellings: a JSON string holding an action line, the different member names
// one action takes, and the defaults that fill in for absent members. A wait without "ms" becomes
// WaitIdle, and a nav without "show" becomes a toggle.
TEST(ActionJson, ReadsActions) {
    struct Case {
        const char* json;
        Action want;
    };
    // Several rows fix how values are kept. The number 1.50 stays the text "1.50", and "5730 yr"
    // is not split into value and unit. A figure title "3" selects by number, while "Phase line"
    // selects by title. A caption of true repeats the narrated text; a title is its own chapter
    // unless "chapter" is false. Only the exact region "out" means no zoom region, so "Out" stays
    // a name, whereas scroll lowers "Answer" to "answer". A plan gives a Do with false even when
    // "run" is true.
    const Case cases[] = {
        {R"("open differential_equations/robin_eigenvalues")",
         step::make(k::Open{"differential_equations", "robin_eigenvalues"})},
        {R"({"action":"open","path":"differential_equations/robin_eigenvalues"})",
         step::make(k::Open{"differential_equations", "robin_eigenvalues"})},
        {R"({"action":"open","model":"differential_equations","capability":"robin_eigenvalues"})",
         step::make(k::Open{"differential_equations", "robin_eigenvalues"})},
        {R"({"action":"open","model":"differential_equations","capability":""})",
         step::make(k::Open{"differential_equations", std::nullopt})},
        {R"({"action":"set","input":"y0","value":1.50,"unit":"m"})",
         step::make(k::Set{"y0", "1.50", "m"})},
        {R"({"action":"set","symbol":"T","value":"5730 yr"})",
         step::make(k::Set{"T", "5730 yr", std::nullopt})},
        {R"({"action":"wait"})", step::make(k::WaitIdle{})},
        {R"({"action":"wait","ms":600000})", step::make(k::Wait{600000})},
        {R"({"action":"choose","index":2})", step::make(k::Choose{2})},
        {R"({"action":"figure","title":"3"})", step::make(k::ShowFigure{action::ByNumber{3}})},
        {R"({"action":"enlarge","number":2})", step::make(k::Enlarge{action::ByNumber{2}})},
        {R"({"action":"reading","name":"Phase line"})",
         step::make(k::OpenReading{action::ByTitle{"Phase line"}})},
        {R"({"action":"record","file":"a.mp4","fps":30})",
         step::make(k::RecordStart{"a.mp4", 30u})},
        {R"({"action":"record","text":"stop"})", step::make(k::RecordStop{})},
        {R"({"action":"narrate","text":"Hello","caption":true})",
         step::make(k::Narrate{"Hello", "Hello", false})},
        {R"({"action":"say","say":"Hi","caption":"cap","block":true})",
         step::make(k::Narrate{"Hi", "cap", true})},
        {R"({"action":"title","title":"Intro"})",
         step::make(k::Title{"Intro", "", std::nullopt, "Intro", std::nullopt})},
        {R"({"action":"title","text":"Intro","chapter":false,"sub":"s","say":"x","secs":2})",
         step::make(k::Title{"Intro", "s", "x", std::nullopt, 2.0f})},
        {R"({"action":"resize","width":1600,"height":1000})",
         step::make(k::Resize{1600.0f, 1000.0f})},
        {R"({"action":"resize","size":"1280x800"})", step::make(k::Resize{1280.0f, 800.0f})},
        {R"({"action":"zoom","region":"out"})", step::make(k::Zoom{std::nullopt, std::nullopt})},
        {R"({"action":"zoom","region":"Out","seconds":1.5})", step::make(k::Zoom{"Out", 1.5f})},
        {R"({"action":"highlight","region":" answer "})",
         step::make(k::Highlight{" answer ", std::nullopt})},
        {R"({"action":"close","text":"reading"})", step::make(k::CloseReading{})},
        {R"({"action":"Compute"})", step::make(k::Compute{})},
        {R"({"action":"toggle theme"})", step::make(k::Theme{action::ThemeChoice::Toggle})},
        {R"({"action":"theme","value":"dark"})", step::make(k::Theme{action::ThemeChoice::Dark})},
        {R"({"action":"nav","show":false})", step::make(k::Nav{action::ShowHide::Hide})},
        {R"({"action":"navigation"})", step::make(k::Nav{action::ShowHide::Toggle})},
        {R"({"action":"tab","name":"figures"})", step::make(k::Tab{action::TabPart::Figures})},
        {R"({"action":"scroll","region":"Answer","by":"end"})",
         step::make(k::Scroll{"answer", action::Bottom{}})},
        {R"({"action":"plan","text":"open logistic","run":true})",
         step::make(k::Do{"open logistic", false})},
        {R"({"action":"intent","sentence":"compute","run":false})",
         step::make(k::Do{"compute", false})},
        {R"({"action":"state"})", step::make(k::State{std::nullopt})},
        {R"({"action":"state","file":"s.json"})", step::make(k::State{"s.json"})},
        {R"({"action":"screenshot","path":"a.png","region":""})",
         step::make(k::Screenshot{"a.png", std::nullopt})},
        {R"({"action":"search"})", step::make(k::Search{""})},
        {R"({"action":"caption","file":"Say \"hi\"","seconds":0})",
         step::make(k::Caption{"Say \"hi\"", 0.0f})},
    };
    for (const Case& c : cases) {
        // Names the row in any failure, which would otherwise point only at the shared line in
        // must or in this loop.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(must(c.json), c.want);
    }
}

// Compares whole messages, so a change of wording in the parser has to be made here too.
TEST(ActionJson, Messages) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The rows also fix which complaint wins. A title with no text but 700 seconds reports the
    // seconds, not the missing title. A count of milliseconds too long for 64 bits gets the limit
    // message, as 600001 does. Messages use the lower-case action word ("Choose" gives "choose")
    // and name "seconds" even when the step wrote "secs". A blank text counts as missing, and do,
    // intent and plan each appear under the word that was written. An index given as the text "3"
    // is refused, although a title "3" selects by number.
    const Case cases[] = {
        {"42", "an action is a string or an object {\"action\": ...}"},
        {"[]", "an action is a string or an object {\"action\": ...}"},
        {"{}", "the object has no \"action\""},
        {R"({"action":null})", "the object has no \"action\""},
        {R"({"action":5})", "unknown action \"5\" (docs/DESKTOP_AUTOMATION.md lists them)"},
        {R"({"action":"set","input":"y0"})", "set needs \"value\""},
        {R"({"action":"set","value":"1"})", "set needs \"input\""},
        {R"({"action":"wait","ms":600001})", "wait at most 600000 ms"},
        {R"({"action":"wait","ms":99999999999999999999999})", "wait at most 600000 ms"},
        {R"({"action":"Choose","index":0})", "choose needs \"index\" (from 1)"},
        {R"({"action":"choose","index":"2"})", "choose needs \"index\" (from 1)"},
        {R"({"action":"figure","index":"3"})", "\"index\" is a whole number from 1"},
        {R"({"action":"figure","number":0})", "\"number\" is a whole number from 1"},
        {R"({"action":"figure"})", "give \"index\" (from 1) or \"title\""},
        {R"({"action":"record","file":"a.mp4","fps":"30"})",
         "\"\"30\"\": frames a second, 1 to 120"},
        {R"({"action":"record"})", "record start <file.mp4> [fps], or record stop"},
        {R"({"action":"narrate","text":"Hello","caption":3})",
         "\"caption\" is true, false or a text"},
        {R"({"action":"narrate","text":"  "})", "narrate needs \"text\""},
        {R"({"action":"title","seconds":700})", "\"seconds\" is 0 to 600"},
        {R"({"action":"title","title":"A","chapter":3})", "\"chapter\" is a title, or false"},
        {R"({"action":"title"})", "title needs \"title\""},
        {R"({"action":"zoom","secs":"1"})", "\"seconds\" is 0 to 600"},
        {R"({"action":"resize","width":100,"height":100})",
         "100x100: the window is between 640x480 and 7680x4320"},
        {R"({"action":"resize","width":1600})",
         "resize needs \"width\" and \"height\" or \"size\""},
        {R"({"action":"screenshot","file":""})", "screenshot needs \"file\""},
        {R"({"action":"home","hold":"2"})", "\"hold\" is seconds of video, 0 to 600"},
        {R"({"action":"home","hold":601})", "\"hold\" is seconds of video, 0 to 600"},
        {R"({"action":"open"})", "open needs \"model\" (and \"capability\") or \"path\""},
        {R"({"action":"scroll","region":"figures","amount":"up"})",
         "\"figures\" does not scroll: use one of navigation, home, model, content, answer, "
         "inputs, "
         "explanation"},
        {R"({"action":"scroll","region":"answer"})", "scroll needs \"amount\""},
        {R"({"action":"scroll"})", "scroll needs \"region\""},
        {R"({"action":"highlight"})", "highlight needs \"region\""},
        {R"({"action":"chapter","text":""})", "chapter needs \"title\""},
        {R"({"action":"ask"})", "ask needs \"question\""},
        {R"({"action":"find"})", "find needs \"symbol\""},
        {R"({"action":"do"})", "do needs \"text\""},
        {R"({"action":"intent","text":" "})", "intent needs \"text\""},
        {R"({"action":"plan"})", "plan needs \"text\""},
        {R"({"action":"tab","tab":"nope"})", "\"nope\": use inputs, figures or explanation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto a = step(c.json);
        // Must be fatal, since error() on the next line is meaningful only for a refused step. The
        // first row that reads therefore ends the test.
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.error(), c.error);
    }
}

// Mend: a member of the wrong type is refused, naming the member and what it
// takes; nothing mistyped reads as absent and becomes another step (a "wait"
// whose "ms" is not a count of milliseconds was "wait idle").
TEST(ActionJson, ValuesOfTheWrongTypeAreRefused) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Rows hold only pointers into this string, so it has to be declared before the table and stay
    // unchanged while the table is in use.
    const std::string ms = "\"ms\" is a whole number of milliseconds, 0 to 600000";
    // Milliseconds are judged by how the number is written, not only by its value: 1e3 is refused
    // though it equals 1000, and so are -0 and 1e-400, though a double holds both as zero. Numbers
    // outside the range get a limit message instead: -1 is below 0, and 1e999 is above 600000. The
    // remaining rows cover the words used for the type found: null, a list, an object, a text and
    // a number.
    const Case kCases[] = {
        {R"({"action":"wait","ms":"100"})", ms.c_str()},
        {R"({"action":"wait","ms":true})", ms.c_str()},
        {R"({"action":"wait","ms":null})", ms.c_str()},
        {R"({"action":"wait","ms":[1]})", ms.c_str()},
        {R"({"action":"wait","ms":{}})", ms.c_str()},
        {R"({"action":"wait","ms":0.5})", ms.c_str()},
        {R"({"action":"wait","ms":1.5})", ms.c_str()},
        {R"({"action":"wait","ms":1e3})", ms.c_str()},
        {R"({"action":"wait","ms":-0.0})", ms.c_str()},
        {R"({"action":"wait","ms":-0})", ms.c_str()},
        {R"({"action":"wait","ms":1e-400})", ms.c_str()},
        {R"({"action":"wait","ms":-1})", "wait at least 0 ms"},
        {R"({"action":"wait","ms":1e999})", "wait at most 600000 ms"},
        {R"({"action":"caption","text":null})", "\"text\" is a text, not null"},
        {R"({"action":"caption","text":["Hi"]})", "\"text\" is a text, not a list"},
        {R"({"action":"screenshot","file":"a.png","region":{}})",
         "\"region\" is a text, not an object"},
        {R"({"action":"screenshot","file":["a.png"]})", "\"file\" is a text, not a list"},
        {R"({"action":"state","file":null})", "\"file\" is a text, not null"},
        {R"({"action":"search","text":[1]})", "\"text\" is a text, not a list"},
        {R"({"action":"set","input":"k","value":null})", "\"value\" is a text, not null"},
        {R"({"action":"zoom","region":null})", "\"region\" is a text, not null"},
        {R"({"action":"figure","title":{}})", "\"title\" is a text, not an object"},
        {R"({"action":"record","file":null})", "\"file\" is a text, not null"},
        {R"({"action":"home","wait":"no"})", "\"wait\" is true or false, not a text"},
        {R"({"action":"do","text":"compute","run":1})", "\"run\" is true or false, not a number"},
        {R"({"action":"narrate","text":"Hi","block":null})",
         "\"block\" is true or false, not null"},
        {R"({"action":"nav","show":"yes"})", "\"show\" is true or false, not a text"},
        {R"({"action":"resize","width":"1600","height":1000})",
         "\"width\" is a number, not a text"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        auto a = step(c.json);
        // The streamed text is evaluated only when the assertion fails, which is when the step did
        // read and value() exists; it shows what the mistyped step turned into.
        ASSERT_FALSE(a.ok()) << action::action_to_text(a.value());
        EXPECT_EQ(a.error(), c.error);
    }
    // Numbers and booleans still read as the texts they are written as.
    EXPECT_EQ(must(R"({"action":"caption","text":true})"), step::make(k::Caption{"true", {}}));
    // Zero is the lowest accepted count and gives a timed wait of 0, not the WaitIdle that an
    // absent "ms" gives.
    EXPECT_EQ(must(R"({"action":"wait","ms":0})"), step::make(k::Wait{0}));
}

// Texts a recording draws or speaks are held to their limits in either form
// of a step, before anything runs: a 10 MB title is refused at once (it cost
// gigabytes to draw). The message quotes the first 80 characters.
TEST(ActionJson, TextsBeyondTheirLimitsAreRefused) {
    // The end of a shortened quotation: the ellipsis, then the closing quote.
    const std::string dots = "...\"";
    const std::string big_title(10'000'000, 't');
    // Built as a value instead of being parsed from text, so the ten million characters need no
    // JSON escaping or reading and only parse_action_json handles them.
    json::Value title_step = json::Value::object();
    title_step.set("action", json::Value::string("title"));
    title_step.set("title", json::Value::string(big_title));
    auto refused = action::parse_action_json(title_step);
    ASSERT_FALSE(refused.ok());
    // The message holds 80 of the ten million characters, so the error stays short however long
    // the refused text is.
    EXPECT_EQ(refused.error(),
              "the title is longer than 200 characters: \"" + std::string(80, 't') + dots);

    // Owns its strings, unlike the tables above, because the rows are joined together at run time.
    struct Case {
        std::string line;
        std::string error;
    };
    // Each is one character past a limit: 200 for titles, chapters and the line under a title,
    // 2000 for captions and narration.
    const std::string x201(201, 'x'), x2001(2001, 'x');
    // What each message quotes: an opening quote, the first 80 of the 201 or 2001 characters, then
    // the ellipsis and closing quote.
    const std::string q = "\"" + std::string(80, 'x') + dots;
    // The first five rows are action lines and the last three are JSON objects, whose raw strings
    // are cut in two so that the long text can be put between them. In the object rows the main
    // text is short ("Hi" or "T"), so the complaint must come from the caption, chapter or
    // narration beside it. In the third row the part after the bar is the line under the title.
    const Case kCases[] = {
        {"caption \"" + x2001 + "\" 2s", "the caption is longer than 2000 characters: " + q},
        {"title " + x201, "the title is longer than 200 characters: " + q},
        {"title T | " + x201, "the line under the title is longer than 200 characters: " + q},
        {"narrate " + x2001, "the narrated text is longer than 2000 characters: " + q},
        {"chapter " + x201, "the chapter's title is longer than 200 characters: " + q},
        {R"({"action":"narrate","text":"Hi","caption":")" + x2001 + R"("})",
         "the caption is longer than 2000 characters: " + q},
        {R"({"action":"title","title":"T","chapter":")" + x201 + R"("})",
         "the chapter's title is longer than 200 characters: " + q},
        {R"({"action":"title","title":"T","narrate":")" + x2001 + R"("})",
         "the narrated text is longer than 2000 characters: " + q},
    };
    for (const Case& c : kCases) {
        // Cut to 40 characters so that a failure does not print two thousand of them.
        SCOPED_TRACE(c.line.substr(0, 40));
        // A row starting with a brace is already JSON. Any other is written out as a JSON string
        // first, which escapes the quotes in the caption row, so both forms of a step reach
        // parse_action_json. The look at the first character needs a row that is not empty.
        auto parsed =
            json::parse(c.line.front() == '{' ? c.line : json::write(json::Value::string(c.line)));
        ASSERT_TRUE(parsed.ok());
        auto a = action::parse_action_json(parsed.value());
        // Stops here if an overlong text was accepted, because there would be no error to compare.
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.error(), c.error);
    }
    // At the limits they read.
    EXPECT_TRUE(action::parse_action_text("title " + std::string(200, 'x')).ok());
    // Together with the 201 and 2001 above, these two lines fix the exact boundary for titles and
    // captions: the limit itself is still accepted. They go through parse_action_text, the entry
    // for plain action lines.
    EXPECT_TRUE(action::parse_action_text("caption " + std::string(2000, 'x')).ok());
}

// The settings sit beside the action's own members in the same object. In a wait step the word
// "wait" is therefore both the action and, as a member, the setting.
TEST(ActionJson, StepSettings) {
    Action compute = must(R"({"action":"compute","wait":false,"hold":2.5})");
    EXPECT_FALSE(compute.wait);
    // 2.5 has an exact float value, so plain equality is enough.
    EXPECT_EQ(compute.hold, 2.5f);
    // A screenshot and a wait for the window always wait strictly.
    EXPECT_TRUE(must(R"({"action":"screenshot","file":"a.png","wait":false})").wait);
    // Without "ms" this is the wait for the window, so the setting is overridden and stays true.
    EXPECT_TRUE(must(R"({"action":"wait","wait":false})").wait);
    // A timed wait is not one of the strict steps, so here false is kept.
    EXPECT_FALSE(must(R"({"action":"wait","ms":10,"wait":false})").wait);
    // A string step has no hold.
    Action line = must(R"("compute")");
    // With no object there is nowhere to write the settings, so the defaults show: no hold, and
    // waiting on.
    EXPECT_EQ(line.hold, std::nullopt);
    EXPECT_TRUE(line.wait);
}

// Checks the helpers directly, apart from any action, so a failure here points at the helper and
// not at the step that uses it.
TEST(ActionJson, TextsAndFilters) {
    auto obj = json::parse(R"({"a":null,"b":[1],"c":1e3,"d":true,"e":" x "})").value();
    // The keys are tried in order and the first value that reads as text wins. The null and the
    // list are passed over, and the number comes back as written, not as 1000.
    EXPECT_EQ(action::json_text(obj, {"a", "b", "c"}), "1e3");
    EXPECT_EQ(action::json_text(obj, {"d"}), "true");
    // A key the object does not have is passed over like a null one, and the blanks around the
    // text are kept.
    EXPECT_EQ(action::json_text(obj, {"z", "e"}), " x ");
    // When no listed key gives a text, the result is empty rather than an empty string.
    EXPECT_EQ(action::json_text(obj, {"a", "b"}), std::nullopt);
    EXPECT_EQ(action::keep_nonblank(std::string(" \t")), std::nullopt);
    // The filter drops a text made only of blanks but does not trim one it keeps.
    EXPECT_EQ(action::keep_nonblank(std::string(" x")), " x");
    EXPECT_EQ(action::keep_zoom_region(std::string("out")), std::nullopt);
    EXPECT_EQ(action::keep_zoom_region(std::string("")), std::nullopt);
    // The comparison with "out" is exact, so a leading blank makes it an ordinary region name,
    // just as the capital in "Out" does in ReadsActions.
    EXPECT_EQ(action::keep_zoom_region(std::string(" out")), " out");
}

// The reverse direction: steps back to action lines, one text for each step and in the same order.
TEST(ActionJson, TextsOfActions) {
    std::vector<Action> list = {step::make(k::Compute{}), step::make(k::Home{})};
    EXPECT_EQ(action::actions_to_texts(list), (std::vector<std::string>{"compute", "home"}));
}

}  // namespace VN_FILE_ID
}  // namespace
