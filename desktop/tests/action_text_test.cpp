// Action lines: the argument readers, the reading of a line into an action
// and the text form written back.
#include "automation/action_text.h"

#include <gtest/gtest.h>

#include "automation/step_forms.h"

namespace {
namespace VN_FILE_ID {

using Action = step::Step;
namespace k {
using namespace action::kind;
using namespace step::kind;
}  // namespace k

// A quoted word comes back without its quotes and ends at the closing quote even when no blank
// follows, so "a"b gives a and b. An opening quote with no partner counts as an ordinary
// character: "half open splits at the blank and the word keeps its quote. Blanks before the word
// and between word and rest are dropped.
TEST(ActionArgs, SplitFirstWord) {
    struct Case {
        const char* in;
        const char* word;
        const char* rest;
    };
    const Case cases[] = {
        {"\"my file.png\" answer", "my file.png", "answer"},
        {"\"half open", "\"half", "open"},
        {"\"a\"b", "a", "b"},
        {"  one  two three", "one", "two three"},
        {"alone", "alone", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto [w, r] = action::split_first_word(c.in);
        EXPECT_EQ(w, c.word);
        EXPECT_EQ(r, c.rest);
    }
}

// The number and its unit must touch, and the result is in seconds whichever unit was written:
// 1500ms gives 1.5. A missing unit, a blank before it, a missing number, a negative one and an
// infinite one all give nullopt.
TEST(ActionArgs, Seconds) {
    struct Case {
        const char* in;
        std::optional<float> secs;
    };
    // The limit applies to the time and not to the number as written: 600s is accepted, while
    // 600001ms, one millisecond longer, is refused.
    const Case cases[] = {{"3s", 3.0f},         {"3S", 3.0f},          {"1500ms", 1.5f},
                          {"0.5s", 0.5f},       {"600s", 600.0f},      {"600001ms", std::nullopt},
                          {"3", std::nullopt},  {"3 s", std::nullopt}, {"s", std::nullopt},
                          {"ms", std::nullopt}, {"-1s", std::nullopt}, {"infs", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(action::read_seconds(c.in), c.secs);
    }
    // A time at the end is split off when text stands before it, so the words keep their inner
    // blanks and lose the one before 3s.
    auto t = action::read_text_and_seconds("Hello world 3s");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().first, "Hello world");
    EXPECT_EQ(t.value().second, 3.0f);
    // A time with nothing before it is the text itself, and the seconds stay empty. A caption
    // reading just 3s depends on this.
    t = action::read_text_and_seconds("3s");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value().first, "3s");
    EXPECT_FALSE(t.value().second);
    // After a closing quote the text is complete, so whatever follows has to be a time. Here soon
    // is an error, where an unquoted line would have no such boundary.
    t = action::read_text_and_seconds("\"Hi\" soon");
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error(), "\"soon\": write the time as 3s or 1500ms");
}

// The messages are compared whole, so rewording one in a reader means changing it here too. Most
// of them repeat the input in quotes, as it was typed.
TEST(ActionArgs, ReadersAndTheirMessages) {
    EXPECT_EQ(action::read_fps("30fps").value(), 30u);
    EXPECT_EQ(action::read_fps(" 60 ").value(), 60u);
    EXPECT_EQ(action::read_fps("+24").value(), 24u);
    // 0 and 121 lie just outside the range at either end; the others are a unit set apart in
    // capitals and a negative number.
    for (const char* bad : {"0", "121", "30 FPS", "-5"}) {
        SCOPED_TRACE(bad);
        auto r = action::read_fps(bad);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "\"" + std::string(bad) + "\": frames a second, 1 to 120");
    }
    // Case is ignored and several words share a meaning: on reads as Show, close as Hide. An empty
    // argument means Toggle here, whereas the tab reader below refuses one because it has no
    // default.
    EXPECT_EQ(action::read_show_hide("ON").value(), action::ShowHide::Show);
    EXPECT_EQ(action::read_show_hide("Close").value(), action::ShowHide::Hide);
    EXPECT_EQ(action::read_show_hide("").value(), action::ShowHide::Toggle);
    EXPECT_EQ(action::read_show_hide("maybe").error(), "\"maybe\": use show, hide or toggle");
    EXPECT_EQ(action::read_tab_part("What this means").value(), action::TabPart::Explanation);
    EXPECT_EQ(action::read_tab_part("").error(), "\"\": use inputs, figures or explanation");

