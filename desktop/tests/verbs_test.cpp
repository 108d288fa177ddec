// The verb table: every step kind is written by exactly one row, whose word
// begins the text it writes; every text form and every JSON object step
// reads back, through the same table, as the step it stands for. The kinds
// that carry worker results are no steps and have no row.
#include "automation/verbs.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "automation/action_json.h"
#include "automation/action_text.h"
#include "automation/step_forms.h"

namespace {
namespace VN_FILE_ID {

namespace ak = action::kind;
namespace sk = step::kind;

// One step of each kind (two where a kind has two words or forms), the
// worker kinds aside.
std::vector<step::Step> samples() {
    using action::ByNumber;
    using action::ByTitle;
    return {
        step::make(ak::Home{}),
        step::make(ak::Search{"radioactive decay"}),
        step::make(ak::Choose{3}),
        step::make(ak::Open{"differential_equations", "radiometric_age"}),
        step::make(ak::Ask{"how old is a bone with 25% carbon left?"}),
        step::make(ak::Set{"T", "5730", "yr"}),
        step::make(ak::Find{"t"}),
        step::make(ak::Compute{}),
        step::make(ak::Reset{}),
        step::make(ak::Tab{action::TabPart::Explanation}),
        step::make(ak::ShowFigure{ByTitle{"direction field"}}),
        step::make(ak::Enlarge{ByNumber{1}}),
        step::make(ak::NextFigure{}),
        step::make(ak::PreviousFigure{}),
        step::make(ak::OpenReading{ByTitle{"doubling time"}}),
        step::make(ak::CloseReading{}),
        step::make(ak::Close{}),
        step::make(ak::About{}),
        step::make(ak::Theme{action::ThemeChoice::Dark}),
        step::make(ak::Nav{action::ShowHide::Toggle}),
        step::make(ak::Scroll{"inputs", action::Points{-120.5f}}),
        step::make(ak::Resize{1600.0f, 1000.0f}),
        step::make(ak::CopyAnswer{}),
        step::make(ak::Back{}),
        step::make(sk::Wait{2500}),
        step::make(sk::WaitIdle{}),
        step::make(sk::Screenshot{"my shots/a b.png", "answer"}),
        step::make(sk::State{"s.json"}),
        step::make(sk::Quit{}),
        step::make(sk::Do{"open the logistic model", true}),
        step::make(sk::Do{"compute", false}),
        step::make(sk::RecordStart{"my clip.mp4", 24}),
        step::make(sk::RecordStop{}),
        step::make(sk::Caption{"He said \"hi\"", 1.5f}),
        step::make(sk::Title{"Intro", "part one", std::nullopt, "Intro", 3.0f}),
        step::make(sk::Narrate{"the population levels off", std::nullopt, false}),
        step::make(sk::Chapter{"Decay"}),
        step::make(sk::Zoom{"answer", 0.25f}),
        step::make(sk::Highlight{"inputs", 2.0f}),
    };
}

// Which alternative a step is: (0, action kind) or (1, run-only kind).
std::pair<std::size_t, std::size_t> alternative(const step::Kind& k) {
    if (const action::Kind* a = step::action_of(k)) return {0, a->index()};
    return {1, std::get<step::RunOnly>(k).index()};
}

TEST(Verbs, EveryKindHasOneWritingRowAndReadsBack) {
    std::set<std::pair<std::size_t, std::size_t>> seen;
    for (const step::Step& s : samples()) {
        const action::Kind* a = step::action_of(s.kind);
        ASSERT_FALSE(a && action::from_worker(*a));
        seen.insert(alternative(s.kind));
        const verbs::Verb* writer = nullptr;
        std::string text;
        for (const verbs::Verb& v : verbs::table()) {
            if (v.write == nullptr) continue;
            if (auto t = v.write(s.kind)) {
                EXPECT_EQ(writer, nullptr)
                    << v.name << " and " << writer->name << " both write " << *t;
                writer = &v;
                text = *t;
            }
        }
        ASSERT_NE(writer, nullptr);
        SCOPED_TRACE(text);
        // The row's word begins the text, and the text reads back through
        // the same row as the same step.
        EXPECT_EQ(action::split_first_word(text).first, writer->name);
        EXPECT_NE(writer->read_text, nullptr);
        auto back = action::parse_action_text(text);
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_TRUE(back.value() == s);
        EXPECT_EQ(action::action_to_text(back.value()), text);
    }
    // Every kind of both halves but the worker kinds has a sample, so every
    // such kind was checked.
    EXPECT_EQ(seen.size(), std::variant_size_v<action::Kind> - action::WorkerKinds::size +
                               std::variant_size_v<step::RunOnly>);
}

// The worker kinds are written by no row, so no step text stands for one.
TEST(Verbs, WorkerKindsHaveNoRow) {
    const action::Kind kinds[] = {action::kind::AnswerComputed{}, action::kind::FiguresListed{},
                                  action::kind::FigureDrawn{}, action::kind::QuestionRead{},
                                  action::kind::WorkerNotStarted{}};
    static_assert(std::size(kinds) == action::WorkerKinds::size);
    std::set<std::size_t> seen;
    for (const action::Kind& k : kinds) {
        EXPECT_TRUE(action::from_worker(k));
        seen.insert(k.index());
        const step::Kind kind(k);
        for (const verbs::Verb& v : verbs::table()) {
            if (v.write != nullptr) {
                EXPECT_FALSE(v.write(kind)) << v.name;
            }
        }
        EXPECT_EQ(verbs::write(kind), "");
    }
    EXPECT_EQ(seen.size(), action::WorkerKinds::size);
    EXPECT_FALSE(action::from_worker(action::kind::Compute{}));
}

TEST(Verbs, NamesAreUniqueAndEveryRowReadsSomething) {
    std::set<std::string_view> names;
    for (const verbs::Verb& v : verbs::table()) {
        EXPECT_TRUE(names.insert(v.name).second) << v.name;
        EXPECT_TRUE(v.read_text != nullptr || v.read_json != nullptr) << v.name;
        EXPECT_EQ(verbs::find(v.name), &v);
    }
    EXPECT_EQ(verbs::find("fly"), nullptr);
}

// JSON object steps read through the rows of their names and agree with the
// text forms: JSON -> step -> text -> step gives the same step.
TEST(Verbs, JsonStepsReadBackThroughTheirText) {
    const char* objects[] = {
        R"({"action":"open","model":"differential_equations","capability":"radiometric_age"})",
        R"({"action":"set","input":"T","value":"5730","unit":"yr"})",
        R"({"action":"search","text":"decay"})",
        R"({"action":"choose","index":2})",
        R"({"action":"ask","question":"how old?"})",
        R"({"action":"find","symbol":"t"})",
        R"({"action":"figure","index":2})",
        R"({"action":"enlarge","title":"Phase line"})",
        R"({"action":"reading","number":1})",
        R"({"action":"tab","tab":"figures"})",
        R"({"action":"theme","theme":"light"})",
        R"({"action":"nav","show":true})",
        R"({"action":"toggle nav"})",
        R"({"action":"scroll","region":"answer","amount":"bottom"})",
        R"({"action":"resize","width":1280,"height":800})",
        R"({"action":"wait","ms":250})",
        R"({"action":"wait"})",
        R"({"action":"screenshot","file":"a b.png","region":"answer"})",
        R"({"action":"state","file":"s.json"})",
        R"({"action":"do","text":"compute","run":false})",
        R"({"action":"plan","text":"compute"})",
        R"({"action":"record start","file":"clip.mp4","fps":24})",
        R"({"action":"record","text":"stop"})",
        R"({"action":"caption","text":"Hi","seconds":1.5})",
        R"({"action":"title","title":"Intro","subtitle":"one","seconds":2})",
        R"({"action":"narrate","text":"Hello"})",
        R"({"action":"chapter","title":"Decay"})",
        R"({"action":"zoom","region":"answer","seconds":0.5})",
        R"({"action":"highlight","region":"inputs","seconds":1})",
        R"({"action":"home"})",
        R"({"action":"quit"})",
    };
    for (const char* text : objects) {
        SCOPED_TRACE(text);
        auto value = json::parse(text);
        ASSERT_TRUE(value.ok());
        auto s = action::parse_action_json(value.value());
        ASSERT_TRUE(s.ok()) << s.error();
        auto back = action::parse_action_text(action::action_to_text(s.value()));
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_TRUE(back.value().kind == s.value().kind) << action::action_to_text(s.value());
    }
}

}  // namespace VN_FILE_ID
}  // namespace
