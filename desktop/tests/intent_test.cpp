// Sentences read into plans against snapshots of this model's window: the
// sentence loop, clauses, context updates between clauses, questions and the
// fixed failure texts.
#include "intent/intent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "bridge/data.h"
#include "intent/intent_context.h"
#include "intent_fixtures.h"

namespace {
namespace VN_FILE_ID {

namespace fx = intent_fixtures;
using Texts = std::vector<std::string>;

// The plan's action texts, or "error: {message}".
Texts plan_of(std::string_view sentence, const json::Value& snapshot) {
    intent::CommandResult r = intent::read_command(sentence, snapshot);
    if (!r.ok()) return {"error: " + r.error()};
    return fx::texts(r.value());
}

TEST(Intent, HelpTextIsTheProgramsOwn) {
    EXPECT_TRUE(intent::kHelpText.starts_with("It understands: open a capability or a model"));
    // Its examples are of this model (each is read in IntentTable.HelpExamples).
    for (std::string_view other : {"BJT", "R1", "VCC", "Bode", "collector", "ohm"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(intent::kHelpText.find(other), std::string_view::npos);
    }
}

TEST(Intent, ReadsSentencesOnThisModel) {
    json::Value home = fx::parse(fx::kHome);
    json::Value logistic = fx::parse(fx::kLogistic);
    struct Case {
        std::string_view sentence;
        const json::Value* snapshot;
        Texts want;
    };
    const Case kCases[] = {
        // The second clause is read against the capability the first opens.
        {"open radiometric dating and set p to 0.5",
         &home,
         {"open differential_equations/radiometric_age", "set p 0.5"}},
        {"could you open radiometric dating, then set T to 5730 please",
         &home,
         {"open differential_equations/radiometric_age", "set T 5730"}},
        {"set K to 1000", &logistic, {"set K 1000"}},
        {"set K to a thousand", &logistic, {"set K 1000"}},
        {"double r", &logistic, {"set r 1"}},
        {"make t smaller", &logistic, {"set t 4"}},
        // Figures shown side by side: the second one is enlarged.
        {"show the second figure", &logistic, {"enlarge 2"}},
        {"switch to dark mode", &logistic, {"theme dark"}},
        {"take a screenshot of the figures",
         &logistic,
         {"screenshot screenshot-figures.png figures"}},
        {"set r to 0.25 and double it", &logistic, {"set r 0.25", "set r 0.5"}},
        {"open differential equations", &logistic, {"open differential_equations"}},
        {"go home and take a screenshot of the search box",
         &logistic,
         {"home", "screenshot screenshot-search-box.png search_box"}},
        {"wait 2 minutes", &home, {"wait 120000"}},
        {"pause for half a minute", &home, {"wait 30000"}},
        {"open the euler method, set h to 0.05 then double n",
         &home,
         {"open differential_equations/euler_method", "set h 0.05", "set n 4"}},
        {"quit the app, then open radiometric dating",
         &home,
         {"quit", "open differential_equations/radiometric_age"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_of(c.sentence, *c.snapshot), c.want);
    }
}

TEST(Intent, ShowsTheFigureInPlaceWhenFiguresAreShownOneAtATime) {
    json::Value one = fx::parse(fx::kLogistic);
    one.set("figures", fx::parse(R"({"count": 2, "shown": "one at a time", "current": 1,
                                     "items": [{"title": "Population over time"},
                                               {"title": "Growth rate against population"}]})"));
    EXPECT_EQ(plan_of("show the second figure", one), Texts{"figure 2"});
    EXPECT_EQ(plan_of("enlarge the second figure", one), Texts{"enlarge 2"});
    EXPECT_EQ(plan_of("next figure", one), Texts{"next figure"});
}

// "logistic growth" fits three capabilities of the model (population at a
// time, inflection, harvesting) with close search scores: none is opened,
// the search shows them and the reader says which.
TEST(Intent, SeveralCapabilitiesMatchTheLogisticGrowth) {
    intent::CommandResult r =
        intent::read_command("open the logistic growth", fx::parse(fx::kHome));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(fx::texts(r.value()), Texts{"search logistic growth"});
    ASSERT_TRUE(r.value().say);
    const std::string& say = *r.value().say;
    EXPECT_TRUE(say.starts_with("Several capabilities match \"logistic growth\": ")) << say;
    EXPECT_TRUE(say.ends_with(". The search shows them; say \"choose 1\" (or another number)."))
        << say;
    EXPECT_NE(say.find("Logistic growth: population at a time"), std::string::npos) << say;
    EXPECT_NE(say.find("Logistic growth with constant harvesting: equilibria"), std::string::npos)
        << say;
}

// A name with an apostrophe is compared by its runs of letters, as the
// capability names are: "euler's methods" finds "Euler's method" (among
// other Euler methods of close score) instead of matching nothing.
TEST(Intent, AnApostropheDoesNotHideACapability) {
    intent::CommandResult r = intent::read_command("open euler's methods", fx::parse(fx::kHome));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(fx::texts(r.value()), Texts{"search euler's methods"});
    ASSERT_TRUE(r.value().say);
    EXPECT_TRUE(r.value().say->starts_with(
        "Several capabilities match \"euler's methods\": Euler's method;"))
        << *r.value().say;
}

// A capability's whole name, as the navigation lists it, or its key, opens
// it however many others share its words; the letter case, apostrophes and
// marks between words do not count.
TEST(Intent, ACapabilitysWholeNameOpensIt) {
    struct Case {
        std::string_view sentence, key;
    };
    constexpr Case kCases[] = {
        {"open newton's law of cooling: temperature at a time", "newton_cooling_temperature"},
        {"open Newton's Law of Cooling - temperature at a time", "newton_cooling_temperature"},
        {"open newton's law of cooling: time to reach a temperature", "newton_cooling_time"},
        {"open euler's method", "euler_method"},
        {"go to newton_cooling_time", "newton_cooling_time"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_of(c.sentence, fx::parse(fx::kHome)),
                  Texts{"open differential_equations/" + std::string(c.key)});
    }
}

TEST(Intent, ALaterSymbolPicksTheCapabilityWithThatInput) {
    // Of the logistic capabilities only the one with an initial population P0
    // and a time t is left when the next clause sets P0.
    Texts got = plan_of("open the logistic growth and set P0 to 20", fx::parse(fx::kHome));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == "open differential_equations/logistic_value" ||
                got[0] == "open differential_equations/logistic_inflection")
        << got[0];
    EXPECT_EQ(got[1], "set P0 20");
}

TEST(Intent, FailsWithTheProgramsTexts) {
    json::Value home = fx::parse(fx::kHome);
    std::string help(intent::kHelpText);
    struct Case {
        std::string_view sentence, error;
    };
    const Case kCases[] = {
        {"   ", "Say what to do. "},
        {"and then and", "Not understood: \"and then and\". "},
        {"frobnicate the widget", "Not understood: \"frobnicate the widget\". "},
        {"please uninstall it",
         "\"uninstall\" is not something this app does: it computes and shows, offline, and "
         "changes nothing on the computer. "},
        {"open Xyzzy", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        intent::CommandResult r = intent::read_command(c.sentence, home);
        ASSERT_FALSE(r.ok());
        if (!c.error.empty()) {
            EXPECT_EQ(r.error(), std::string(c.error) + help);
        }
    }
    EXPECT_EQ(intent::read_command("open Xyzzy", home).error(),
              "no capability matches \"Xyzzy\" (try search)");
}

TEST(Intent, SaysTextsAndAsksQuestions) {
    json::Value logistic = fx::parse(fx::kLogistic);
    intent::CommandResult help = intent::read_command("what can i do?", logistic);
    ASSERT_TRUE(help.ok());
    EXPECT_TRUE(help.value().actions.empty());
    EXPECT_EQ(help.value().say, std::string(intent::kHelpText));

    intent::CommandResult two =
        intent::read_command("what version is this and where am i", logistic);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two.value().say,
              "This is VELNOR 1.5.0. On screen: Differential Equations / Logistic growth: "
              "population at a time.");

    // Two stated quantities with units and a question word: one Ask, as typed.
    EXPECT_EQ(plan_of("  what is the age of a sample at 5 s and 3 s?  ", logistic),
              Texts{"ask what is the age of a sample at 5 s and 3 s?"});
    // Read by no recogniser, but a question.
    EXPECT_EQ(plan_of("how old is a sample that keeps a quarter of its carbon", logistic),
              Texts{"ask how old is a sample that keeps a quarter of its carbon"});
}

TEST(Intent, SplitsClauses) {
    json::Value logistic = fx::parse(fx::kLogistic);
    EXPECT_EQ(plan_of("set r to 1, 2", logistic),
              Texts{"error: Not understood: \"set r to 1, 2\". " + std::string(intent::kHelpText)});
    EXPECT_EQ(plan_of("set K to 1,000", logistic), Texts{"set K 1000"});
    EXPECT_EQ(plan_of("double r after that halve it", logistic), (Texts{"set r 1", "set r 0.5"}));
}

TEST(Intent, ReadsTheCommandLinesSentenceAtHome) {
    // With no capability open the set clause has nothing to set, and says so.
    EXPECT_EQ(plan_of("set p to 0.5", fx::parse(fx::kHome)),
              Texts{"error: no capability is open, so there is no input \"p\" (open one first)"});
}

// ---- Commands as students type them -------------------------------------------------------

// The picture of the screen with a capability of the built-in model open at
// its worked example ("" for the home page).
intent::ScreenContext on(std::string_view key) {
    intent::ScreenContext c = intent::context_from_snapshot(fx::parse(fx::kHome));
    if (!key.empty())
        intent::update_context(
            c, step::make(action::kind::Open{"differential_equations", std::string(key)}));
    return c;
}

// The plan's action texts and "say: {text}" last, or "error: {message}".
Texts plan_on(std::string_view key, std::string_view sentence) {
    intent::CommandResult r = intent::read_command_in(sentence, on(key));
    if (!r.ok()) return {"error: " + r.error()};
    Texts out = fx::texts(r.value());
    if (r.value().say) out.push_back("say: " + *r.value().say);
    return out;
}

constexpr std::string_view kUnitNotUsed =
    " is not used: this capability takes plain numbers in consistent units";

TEST(IntentTable, CommandsAsStudentsTypeThem) {
    struct Case {
        std::string_view page;  // capability key, "" for the home page
        std::string_view sentence;
        Texts want;
    };
    const std::string yr = "say: the unit yr" + std::string(kUnitNotUsed);
    const std::string celsius = "say: the unit °C" + std::string(kUnitNotUsed);
    const Case kCases[] = {
        // Opening: by the inputs later clauses set, by keywords, by name.
        {"",
         "open the logistic map and set r to 3.2",
         {"open differential_equations/logistic_map_fixed_points", "set r 3.2"}},
        {"",
         "open classical rk4 and set h to 0.05",
         {"open differential_equations/runge_kutta_4", "set h 0.05"}},
        {"", "open carbon dating", {"open differential_equations/radiometric_age"}},
        {"",
         "open radiometric dating and set p to 40%",
         {"open differential_equations/radiometric_age", "set p 0.4"}},
        {"",
         "open the lorenz hopf threshold and set beta to 8/3",
         {"open differential_equations/lorenz_hopf_threshold", "set beta 2.6666666666666665"}},
        {"",
         "set p to 0.5",
         {"error: no capability is open, so there is no input \"p\" (open one first)"}},
        {"", "search for stiff equations", {"search stiff equations"}},
        // Letter case: t1 is not T1, T is not t.
        {"newton_cooling_constant", "set t1 to 8", {"set t1 8"}},
        {"newton_cooling_constant", "set T1 to 8", {"set T1 8"}},
        {"radiometric_age", "what is T?", {"say: T (half-life (> 0)) is set to 5730."}},
        {"radiometric_age", "double T", {"set T 11460"}},
        // Numbers in words, quotients, percentages of a fraction.
        {"radiometric_age", "set p to 40 percent", {"set p 0.4"}},
        {"sir_epidemic", "set I0 to 2%", {"set I0 0.02"}},
        {"logistic_map_lyapunov", "set x0 to 40%", {"set x0 0.4"}},
        {"logistic_map_lyapunov",
         "set r to 40%",
         {"error: r takes a value, not a percentage (say \"increase r by 10%\")"}},
        {"radiometric_age", "set p to 1/3", {"set p 0.3333333333333333"}},
        {"radiometric_age", "set p to a quarter", {"set p 0.25"}},
        {"logistic_value", "set r to three point five", {"set r 3.5"}},
        {"logistic_value", "make r two thirds", {"set r 0.6666666666666666"}},
        {"logistic_value",
         "set r to 5%",
         {"error: r takes a value, not a percentage (say \"increase r by 10%\")"}},
        {"logistic_value", "increase K by 10%", {"set K 1100"}},
        {"euler_method", "set h to 1/8", {"set h 0.125"}},
        {"euler_method", "set n to twelve", {"set n 12"}},
        {"euler_method", "use 20 steps", {"set n 20"}},
        {"doubling_time", "make k smaller", {"set k 0.035"}},
        // Units on plain numbers: taken, and said to be left out.
        {"radiometric_age", "set T to 5730 years", {"set T 5730", yr}},
        {"newton_cooling_temperature", "set T0 to 95 °C", {"set T0 95", celsius}},
        // Values with commas stay whole; a choice written with its hyphen.
        {"routh_hurwitz", "set coeffs to 1, 2, 3, 10", {"set coeffs 1, 2, 3, 10"}},
        {"phase_portrait_2x2", "set A to [[1, 2], [3, -4]]", {"set A [[1, 2], [3, -4]]"}},
        {"sturm_liouville_eigenvalues",
         "set bc to dirichlet-neumann",
         {"set bc dirichlet-neumann"}},
        // A name that is no input of the page.
        {"logistic_map_fixed_points",
         "set k to 0.1",
         {"error: the open capability has no input \"k\": its inputs are r"}},
        {"radiometric_age",
         "set the speed to 5",
         {"error: the open capability has no input \"speed\": its inputs are T, p"}},
        // Tabs, computing again, the worked example.
        {"euler_method", "go to the explanation tab", {"tab explanation"}},
        {"euler_method", "switch to the figures tab", {"tab figures"}},
        {"euler_method", "open the inputs tab", {"tab inputs"}},
        {"euler_method", "compute it again", {"compute"}},
        {"euler_method", "reset to the example", {"reset"}},
        {"logistic_map_fixed_points",
         "set r to 3.2, then show the figures",
         {"set r 3.2", "tab figures"}},
        {"euler_method", "set h to 0.05 and double n", {"set h 0.05", "set n 4"}},
        {"newton_cooling_constant",
         "what is t1",
         {"say: t1 (time of the measurement (> 0)) is set to 5."}},
    };
    EXPECT_GE(std::size(kCases), 35u);
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.page) + ": " + std::string(c.sentence));
        EXPECT_EQ(plan_on(c.page, c.sentence), c.want);
    }
}