    // Blanks around the separator and a capital X are accepted. The pair is width first, then
    // height.
    auto size = action::read_size("1600 X 1000");
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size.value(), std::make_pair(1600.0f, 1000.0f));
    // The smallest size is itself allowed. The next case is one over in width alone, with a height
    // in range, so either side out of bounds refuses the size.
    EXPECT_TRUE(action::read_size("640x480").ok());
    EXPECT_EQ(action::read_size("7681x1000").error(),
              "7681x1000: the window is between 640x480 and 7680x4320");
    EXPECT_EQ(action::read_size("1600*1000").error(),
              "\"1600*1000\": write the size as WIDTHxHEIGHT, e.g. 1600x1000");

    struct Wait {
        const char* in;
        std::optional<std::uint64_t> ms;
    };
    // Unlike read_seconds, a bare number is accepted and means milliseconds, and a blank may stand
    // before the unit. Fractions are rounded to whole milliseconds, so 2.5 gives 3. The longest
    // wait is 600000, which is 10 minutes; 600001 is refused.
    const Wait waits[] = {{"500", 500},          {"500ms", 500},       {"2s", 2000},
                          {"2 s", 2000},         {"2.5", 3},           {"600000", 600000},
                          {"11m", std::nullopt}, {"-1", std::nullopt}, {"600001", std::nullopt}};
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.in);
        auto r = action::read_wait_ms(w.in);
        // An empty ms marks an input that must be refused; an unknown unit, a negative number and
        // a wait that is too long all share one message.
        if (w.ms) {
            EXPECT_EQ(r.value(), *w.ms);
        } else {
            EXPECT_EQ(r.error(), "\"" + std::string(w.in) +
                                     "\": wait idle, or a time such as 500, 500ms or 2s (at most "
                                     "10 minutes)");
        }
    }
    // The region comes back in lower case, so later comparisons can use one spelling. A name that
    // is valid as a tab, such as figures, can still be refused here.
    EXPECT_EQ(action::read_scroll_region("Answer").value(), "answer");
    EXPECT_EQ(
        action::read_scroll_region("figures").error(),
        "\"figures\" does not scroll: use one of navigation, home, model, content, answer, inputs, "
        "explanation");
    // Negative points scroll up, and the word up stands for a step of 300. The word end is another
    // name for the bottom.
    EXPECT_EQ(action::read_scroll_amount("UP").value(), action::ScrollAmount(action::Points{-300}));
    EXPECT_EQ(action::read_scroll_amount("end").value(), action::ScrollAmount(action::Bottom{}));
    EXPECT_EQ(action::read_scroll_amount("-120.5").value(),
              action::ScrollAmount(action::Points{-120.5f}));
    // inf is a word that number parsers commonly take as a float, so it needs its own refusal to
    // keep an infinite distance out of a scroll.
    EXPECT_EQ(action::read_scroll_amount("inf").error(),
              "\"inf\": give points (positive scrolls down), top or bottom");
    // A whole number from 1 picks by position. 0 is an error and not a title, since it is most
    // likely a miscount, but -1 falls through to a title search. Blanks alone count as nothing
    // given.
    EXPECT_EQ(action::read_item_ref("2").value(), action::ItemRef(action::ByNumber{2}));
    EXPECT_EQ(action::read_item_ref("0").error(), "numbers count from 1");
    EXPECT_EQ(action::read_item_ref("-1").value(), action::ItemRef(action::ByTitle{"-1"}));
    EXPECT_EQ(action::read_item_ref("  ").error(), "give a number (from 1) or words of a title");
}

// Lines, what they read as, and the text form written back.
TEST(ActionText, LinesAndTheirTextForm) {
    // text is the normal form, which may differ from line in case, blanks, quotes, aliases and
    // units: wait 2s is written back as wait 2000.
    struct Case {
        const char* line;
        step::Kind kind;
        const char* text;
    };
    // The zoom rows pin how a trailing time is told from a region. Words of a region are joined,
    // so The Answer becomes TheAnswer, and a bare 0.5 counts as seconds after a region or out.
    // Alone, 2s or 0.5 is the region. 601 is not taken as a time, so it joins the name and out 601
    // becomes the region out601.
    const Case cases[] = {
        {"Compute now", k::Compute{}, "compute"},
        {"OPEN differential_equations/", k::Open{"differential_equations", std::nullopt},
         "open differential_equations"},
        {"open a / b", k::Open{"a", "b"}, "open a/b"},
        {"\"open\" m", k::Open{"m", std::nullopt}, "open m"},
        {"set R1 = 120 ohm", k::Set{"R1", "120 ohm", std::nullopt}, "set R1 120 ohm"},
        {"search", k::Search{""}, "search"},
        {"wait", k::WaitIdle{}, "wait idle"},
        {"wait IDLE", k::WaitIdle{}, "wait idle"},
        {"wait 2s", k::Wait{2000}, "wait 2000"},
        {"toggle Theme", k::Theme{action::ThemeChoice::Toggle}, "theme toggle"},
        {"close Reading", k::CloseReading{}, "close reading"},
        {"choose +3", k::Choose{3}, "choose 3"},
        {"zoom The Answer 2s", k::Zoom{"TheAnswer", 2.0f}, "zoom TheAnswer 2s"},
        {"zoom Out", k::Zoom{std::nullopt, std::nullopt}, "zoom out"},
        {"zoom 2s", k::Zoom{"2s", std::nullopt}, "zoom 2s"},
        {"zoom out 0.5", k::Zoom{std::nullopt, 0.5f}, "zoom out 0.5s"},
        {"zoom answer 0.5", k::Zoom{"answer", 0.5f}, "zoom answer 0.5s"},
        {"zoom The Answer 2", k::Zoom{"TheAnswer", 2.0f}, "zoom TheAnswer 2s"},
        {"zoom out 601", k::Zoom{"out601", std::nullopt}, "zoom out601"},
        {"zoom 0.5", k::Zoom{"0.5", std::nullopt}, "zoom 0.5"},
        {"\"title\" \"Intro | part one\" 3s",
         k::Title{"Intro", "part one", std::nullopt, "Intro", 3.0f},
         "title \"Intro | part one\" 3s"},
        {"record start \"my clip.mp4\" 30fps", k::RecordStart{"my clip.mp4", 30u},
         "record start \"my clip.mp4\" 30"},
        {"resize 1600x1000", k::Resize{1600.0f, 1000.0f}, "resize 1600x1000"},
        {"caption Hi 1.5s", k::Caption{"Hi", 1.5f}, "caption \"Hi\" 1.5s"},
        {"next", k::NextFigure{}, "next figure"},
        {"prev figure", k::PreviousFigure{}, "previous figure"},
        {"copy answer", k::CopyAnswer{}, "copy answer"},
        {"Back", k::Back{}, "back"},
        {"figure Phase line", k::ShowFigure{action::ByTitle{"Phase line"}}, "figure Phase line"},
        {"enlarge 2", k::Enlarge{action::ByNumber{2}}, "enlarge 2"},
        {"scroll answer down", k::Scroll{"answer", action::Points{300}}, "scroll answer 300"},
        {"scroll inputs top", k::Scroll{"inputs", action::Top{}}, "scroll inputs top"},
        {"plan open the BJT", k::Do{"open the BJT", false}, "plan open the BJT"},
        {"tab figures", k::Tab{action::TabPart::Figures}, "tab figures"},
        {"nav hide", k::Nav{action::ShowHide::Hide}, "nav hide"},
        {"screenshot a.png answer", k::Screenshot{"a.png", "answer"}, "screenshot a.png answer"},
        // A state file with blanks in quotes, as for a screenshot (mend: the
        // quotes were part of the name); unquoted, the rest is the name.
        {"state \"my state.json\"", k::State{"my state.json"}, "state \"my state.json\""},
        {"state my state.json", k::State{"my state.json"}, "state \"my state.json\""},
        {"state s.json", k::State{"s.json"}, "state s.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto a = action::parse_action_text(c.line);
        // The assertion ends the whole test at the first line that does not read, so later rows go
        // unchecked until it is mended; the streamed error gives the reason.
        ASSERT_TRUE(a.ok()) << a.error();
        // The whole step is compared, not just its kind: a line read from text must leave the
        // second member empty and the third true.
        EXPECT_EQ(a.value(), (Action{c.kind, std::nullopt, true}));
        EXPECT_EQ(action::action_to_text(a.value()), c.text);
        // A clone has to equal its source in all that the step's comparison looks at.
        EXPECT_EQ(action::clone_action(a.value()), a.value());
    }
}

// Three sorts of refusal are covered: a line that matches no action, a known action with its
// argument missing, and an argument with a wrong value. Blanks after the word count as no
// argument, as in the ask row.
TEST(ActionText, LinesThatDoNotRead) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Near misses matter most here. set R1=120 fails because nothing separates name from value,
    // though R1 = 120 with blanks reads. next figures is unknown as a whole, though next and next
    // figure read. A title needs text before the bar, while the line under it may be empty.
    const Case cases[] = {
        {"   ", "empty action"},
        {"next figures", "unknown action \"next figures\" (docs/DESKTOP_AUTOMATION.md lists them)"},
        {"fly away", "unknown action \"fly away\" (docs/DESKTOP_AUTOMATION.md lists them)"},
        {"set R1=120", "set <input> <value> [unit]"},
        {"caption \"Hi", "the text has no closing quote"},
        {"choose 0", "choose <n>: the number of a search result, from 1"},
        {"choose two", "choose <n>: the number of a search result, from 1"},
        {"ask  ", "give a question"},
        {"do", "give a sentence"},
        {"open", "give a model, or model/capability"},
        {"close it", "close \"it\": use close, or close reading"},
        {"toggle Lights", "toggle \"lights\": use toggle nav or toggle theme"},
        {"record", "record start <file.mp4> [fps], or record stop"},
        {"record start", "record start <file.mp4> [fps]"},
        // Refused at once: no video could have these names.
        {"record start clip",
         "\"clip\": name the video NAME.mp4, NAME.mkv or NAME.mov (a "
         "recording is H.264 video)"},
        {"record start shot.png 30",
         "\"shot.png\": name the video NAME.mp4, NAME.mkv or "
         "NAME.mov (a recording is H.264 video)"},
        {"record start .",
         "\".\": name the video NAME.mp4, NAME.mkv or NAME.mov (a recording "
         "is H.264 video)"},
        {"state \"a.json\" b.json",
         "state [file.json]: one file name, in double quotes when it "
         "has blanks"},
        {"title | sub", "title <text> [| <line under it>] [seconds, e.g. 3s]"},
        {"zoom", "zoom <region> [seconds], or zoom out [seconds]"},
        {"screenshot", "screenshot <file.png> [region]"},
        {"theme blue", "\"blue\": use dark, light or toggle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto a = action::parse_action_text(c.line);
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.error(), c.error);
    }
}