// Several capabilities fit and a later clause waits for one of them: the
// sentence stops with a message that says so, and a lone open shows them.
// Inputs named by the words of their role in the model's reading table, not
// only by their meaning; verbs spelled as they sound.
TEST(IntentTable, InputsByRole) {
    struct Case {
        std::string_view page, sentence;
        Texts want;
    };
    const Case kCases[] = {
        {"newton_cooling_temperature", "set the room temperature to 18", {"set Ta 18"}},
        {"newton_cooling_temperature", "set the starting temperature to 90", {"set T0 90"}},
        {"newton_cooling_temperature", "make the starting temperature 85", {"set T0 85"}},
        // Words of no role of any input name nothing.
        {"newton_cooling_temperature",
         "set the purple temperature to 18",
         {"error: the open capability has no input \"purple temperature\": its inputs are T0, "
          "Ta, k, t"}},
        {"newton_cooling_temperature",
         "dubble the cooling constant",
         {"set k 0.2", "say: Read \"dubble\" as \"double\"."}},
        {"newton_cooling_temperature",
         "tripple the cooling constant",
         {"set k 0.3", "say: Read \"tripple\" as \"triple\"."}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_on(c.page, c.sentence), c.want);
    }
}

TEST(IntentTable, SeveralCapabilitiesFit) {
    Texts got = plan_on("", "open rk4");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "search rk4");
    EXPECT_TRUE(
        got[1].starts_with("say: Several capabilities match \"rk4\": RK4 for a system of two "
                           "first-order equations; Classical Runge-Kutta method (RK4)"))
        << got[1];
    got = plan_on("", "open the logistic map and set k to 3");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].starts_with("error: Several capabilities match \"logistic map\": "))
        << got[0];
    EXPECT_TRUE(
        got[0].ends_with(". Say which one to open (\"open Logistic map: fixed points and "
                         "their stability\")."))
        << got[0];
}