// Whole numbers carry no decimal point, and fractions use no more digits than needed. 0.1f is not
// exactly 0.1 in binary, so printing it at full precision would add stray digits to the text form.
TEST(ActionText, FloatText) {
    EXPECT_EQ(action::float_text(1600.0f), "1600");
    EXPECT_EQ(action::float_text(1.5f), "1.5");
    EXPECT_EQ(action::float_text(0.25f), "0.25");
    EXPECT_EQ(action::float_text(0.1f), "0.1");
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// Takes the kind by value and moves it on, so each row of the table below can be built from a
// temporary.
Action act(step::Kind k) { return step::make(std::move(k)); }

// Every kind's text form reads back as the same action: files with blanks,
// captions holding quotes, values with their units, titles that are numbers.
TEST(ActionText, EveryTextFormReadsBackAsTheSameAction) {
    using action::ByNumber;
    using action::ByTitle;
    // The table is written by hand, so a new kind is covered once it gets a row. The odd rows
    // guard against misreading: the value =2 must not lose its sign to the form R1 = 120, the
    // caption wait 3s must not give up 3s as its time, and the title 3 must not turn into figure
    // number 3.
    const Action cases[] = {
        act(k::Home{}),
        act(k::Search{"radioactive decay"}),
        act(k::Search{""}),
        act(k::Choose{3}),
        act(k::Open{"differential_equations", std::nullopt}),
        act(k::Open{"differential_equations", "radiometric_age"}),
        act(k::Ask{"how old is a bone with 25% carbon left?"}),
        act(k::Set{"T", "5730", std::nullopt}),
        act(k::Set{"T", "5730", "yr"}),
        act(k::Set{"T", "57 30", "yr"}),
        act(k::Set{"x0", "=2", std::nullopt}),
        act(k::Set{"R 1", "a b c", std::nullopt}),
        act(k::Find{"t"}),
        act(k::Compute{}),
        act(k::Reset{}),
        act(k::Tab{action::TabPart::Explanation}),
        act(k::ShowFigure{ByNumber{2}}),
        act(k::ShowFigure{ByTitle{"direction field"}}),
        act(k::ShowFigure{ByTitle{"3"}}),
        act(k::Enlarge{ByTitle{"12"}}),
        act(k::Enlarge{ByNumber{1}}),
        act(k::NextFigure{}),
        act(k::PreviousFigure{}),
        act(k::OpenReading{ByTitle{"doubling time"}}),
        act(k::CloseReading{}),
        act(k::Close{}),
        act(k::About{}),
        act(k::Theme{action::ThemeChoice::Dark}),
        act(k::Nav{action::ShowHide::Toggle}),
        act(k::Scroll{"inputs", action::Points{-120.5f}}),
        act(k::Scroll{"answer", action::Bottom{}}),
        act(k::Scroll{"home", action::Top{}}),
        act(k::Resize{1600.0f, 1000.0f}),
        act(k::Wait{2500}),
        act(k::WaitIdle{}),
        act(k::Screenshot{"a.png", std::nullopt}),
        act(k::Screenshot{"my shots/a b.png", "answer"}),
        act(k::CopyAnswer{}),
        act(k::State{std::nullopt}),
        act(k::State{"states/one state.json"}),
        act(k::Quit{}),
        act(k::Do{"open the logistic model and set r to 2", true}),
        act(k::Do{"compute", false}),
        act(k::RecordStart{"my clip.mp4", 24}),
        act(k::RecordStart{"clip.mp4", std::nullopt}),
        act(k::RecordStop{}),
        act(k::Caption{"He said \"hi\"", 1.5f}),
        act(k::Caption{"wait 3s", std::nullopt}),
        act(k::Caption{"", std::nullopt}),
        act(k::Title{"Intro", "part \"one\"", std::nullopt, "Intro", 3.0f}),
        act(k::Title{"Logistic growth", "", std::nullopt, "Logistic growth", std::nullopt}),
        act(k::Narrate{"the population levels off", std::nullopt, false}),
        act(k::Chapter{"Decay"}),
        act(k::Zoom{std::nullopt, 0.25f}),
        act(k::Zoom{"answer", std::nullopt}),
        act(k::Highlight{"inputs", 2.0f}),
    };
    for (const Action& a : cases) {
        const std::string text = action::action_to_text(a);
        SCOPED_TRACE(text);
        auto back = action::parse_action_text(text);
        ASSERT_TRUE(back.ok()) << back.error();
        // This compares the kinds alone; the step's other members are not part of the text form's
        // promise here.
        EXPECT_TRUE(back.value().kind == a.kind);
        // Writing the reread action must give the same text again, so the form is stable after one
        // pass.
        EXPECT_EQ(action::action_to_text(back.value()), text);
    }
}

// Pins the exact spelling, since the round trip above would accept any form that reads back.
// Quotes appear where the plain form would mean something else: around a value with a separate
// unit, a file name with a blank and a title that looks like a number. Quotes inside a caption are
// written as they are, with no escapes.
TEST(ActionText, MendedForms) {
    struct Case {
        Action action;
        const char* text;
    };
    const Case cases[] = {
        {act(k::Set{"T", "5730", "yr"}), "set T \"5730\" yr"},
        {act(k::Screenshot{"a b.png", std::nullopt}), "screenshot \"a b.png\""},
        {act(k::ShowFigure{action::ByTitle{"3"}}), "figure \"3\""},
        {act(k::Caption{"say \"hi\"", std::nullopt}), "caption \"say \"hi\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(action::action_to_text(c.action), c.text);
    }
    // An unquoted value still reads as written, unit and all.
    auto plain = action::parse_action_text("set T 5730 yr");
    ASSERT_TRUE(plain.ok());
    // Without quotes the unit stays part of the value and the unit member is empty. That makes it
    // a different action from the one written as set T "5730" yr, which is why the writer has to
    // quote the value when a unit is held apart.
    EXPECT_TRUE(plain.value().kind == step::Kind(k::Set{"T", "5730 yr", std::nullopt}));
}

}  // namespace VN_FILE_ID
}  // namespace