// Every example of the help text is read on a page where it applies.
TEST(IntentTable, HelpExamples) {
    std::string help(intent::kHelpText);
    struct Example {
        std::string_view page, sentence;
    };
    constexpr Example kExamples[] = {
        {"", "open the logistic map and set r to 3.2"},
        {"radiometric_age", "set p to 40%"},
        {"doubling_time", "set k to 1/3"},
        {"radiometric_age", "double T"},
        {"doubling_time", "make k smaller"},
        {"logistic_value", "increase K by 10%"},
        {"", "search for stiff equations"},
        {"logistic_value", "show the figures"},
        {"phase_portrait_2x2", "enlarge the second figure"},
        {"logistic_value", "take a screenshot of the figures"},
        {"radiometric_age", "what is the half-life?"},
        {"", "how old is a sample with p = 0.4 and T = 5730?"},
    };
    std::size_t quoted = 0;
    for (std::size_t at = help.find('"'); at != std::string::npos; at = help.find('"', at + 1)) {
        std::size_t end = help.find('"', at + 1);
        std::string example = help.substr(at + 1, end - at - 1);
        SCOPED_TRACE(example);
        auto row = std::find_if(std::begin(kExamples), std::end(kExamples),
                                [&](const Example& e) { return e.sentence == example; });
        ASSERT_NE(row, std::end(kExamples));
        intent::CommandResult r = intent::read_command_in(example, on(row->page));
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_FALSE(r.value().actions.empty() && !r.value().say);
        ++quoted;
        at = end;
    }
    EXPECT_EQ(quoted, std::size(kExamples));
}

// The clauses that read are done, and the say text names those that did
// not; a clause that meant to go elsewhere leaves out itself and the rest.
TEST(Intent, RunsTheClausesThatReadAndNamesTheOthers) {
    struct Case {
        std::string_view page, sentence;
        Texts want;
    };
    const Case kCases[] = {
        {"lorenz_equilibria",
         "set sigma to 12 and frobnicate rho",
         {"set sigma 12", "say: Not understood: \"frobnicate rho\"; the rest was read."}},
        {"lorenz_equilibria",
         "zork, set beta to 3 and blorp",
         {"set beta 3", "say: Not understood: \"zork\", \"blorp\"; the rest was read."}},
        {"",
         "go home and frobnicate",
         {"home", "say: Not understood: \"frobnicate\"; the rest was read."}},
        {"logistic_value",
         "set r to 0.4, go back there and set K to 9, then double t",
         {"set r 0.4",
          "say: Not understood: \"go back there\" (so \"set K to 9, double t\" was left "
          "out); the rest was read."}},
        {"lorenz_equilibria", "set beta to 3 and rho to 20", {"set beta 3", "set rho 20"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_on(c.page, c.sentence), c.want);
    }
}

// A sentence longer than a person types, or nested deeper than a value
// needs, is refused with a message before it is read.
TEST(Intent, RefusesSentencesBeyondItsBounds) {
    const std::string at_limit = "set r to 0.5 " + std::string(intent::kMaxCommandChars - 13, ' ');
    ASSERT_EQ(at_limit.size(), intent::kMaxCommandChars);
    EXPECT_EQ(plan_on("logistic_value", at_limit), Texts{"set r 0.5"});
    const std::string long_words = "plan " + std::string(160000, 'a');
    const std::string many_words = [] {
        std::string s;
        while (s.size() <= intent::kMaxCommandChars) s += "set r to 1 and ";
        return s;
    }();
    // Characters are counted, not bytes: 1,000 two-byte letters are in bounds.
    std::string greek;
    for (int i = 0; i < 1000; ++i) greek += "\u03b2";
    EXPECT_EQ(plan_on("logistic_value", greek).at(0).rfind("error: Not understood", 0), 0u);
    for (const std::string& s :
         {long_words, many_words, greek + "x" + greek, std::string(20000, '(')})
        EXPECT_EQ(plan_on("logistic_value", s),
                  Texts{"error: The command is longer than 2000 characters."});

    std::string nested = "set A to " + std::string(11, '[') + "1" + std::string(11, ']');
    std::string deep(1000, '(');
    std::string mixed = "set f to " + std::string(6, '(') + std::string(5, '[') + "t";
    for (const std::string& s : {nested, deep, mixed})
        EXPECT_EQ(plan_on("phase_portrait_2x2", s),
                  Texts{"error: The command has brackets nested more than 10 deep."});
    // Ten levels, and brackets that close again, are read.
    std::string ten = "set f to " + std::string(10, '(') + "t" + std::string(10, ')');
    std::string flat = "set f to ";
    for (int i = 0; i < 30; ++i) flat += "(t)+";
    for (const std::string& s : {ten, flat + "1"})
        EXPECT_EQ(plan_on("euler_method", s).at(0).rfind("set f ( ", 0), 0u) << s;
}

// An expression takes everything after its connector: a number inside it is
// part of it, not the value ("set f to t + 1" once set f to 1).
TEST(Intent, AnExpressionIsSetWhole) {
    struct Case {
        std::string_view page, sentence;
        Texts want;
    };
    const Case kCases[] = {
        {"euler_method", "set f to t + 1", {"set f t + 1"}},
        {"euler_method", "set f = sin(t) - 2*y", {"set f sin ( t ) - 2*y"}},
        {"autonomous_equilibria", "set f to y*(1 - y/3)", {"set f y* ( 1 - y/3 )"}},
        {"linear_system_solution", "set x0 to 2, -1", {"set x0 2, -1"}},
        {"euler_method", "set h to 0.2", {"set h 0.2"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_on(c.page, c.sentence), c.want);
    }
}

// A clause no reader takes as typed is read again with its typos corrected
// by the search's typo-tolerant match, against the words of the readers and
// of the page; the plan then says how it read them. A word near two words,
// or a clause that reads as typed, is left alone.
TEST(Intent, ReadsTyposThroughTheSearchMatch) {
    struct Case {
        std::string_view page, sentence;
        Texts want;
    };
    const Case kCases[] = {
        {"euler_method", "compte", {"compute", "say: Read \"compte\" as \"compute\"."}},
        {"newton_cooling_temperature",
         "set the ambiant temprature to 18",
         {"set Ta 18", "say: Read \"ambiant\" as \"ambient\", \"temprature\" as \"temperature\"."}},
        {"",
         "serch for heat equation",
         {"search heat equation", "say: Read \"serch\" as \"search\"."}},
        {"logistic_value",
         "increse K by 100",
         {"set K 1100", "say: Read \"increse\" as \"increase\"."}},
        {"euler_method", "sett h to 0.2", {"set h 0.2", "say: Read \"sett\" as \"set\"."}},
        // Two letters the wrong way round are one typo.
        {"euler_method", "comptue", {"compute", "say: Read \"comptue\" as \"compute\"."}},
        {"euler_method",
         "calcualte the answer",
         {"compute", "say: Read \"calcualte\" as \"calculate\"."}},
        // "tape" is one typo from both "take" and "type": neither is run,
        // the user is asked.
        {"euler_method",
         "tape h",
         {"error: \"tape\" could be \"take\" or \"type\": type it again."}},
        // A verb spelled as it sounds ("dubble" is two typos from "double").
        {"newton_cooling_constant",
         "dubble t1",
         {"set t1 10", "say: Read \"dubble\" as \"double\"."}},
        // A short word with two letters the wrong way round: only a command
        // word is read for it.
        {"euler_method", "halve teh step size", {"set h 0.05", "say: Read \"teh\" as \"the\"."}},
        {"euler_method", "ste h to 0.2", {"set h 0.2", "say: Read \"ste\" as \"set\"."}},
        // Of two words equally near, the one of the typed letters is read:
        // "setp" is "step" (two letters swapped), not "set" (one added).
        {"euler_method", "halve the setp size", {"set h 0.05", "say: Read \"setp\" as \"step\"."}},
        // A page without the input meant names its inputs, in the corrected
        // words.
        {"explicit_step_limit",
         "halve teh step size",
         {"error: the open capability has no input \"step size\": its inputs are method, lam"}},
        {"logistic_value",
         "dubble h",
         {"error: the open capability has no input \"h\": its inputs are P0, r, K, t"}},
        // The pieces of a hyphenated word are put right one by one.
        {"half_life_decay",
         "set the half-lfie to 10",
         {"set T 10", "say: Read \"half-lfie\" as \"half-life\"."}},
        // A choice set as typed whose mistyped words name another value is
        // set as corrected.
        {"explicit_step_limit",
         "use improvd euler",
         {"set method heun", "say: Read \"improvd\" as \"improved\"."}},
        // "implicit" is a word of the page's choices, never read as
        // "explicit".
        {"explicit_step_limit",
         "use implicit euler",
         {"error: method is one of: euler, heun, midpoint, rk4"}},
        // Nothing near enough: another first letter.
        {"newton_cooling_constant",
         "bubble t1",
         {"error: Not understood: \"bubble t1\". " + std::string(intent::kHelpText)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(plan_on(c.page, c.sentence), c.want);
    }
}

// A question names a value by its meaning before a symbol among its words:
// "the damping ratio" is zeta, though "damping" is the symbol of the damping
// case; the symbol alone still names its value. A number in a clause never
// switches the theme.
TEST(Intent, AnswersTheValueTheWordsName) {
    intent::ScreenContext c = on("damped_oscillator_parameters");
    c.answer_state = "answer";
    c.answer_values = {{"omega0", "natural frequency sqrt(k/m)", "2", ""},
                       {"zeta", "damping ratio c/(2 sqrt(mk))", "0.125", ""},
                       {"damping", "damping case", "underdamped", ""}};
    auto say = [&](std::string_view sentence) {
        intent::CommandResult r = intent::read_command_in(sentence, c);
        return r.ok() ? r.value().say.value_or("(none)") : "error: " + r.error();
    };
    EXPECT_EQ(say("whats the damping ratio now?"), "Damping ratio c/(2 sqrt(mk)) zeta is 0.125.");
    EXPECT_EQ(say("whats the dampng ratio"),
              "Damping ratio c/(2 sqrt(mk)) zeta is 0.125. Read \"dampng\" as \"damping\".");
    EXPECT_EQ(say("what is zeta"), "Damping ratio c/(2 sqrt(mk)) zeta is 0.125.");
    EXPECT_EQ(say("what is the damping case"), "Damping case damping is underdamped.");
    EXPECT_EQ(plan_on("logistic_value", "set the speed of light to 5"),
              Texts{"error: the open capability has no input \"speed light\": its inputs are P0, "
                    "r, K, t"});
    EXPECT_EQ(plan_on("logistic_value", "light mode"), Texts{"theme light"});
}

// ---- The Ask box ----------------------------------------------------------------------------

// Where the Ask box takes a sentence: "question", "message: {}" or the
// plan's action texts joined by "; " (and " / say: {}").
std::string ask_box(std::string_view sentence, const intent::ScreenContext& page) {
    intent::AskBoxReading r = intent::read_ask_box_in(sentence, page);
    if (std::holds_alternative<intent::AskBoxQuestion>(r)) return "question";
    if (const auto* m = std::get_if<intent::Message>(&r)) return "message: " + m->text;
    const auto& plan = std::get<intent::CommandPlan>(r);
    std::string out;
    for (const std::string& t : fx::texts(plan)) out += (out.empty() ? "" : "; ") + t;
    if (plan.say) out += " / say: " + *plan.say;
    return out;
}

TEST(IntentAskBox, ACommandOfThePageActsAndAQuestionIsAsked) {
    struct Case {
        std::string_view page, sentence, want;
    };
    const Case kCases[] = {
        // Commands of the page on screen: inputs, choices and the window.
        {"euler_method", "double n", "set n 4"},
        {"euler_method", "set h to 0.2 and n to 5", "set h 0.2; set n 5"},
        {"euler_method", "switch to dark mode", "theme dark"},
        {"", "switch to dark mode", "theme dark"},
        {"radiometric_age", "double T", "set T 11460"},
        {"explicit_step_limit", "use improved euler", "set method heun"},
        {"euler_method", "halve teh step size", "set h 0.05 / say: Read \"teh\" as \"the\"."},
        {"explicit_step_limit", "double h",
         "message: the open capability has no input \"h\": its inputs are method, lam"},
        {"", "open radiometric dating", "open differential_equations/radiometric_age"},
        // A command of the page that cannot be done says why.
        {"euler_method", "set n to 3 V", "message: n is a pure number: it takes no unit (V)"},
        {"explicit_step_limit", "set method to implicit euler",
         "message: method is one of: euler, heun, midpoint, rk4"},
        // Questions, also those that hold a command's words or a value.
        {"radiometric_age", "how old is a sample with 40% of its carbon left?", "question"},
        {"radiometric_age", "double T?", "question"},
        {"exponential_growth_value", "y'=0.3y, y(0)=5, y(4)=?", "question"},
        {"", "k = 0.2, y0 = 500, t = 3", "question"},
        {"euler_method", "what is the step size", "question"},
        {"laplace_transform", "f(t) = 3sin2t + 4t. Find F(1.5).", "question"},
        {"laplace_transform", "f(t) = 3sin2t + 4t, find F(1.5)", "question"},
        {"euler_method", "remove the damping", "question"},
        // Steps that only a driven run carries out stay with a run.
        {"euler_method", "take a screenshot of the figures", "question"},
        {"euler_method", "quit", "question"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.page) + ": " + std::string(c.sentence));
        EXPECT_EQ(ask_box(c.sentence, on(c.page)), c.want);
    }
}

// Every question of the project's question tables, typed in the Ask box on
// the page of the capability it is about and on the home page, goes to the
// question reader: the Ask box leaves the question path as it was.
TEST(IntentAskBox, EveryTableQuestionGoesToTheQuestionReader) {
    struct Question {
        std::string text, key;
    };
    std::vector<Question> questions;
    for (std::string_view table : {"fresh", "homework", "outside", "students"}) {
        const std::string path =
            "differential-equations/tests/data/questions/" + std::string(table) + ".jsonl";
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            json::Value row = fx::parse(line);
            // The table's window commands are commands in the Ask box.
            const json::Value& why = row.get("why");
            if (why.is_string() && why.as_string() == "window command") continue;
            const json::Value& key = row.get("key");
            questions.push_back({row.get("q").as_string(), key.is_string() ? key.as_string() : ""});
        }
    }
    {
        std::ifstream in("vn-engine/tests/ask_students.tsv");
        ASSERT_TRUE(in.good());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cols;
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos;
                 start = tab + 1)
                cols.push_back(line.substr(start, tab - start));
            cols.push_back(line.substr(start));
            if (cols.size() >= 5) questions.push_back({cols[4], cols[1]});
        }
    }
    for (const data::IndexModel& model : data::read_catalog())
        for (const data::IndexTopic& topic : model.topics)
            for (const data::IndexCap& cap : topic.caps)
                if (auto record = intent::find_capability_record(model.id, cap.key);
                    record && !record->question.empty())
                    questions.push_back({record->question, cap.key});
    ASSERT_GE(questions.size(), 700u);
    std::size_t commands = 0;
    for (const Question& q : questions) {
        std::vector<std::string_view> pages{std::string_view()};  // the home page
        if (!q.key.empty() && data::find_capability(q.key)) pages.push_back(q.key);
        for (std::string_view key : pages) {
            const std::string got = ask_box(q.text, on(key));
            if (got == "question") continue;
            ++commands;
            ADD_FAILURE() << key << ": \"" << q.text << "\" was taken as a command: " << got;
        }
    }
    std::printf("Ask box: %zu questions, %zu taken as commands\n", questions.size(), commands);
    EXPECT_EQ(commands, 0u);
}

}  // namespace VN_FILE_ID
}  // namespace
