// Documented questions: matching typed questions against templates, lead-ins,
// slot confirmation by checks, and reading pack forms into templates.
#include "search/ask_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/ask_values.h"

namespace {
namespace VN_FILE_ID {

using ask::DocumentedForm;
using ask::FormSlot;
using ask::SlotReader;
using ask::SlotSource;
using engine::InputValue;

// A parse failure is recorded with EXPECT, not ASSERT, because ASSERT returns without a value and
// can't be used in a function that returns one. The test then goes on with a default value.
json::Value parse(const std::string& text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    return v.ok() ? std::move(v).value() : json::Value();
}

// An input value as text: Int 3, Float 0.5, Str "x", Json [...].
std::string shown(const InputValue& v) {
    // The kind goes in front of the value so that an integer 3 and a float 3.0 can't pass for each
    // other in a comparison.
    switch (v.kind()) {
    case InputValue::Kind::Int:
        return "Int " + std::to_string(std::get<std::int64_t>(v.v));
    case InputValue::Kind::Float:
        return "Float " + json::write(ask::json_number(std::get<double>(v.v)));
    case InputValue::Kind::Str:
        return "Str " + std::get<std::string>(v.v);
    case InputValue::Kind::Json:
        return "Json " + json::write(std::get<json::Value>(v.v));
    }
    // Reached when the kind is none of the cases above; it also gives the function a return on
    // every path.
    return "?";
}

// The reading of a match as "name=value; ...", or "no match".
std::string read(const DocumentedForm& form, std::string_view question) {
    // The question goes through tokenize, not core_tokens, so a lead-in such as "Find the" is not
    // removed here. Questions compared with a form read from a pack have to be written without it.
    auto tokens = ask::tokenize(question);
    auto r = ask::match_documented_form(form, tokens);
    if (!r) return "no match";
    std::string out;
    // Inputs are joined in the order the match returns them, and the expected strings depend on
    // it. A match without slots gives the empty string, which is distinct from "no match".
    for (const engine::NamedInput& in : *r)
        out += (out.empty() ? "" : "; ") + in.name + "=" + shown(in.value);
    return out;
}

// The position is a token index counted from zero: in "k = 2, h = 0.1" the numbers are tokens 2
// and 6, because "=" and "," are tokens too.
FormSlot from_token(std::string name, SlotReader reader, std::size_t position) {
    return {std::move(name), SlotSource{SlotSource::FromToken{std::move(reader), position}}};
}

// Builds a form by hand, without the pack reader, so matching can be tested alone. The text is
// tokenized whole, and positions count from its first word. The exact flags run parallel to the
// tokens, one for each, and start as false.
DocumentedForm template_of(std::string_view text, std::vector<FormSlot> slots) {
    DocumentedForm f;
    f.tokens = ask::tokenize(text);
    f.exact.assign(f.tokens.size(), false);
    f.outcome = engine::Outcome::Solved;
    f.key = "k";
    f.slots = std::move(slots);
    return f;
}

// A summary of a read form's slots: "name:Fixed <json>" or "name:<reader>@position".
std::string slots_of(const DocumentedForm& f) {
    std::string out;
    for (const FormSlot& s : f.slots) {
        out += (out.empty() ? "" : "; ") + s.name + ":";
        // A fixed slot takes nothing from the question, so it has no reader or position to show.
        if (s.source.kind() == SlotSource::Kind::Fixed) {
            out += "Fixed " + json::write(std::get<SlotSource::Fixed>(s.source.v).value);
            continue;
        }
        // Any source that isn't Fixed is taken as FromToken; std::get throws on another
        // alternative, which fails the test instead of printing a wrong summary.
        const auto& t = std::get<SlotSource::FromToken>(s.source.v);
        switch (t.reader.kind()) {
        case SlotReader::Kind::Number:
            out += std::get<SlotReader::Number>(t.reader.v).integer ? "Int" : "Number";
            break;
        case SlotReader::Kind::Percent:
            out += "Percent";
            break;
        case SlotReader::Kind::Text: {
            const auto& r = std::get<SlotReader::Text>(t.reader.v);
            // A leading "-" marks a reader that turns the sign round, so "-Text(m)@3" is the
            // number at token 3, negated, with the unit m.
            out += std::string(r.negate ? "-" : "") + "Text(" + r.suffix + ")";
            break;
        }
        case SlotReader::Kind::NumberWithUnit:
            out += "Unit(" + std::get<SlotReader::NumberWithUnit>(t.reader.v).unit + ")";
            break;
        case SlotReader::Kind::ListElement:
            // The element's integer flag is left out of the summary, so "Element0" doesn't tell an
            // Int element from a Float one; a test that cares has to read a question.
            out += "Element" + std::to_string(std::get<SlotReader::ListElement>(t.reader.v).index);
            break;
        case SlotReader::Kind::List:
            out += "List";
            break;
        case SlotReader::Kind::ListText:
            // The "[]" tells texts written with brackets from those written without.
            out += std::get<SlotReader::ListText>(t.reader.v).bracketed ? "ListText[]" : "ListText";
            break;
        }
        out += "@" + std::to_string(t.position);
    }
    return out;
}

// --- Matching ---------------------------------------------------------------------------------

TEST(MatchForm, TokenCountAndNumberSlots) {
    // The template has seven tokens. A trailing "s" makes eight and a missing value leaves six,
    // and both fail. The default Number reader isn't an integer reader, so "3" comes out as Float
    // 3.0.
    auto f = template_of("k = 2, h = 0.1", {from_token("k", {SlotReader::Number{}}, 2),
                                            from_token("h", {SlotReader::Number{}}, 6)});
    EXPECT_EQ(read(f, "k = 3, h = 0.05"), "k=Float 3.0; h=Float 0.05");
    EXPECT_EQ(read(f, "k = 3, h = 0.05 s"), "no match");
    EXPECT_EQ(read(f, "k = 3, h ="), "no match");
    EXPECT_EQ(read(f, "K = 3, h = 0.05"), "no match");  // a symbol word keeps its case
    EXPECT_EQ(read(f, "k = x, h = 0.05"), "no match");  // a slot keeps its token kind
}

TEST(MatchForm, Readers) {
    struct Case {
        SlotReader reader;
        const char* question;
        const char* want;
    };
    // The integer reader goes by the value and not the spelling: 1e3 is read as 1000, but 10.5 is
    // refused. So is 1e16, while 9e15 passes, so the upper limit lies between the two. Percent
    // divides by 100, giving 0.05 for 5. The negating text reader turns "+5" into "-5" and "-5"
    // into "5" without a plus sign. NumberWithUnit converts to SI, 3 km to 3000, and an unknown
    // unit means no match instead of an unscaled number.
    const Case cases[] = {
        {{SlotReader::Number{true}}, "n 10", "v=Int 10"},
        {{SlotReader::Number{true}}, "n 1e3", "v=Int 1000"},
        {{SlotReader::Number{true}}, "n 10.5", "no match"},
        {{SlotReader::Number{true}}, "n 1e16", "no match"},
        {{SlotReader::Number{true}}, "n 9e15", "v=Int 9000000000000000"},
        {{SlotReader::Number{false}}, "n 10", "v=Float 10.0"},
        {{SlotReader::Percent{}}, "n 5", "v=Float 0.05"},
        {{SlotReader::Text{"", true}}, "n +5", "v=Str -5"},
        {{SlotReader::Text{"", true}}, "n -5", "v=Str 5"},
        {{SlotReader::Text{"km", false}}, "n 3", "v=Str 3 km"},
        {{SlotReader::NumberWithUnit{"km"}}, "n 3", "v=Float 3000.0"},
        {{SlotReader::NumberWithUnit{"parsec-ish"}}, "n 3", "no match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // The documented 7 is a placeholder: the slot sits on token 1, so each case tests how its
        // reader takes the second token of the question.
        auto f = template_of("n 7", {from_token("v", c.reader, 1)});
        EXPECT_EQ(read(f, c.question), c.want);
    }
}

TEST(MatchForm, Lists) {
    // A list of numbers in brackets or parentheses is a single token, which is why the slot's
    // position is 1. The question's parentheses aren't kept: "(3, 4)" becomes "[3, 4]" or "3, 4"
    // as the reader's flag says.
    auto text = [](bool bracketed) {
        return template_of("p (1, 2)", {from_token("v", {SlotReader::ListText{bracketed}}, 1)});
    };
    EXPECT_EQ(read(text(true), "p (3, 4)"), "v=Str [3, 4]");
    EXPECT_EQ(read(text(false), "p (3, 4)"), "v=Str 3, 4");

    // The whole list is handed over as JSON. A flat list of three numbers doesn't match where the
    // form documents a 2 by 2 matrix.
    auto whole = template_of("A [[0, 0], [0, 0]]", {from_token("A", {SlotReader::List{}}, 1)});
    EXPECT_EQ(read(whole, "A [[1, 2], [3, 4]]"), "A=Json [[1,2],[3,4]]");
    EXPECT_EQ(read(whole, "A [1, 2, 3]"), "no match");

    // Two slots may read the same token, each taking its own element by index. The flag after the
    // index asks for an integer, hence Int 4 beside Float 3.0. A third element has no counterpart
    // in the form, so the question doesn't match.
    auto pair = template_of("p (1, 2)", {from_token("x", {SlotReader::ListElement{0, false}}, 1),
                                         from_token("y", {SlotReader::ListElement{1, true}}, 1)});
    EXPECT_EQ(read(pair, "p (3, 4)"), "x=Float 3.0; y=Int 4");
    EXPECT_EQ(read(pair, "p (3, 4, 5)"), "no match");

    // Elements without a slot stay part of the question: the 1 and the 3 must be repeated. Here
    // they are compared by value with a small tolerance, so 3.000000000001 passes for 3, while 2
    // in place of 1 fails. The element that is read has to be a number, not a nested list.
    auto middle =
        template_of("v [1, 2, 3]", {from_token("y", {SlotReader::ListElement{1, false}}, 1)});
    EXPECT_EQ(read(middle, "v [1, 7, 3]"), "y=Float 7.0");
    EXPECT_EQ(read(middle, "v [1, 7, 3.000000000001]"), "y=Float 7.0");
    EXPECT_EQ(read(middle, "v [2, 7, 3]"), "no match");
    EXPECT_EQ(read(middle, "v [1, [7], 3]"), "no match");
}

TEST(MatchForm, FixedPositions) {
    // Without slots every token has to agree. The word "Method" may change its case, the symbol R1
    // may not, and spaces inside a list don't count. Numbers are compared as written, so 2 doesn't
    // stand for 2.0, neither alone nor within a list.
    auto f = template_of("Method R1 [1,2] 2.0 [1.0, 2]", {});
    EXPECT_EQ(read(f, "method R1 [1, 2] 2.0 [1.0, 2]"), "");
    EXPECT_EQ(read(f, "Method r1 [1,2] 2.0 [1.0, 2]"), "no match");
    EXPECT_EQ(read(f, "Method R1 [1,2] 2 [1.0, 2]"), "no match");
    EXPECT_EQ(read(f, "Method R1 [1,2] 2.0 [1, 2]"), "no match");
    // A token marked exact must be repeated as written.
    auto g = template_of("go 3 km", {from_token("d", {SlotReader::NumberWithUnit{"km"}}, 1)});
    // Token 2 is the unit behind the number. The reader has km built in and would scale by 1000
    // whatever stood there, so the unit word must stay the same for 5 to mean 5000.
    g.exact[2] = true;
    EXPECT_EQ(read(g, "go 5 km"), "d=Float 5000.0");
    EXPECT_EQ(read(g, "go 5 Km"), "no match");
    // Fixed slots take their value from the form.
    auto h = template_of("going", {{"m", SlotSource{SlotSource::Fixed{parse("\"rk4\"")}}},
                                   {"n", SlotSource{SlotSource::Fixed{parse("2")}}}});
    // The fixed JSON values keep their type: the text becomes Str, and the whole number 2 becomes
    // Int, not Float.
    EXPECT_EQ(read(h, "Going"), "m=Str rk4; n=Int 2");
}

// --- Lead-ins
// ---------------------------------------------------------------------------------------

TEST(LeadIn, Table) {
    struct Case {
        const char* in;
        const char* core;
    };
    // Several lead-in words go at once, together with the article and the closing punctuation, but
    // words inside the question, such as "of", stay. Where stripping would leave nothing, as with
    // "please", "the" or "?", the token is kept; an empty question stays empty.
    const Case cases[] = {
        {"please tell me the answer", "answer"},
        {"please", "please"},
        {"Find the age.", "age"},
        {"What is the period?!", "period"},
        {"What's f(x)", "f ( x )"},
        {"Could you work out the rate of decay?", "rate of decay"},
        {"the", "the"},
        {"?", "?"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string core;
        // The tokens are joined with single spaces, so "f(x)" shows as "f ( x )": the parentheses
        // are tokens of their own when they don't hold a list of numbers.
        for (const ask::Token& t : ask::core_tokens(c.in))
            core += (core.empty() ? "" : " ") + t.text;
        EXPECT_EQ(core, c.core);
    }
}

// --- Reading pack forms
// -----------------------------------------------------------------------------

pack::Pack fixture_pack() {
    pack::Pack p;
    p.model = "fixture";
    // The indices follow the order kg, m, s, A, K: index 1 is the metre, 2 the second and 4 the
    // kelvin.
    units::DimensionVector length, time, none;
    length.e[1] = {1, 1};
    time.e[2] = {1, 1};
    units::DimensionVector temperature;
    temperature.e[4] = {1, 1};
    p.kinds["length"] = {"length", "m", length, false};
    p.kinds["time"] = {"time", "s", time, false};
    p.kinds["number"] = {"number", "1", none, false};
    p.kinds["temperature_change"] = {"temperature_change", "K", temperature, true};
    pack::Relation r;
    r.key = "trip";
    r.name = "Trip";
    // The first entry names std::pair so that the element type can be deduced; the braces after it
    // convert to that type. The symbol q has a kind that the pack doesn't define, which gives the
    // tests a symbol whose unit can't be looked up.
    for (auto [name, kind] : {std::pair{"d", "length"},
                              {"t", "time"},
                              {"n", "number"},
                              {"dT", "temperature_change"},
                              {"q", "unknown_kind"}}) {
        pack::SymbolSpec s;
        s.name = name;
        s.kind = kind;
        r.symbols.push_back(s);
    }
    p.relations.push_back(r);
    return p;
}

// Failures come back as text with their reason, so one comparison can check either the slots or
// the error message.
std::string read_form(const pack::Pack& p, const std::string& form) {
    auto f = ask::read_documented_form(p, parse(form));
    if (!f.ok()) return "not read: " + f.error();
    return slots_of(f.value());
}

// The object is left open on purpose of reuse: each test adds its own "checks" or "target" and
// then the closing brace, so this text alone isn't valid JSON.
constexpr const char* kAmplification =
    R"({"q": "Find the amplification factor of the rk4 method for lam = -10, h = 0.2.",
        "outcome": "SOLVED", "key": "amplification_factor",
        "inputs": {"h": 0.2, "lam": -10.0, "method": "rk4"})";
// Against the form above this check changes lam from -10 to -11 and leaves h and method alone, so
// lam is the one input it can confirm.
constexpr const char* kAmplificationCheck =
    R"({"q": "Find the amplification factor of the rk4 method for lam = -11, h = 0.2.",
        "inputs": {"h": 0.2, "lam": -11.0, "method": "rk4"}})";

TEST(ReadForm, AmplificationFactorExample) {
    pack::Pack p = fixture_pack();
    std::string with_check = std::string(kAmplification) + R"(, "checks": [)" +
                             kAmplificationCheck + R"(], "target": "R"})";
    auto f = ask::read_documented_form(p, parse(with_check));
    ASSERT_TRUE(f.ok());
    const DocumentedForm& form = f.value();
    // "Find the" and the final period are gone, which leaves 14 tokens, from "amplification" at 0
    // to "0.2" at 13. Slot positions count in this shortened question, so -10 is token 9.
    ASSERT_EQ(form.tokens.size(), 14u);
    EXPECT_EQ(form.tokens.front().text, "amplification");
    EXPECT_EQ(form.tokens.back().text, "0.2");
    EXPECT_EQ(form.tokens[9].text, "-10");
    EXPECT_EQ(form.key, "amplification_factor");
    EXPECT_EQ(form.target, std::optional<std::string>("R"));
    // Since the check didn't vary h, its 0.2 stays fixed and must be repeated in a question. The
    // slots follow the order of the inputs, not their order in the question.
    EXPECT_EQ(slots_of(form), "h:Fixed 0.2; lam:Number@9; method:Fixed \"rk4\"");
    EXPECT_EQ(read(form, "amplification factor of the rk4 method for lam = -3, h = 0.5"),
              "no match");  // 0.5 stands where the fixed 0.2 stood
    EXPECT_EQ(read(form, "amplification factor of the rk4 method for lam = -3, h = 0.2"),
              "h=Float 0.2; lam=Float -3.0; method=Str rk4");

    // A missing "checks" member and an empty list mean different things. Without the member, a
    // number in the question that fits an input becomes its slot. With an empty list nothing is
    // confirmed, and each input keeps its documented value.
    EXPECT_EQ(read_form(p, std::string(kAmplification) + "}"),
              "h:Number@13; lam:Number@9; method:Fixed \"rk4\"");
    EXPECT_EQ(read_form(p, std::string(kAmplification) + R"(, "checks": []})"),
              "h:Fixed 0.2; lam:Fixed -10.0; method:Fixed \"rk4\"");
}

TEST(ReadForm, ChecksThatDoNotFitNeitherConfirmNorReject) {
    pack::Pack p = fixture_pack();
    // The first check has a different wording, so its tokens don't line up with the form. The
    // second changes lam and h together. The third changes lam alone and confirms it. The last two
    // have a "q" or "inputs" of the wrong type.
    std::string checks =
        std::string(R"(, "checks": [)") +
        R"({"q": "amplification factor for lam = -11, h = 0.3.", "inputs": {"lam": -11, "h": 0.3}},)" +
        R"({"q": "Find the amplification factor of the rk4 method for lam = -11, h = 0.3.",)" +
        R"( "inputs": {"h": 0.3, "lam": -11.0, "method": "rk4"}},)" + kAmplificationCheck +
        R"(, {"q": 3, "inputs": {}}, {"q": "x", "inputs": 4}]})";
    // The unfit checks are passed over: lam is still confirmed by the one that fits, and h stays
    // fixed although the second check varied it.
    EXPECT_EQ(read_form(p, std::string(kAmplification) + checks),
              "h:Fixed 0.2; lam:Number@9; method:Fixed \"rk4\"");
    // A check whose stated value gives another reading than it lists rejects.
    std::string wrong =
        std::string(R"(, "checks": [)") + kAmplificationCheck +
        R"(, {"q": "Find the amplification factor of the rk4 method for lam = -12, h = 0.2.",)" +
        R"( "inputs": {"h": 0.2, "lam": -13.0, "method": "rk4"}}]})";
    // One contradiction outweighs a confirmation: the -11 check agrees, but the next question
    // states -12 and lists -13, so lam falls back to its documented value.
    EXPECT_EQ(read_form(p, std::string(kAmplification) + wrong),
              "h:Fixed 0.2; lam:Fixed -10.0; method:Fixed \"rk4\"");
}

TEST(ReadForm, AmbiguousValuesAndExponents) {
    pack::Pack p = fixture_pack();
    // Without checks, a value must point to one token and one input. Here two tokens and two
    // inputs share the value 2, so both stay fixed instead of being paired by a guess.
    EXPECT_EQ(read_form(p, R"({"q": "k = 2 and m = 2", "outcome": "SOLVED", "key": "s",
                               "inputs": {"k": 2, "m": 2}})"),
              "k:Fixed 2; m:Fixed 2");
    // The reverse case: a single 2 in the question could state either input, so neither gets it.
    EXPECT_EQ(read_form(p, R"({"q": "k = 2 here", "outcome": "SOLVED", "key": "s",
                               "inputs": {"k": 2, "m": 2}})"),
              "k:Fixed 2; m:Fixed 2");
    // The 2 after "^" belongs to the formula, so n doesn't take it as a slot even though the value
    // fits and no other input wants it.
    EXPECT_EQ(read_form(p, R"({"q": "y = x^2 for x = 3", "outcome": "SOLVED", "key": "s",
                               "inputs": {"x": 3, "n": 2}})"),
              "x:Int@8; n:Fixed 2");
    // A number after "^" does not make another one ambiguous.
    EXPECT_EQ(read_form(p, R"({"q": "y = x^2 for n = 2", "outcome": "SOLVED", "key": "s",
                               "inputs": {"n": 2}})"),
              "n:Int@8");
}

// With checks, the checks decide which number states which input: p and q
// share the value 1, and t's 1 stands in "y(1)" beside the 0 of "y(0)"; each
// check changes one of them, so each input keeps its own token.
TEST(ReadForm, ChecksDecideValuesThatCoincide) {
    pack::Pack p = fixture_pack();
    // Builds the same documented question around different lists of checks, so the results below
    // differ by the checks alone.
    auto form = [](std::string checks) {
        return R"({"q": "Solve it with p = 1, q = 1, y(0) = 0.5; find y(1).",
                   "outcome": "SOLVED", "key": "s",
                   "inputs": {"p": 1, "q": 1, "y0": 0.5, "t": 1}, "checks": [)" +
               checks + "]}";
    };
    // In order, the checks vary p, q, y0 and t, each to a value that differs from the documented
    // one at a single place in the question.
    const std::string kChecks[] = {
        R"({"q": "Solve it with p = 2, q = 1, y(0) = 0.5; find y(1).",
            "inputs": {"p": 2, "q": 1, "y0": 0.5, "t": 1}})",
        R"({"q": "Solve it with p = 1, q = 2, y(0) = 0.5; find y(1).",
            "inputs": {"p": 1, "q": 2, "y0": 0.5, "t": 1}})",
        R"({"q": "Solve it with p = 1, q = 1, y(0) = 0.6; find y(1).",
            "inputs": {"p": 1, "q": 1, "y0": 0.6, "t": 1}})",
        R"({"q": "Solve it with p = 1, q = 1, y(0) = 0.5; find y(2).",
            "inputs": {"p": 1, "q": 1, "y0": 0.5, "t": 2}})",
    };
    auto f = ask::read_documented_form(
        p, parse(form(kChecks[0] + "," + kChecks[1] + "," + kChecks[2] + "," + kChecks[3])));
    ASSERT_TRUE(f.ok());
    // Int or Number follows the documented value: 1 gives an integer reader, 0.5 a float one. The
    // "(" and ")" of "y(0)" count as tokens, which puts t's number at 21.
    EXPECT_EQ(slots_of(f.value()), "p:Int@5; q:Int@9; y0:Number@16; t:Int@21");
    // The checks changed one input at a time, but a question may change several: here p and t move
    // together.
    EXPECT_EQ(read(f.value(), "Solve it with p = 3, q = 1, y(0) = 0.5; find y(4)"),
              "p=Int 3; q=Int 1; y0=Float 0.5; t=Int 4");
    // The 0 of "y(0)" is no slot: another point there is another question.
    EXPECT_EQ(read(f.value(), "Solve it with p = 1, q = 1, y(2) = 0.5; find y(1)"), "no match");

    // Without the check of q, q keeps the documented value; a check whose
    // question states another value than it lists rejects its input.
    f = ask::read_documented_form(p, parse(form(kChecks[0])));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(slots_of(f.value()), "p:Int@5; q:Fixed 1; y0:Fixed 0.5; t:Fixed 1");
    std::string wrong = R"({"q": "Solve it with p = 1, q = 1, y(0) = 0.5; find y(3).",
                            "inputs": {"p": 1, "q": 1, "y0": 0.5, "t": 2}})";
    f = ask::read_documented_form(p, parse(form(kChecks[0] + "," + wrong)));
    ASSERT_TRUE(f.ok());
    // The contradiction concerns t alone, so p keeps the slot that its own check confirmed.
    EXPECT_EQ(slots_of(f.value()), "p:Int@5; q:Fixed 1; y0:Fixed 0.5; t:Fixed 1");
}

TEST(ReadForm, PercentUnitsTextsAndLists) {
    pack::Pack p = fixture_pack();
    // The inputs hold converted values: 12 % is stored as 0.12 and 3 km as 3000. The reader for
    // each slot is the one that turns the stated number into that value.
    auto f = ask::read_documented_form(
        p, parse(R"({"q": "rate 12 % over 3 km", "outcome": "SOLVED", "key": "s",
                     "inputs": {"r": 0.12, "d": 3000}})"));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(slots_of(f.value()), "r:Percent@1; d:Unit(km)@4");
    // Token 5, the "km", is marked exact because the reader scales by that unit. With "mi" there,
    // the same factor would give a wrong length, so the question must not match.
    EXPECT_EQ(f.value().exact, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(read(f.value(), "rate 5 % over 2 km"), "r=Float 0.05; d=Float 2000.0");
    EXPECT_EQ(read(f.value(), "rate 5 % over 2 mi"), "no match");

    // The text "3 m/s" stands in the question with its unit and becomes a slot. For w the question
    // says 5 cm but the input is 5 in; equal digits aren't enough, so it stays fixed.
    EXPECT_EQ(read_form(p, R"({"q": "pipe of 3 m/s and 5 cm", "outcome": "SOLVED", "key": "s",
                               "inputs": {"v": "3 m/s", "w": "5 in"}})"),
              "v:Text(m/s)@2; w:Fixed \"5 in\"");
    // The form of the input picks the reader: a text without brackets, a text with brackets, or a
    // JSON array. The text "[1, 2]" is found even though the question writes "(1, 2)".
    EXPECT_EQ(read_form(p, R"({"q": "ramp [0, 50, 100] at (1, 2) with A [[1, 0], [0, 1]]",
                               "outcome": "SOLVED", "key": "s",
                               "inputs": {"u": "0, 50, 100", "p": "[1, 2]",
                                          "A": [[1, 0], [0, 1]]}})"),
              "u:ListText@1; p:ListText[]@3; A:List@6");
    // The raw string needs the delimiter J because the question ends in a parenthesis followed by
    // a quote, which would close a plain raw string.
    EXPECT_EQ(read_form(p, R"J({"q": "start at (4, 5)", "outcome": "SOLVED", "key": "s",
                               "inputs": {"x0": 4, "y0": 5}})J"),
              "x0:Element0@2; y0:Element1@2");
}

TEST(ReadForm, FormulaCapability) {
    pack::Pack p = fixture_pack();
    // The key names a relation of the fixture pack, so its inputs are given in SI units and are
    // found by converting what the question states: 5 km is 5000 and 2 h is 7200. No input has the
    // value of "drop 7 m".
    auto f = ask::read_documented_form(
        p, parse(R"({"q": "A trip of 5 km in 2 h, n = 4, drop 7 m, warming 3 K",
                     "outcome": "SOLVED", "key": "trip",
                     "inputs": {"d": {"si": 5000}, "t": {"si": 7200}, "n": {"si": 4},
                                "dT": {"si": 3}, "q": {"si": 1.5}}})"));
    ASSERT_TRUE(f.ok()) << f.error();
    // Slots of a relation yield text with a unit, not a bare number; n has no dimension, so its
    // suffix is empty. The 1.5 of q isn't stated in the question and stays fixed.
    EXPECT_EQ(slots_of(f.value()),
              "d:Text(km)@3; t:Text(h)@6; n:Text()@11; dT:Text(K)@18; q:Fixed 1.5");
    // Four values change at once, but "drop 7 m" has no slot and must be repeated.
    EXPECT_EQ(read(f.value(), "A trip of 6 km in 1 h, n = 5, drop 7 m, warming 2 K"),
              "d=Str 6 km; t=Str 1 h; n=Str 5; dT=Str 2 K; q=Float 1.5");

    // The question states 5 where the input is -5, so the slot gets a reader that turns the sign
    // round.
    EXPECT_EQ(read_form(p, R"({"q": "a drop of 5 m", "outcome": "SOLVED", "key": "trip",
                               "inputs": {"d": {"si": -5}}})"),
              "d:-Text(m)@3");
    // With no value in the question and null in SI units there is nothing to fix the input to, so
    // the whole form is refused and the message names the input.
    EXPECT_EQ(read_form(p, R"({"q": "a drop", "outcome": "SOLVED", "key": "trip",
                               "inputs": {"d": {"si": null}}})"),
              "not read: input d is neither stated in the question nor given in SI units");
}

TEST(ReadForm, OutcomesAndUnreadForms) {
    pack::Pack p = fixture_pack();
    auto f = ask::read_documented_form(
        p, parse(R"({"q": "What is the answer for h = 0?", "outcome": "NEEDS_INPUT",
                     "key": "s", "inputs": {"h": 0}, "target": "x"})"));
    // For an outcome other than solved, the key, the inputs and the target are dropped although
    // the JSON gives them; the outcome and the tokens "answer for h = 0" remain.
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.value().outcome, engine::Outcome::NeedsInput);
    EXPECT_EQ(f.value().key, "");
    EXPECT_TRUE(f.value().slots.empty());
    EXPECT_FALSE(f.value().target.has_value());
    EXPECT_EQ(f.value().tokens.size(), 5u);

    // Each of these forms has one defect, and the message says which member is wrong.
    EXPECT_EQ(read_form(p, R"({"q": 5})"), "not read: \"q\" is not a text");
    EXPECT_EQ(read_form(p, R"({"q": "x", "outcome": "SOLVED", "inputs": {}})"),
              "not read: a solved question without a capability key");
    EXPECT_EQ(read_form(p, R"({"q": "x", "outcome": "SOLVED", "key": "s", "inputs": []})"),
              "not read: \"inputs\" is not an object");
    // The key isn't looked up as a condition of reading: "nowhere" is no relation of the pack, and
    // the form is still read. With no inputs, a match gives an empty reading.
    auto empty = ask::read_documented_form(
        p, parse(R"({"q": "the age now", "outcome": "SOLVED", "key": "nowhere", "inputs": {}})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(read(empty.value(), "Age now"), "");
    EXPECT_EQ(read(empty.value(), "age then"), "no match");
}

// --- Slot confirmation ------------------------------------------------------------------------

TEST(SlotsConfirmed, ByReadingTheCheck) {
    pack::Pack p = fixture_pack();
    auto check = ask::core_tokens("lam = -11");
    // A slot here is a name, a token position and a reader; in "lam = -11" the number is token 2.
    ask::SlotMap slots = {{"lam", 2, {SlotReader::Number{false}}}};
    std::vector<std::string> names = {"lam"};
    auto inputs = parse(R"({"lam": -11.0})");
    // The reading of token 2 is compared with the value the check lists, so -11 confirms -11.0.
    EXPECT_TRUE(ask::slots_confirmed_by_check(names, {"lam"}, slots, p, "s", check, inputs, false));
    // The slot and the value are the same as above, but the name is missing from the second
    // argument, and that alone refuses the confirmation.
    EXPECT_FALSE(ask::slots_confirmed_by_check(names, {}, slots, p, "s", check, inputs, false));
    EXPECT_FALSE(ask::slots_confirmed_by_check(names, {"lam"}, slots, p, "s", check,
                                               parse(R"({"lam": -11.1})"), false));
    // The check lists no value for lam, and a missing value doesn't count as agreement.
    EXPECT_FALSE(ask::slots_confirmed_by_check(names, {"lam"}, slots, p, "s", check,
                                               parse(R"({"h": -11})"), false));
    // With no names to confirm there is nothing to disagree, so the result is true.
    EXPECT_TRUE(ask::slots_confirmed_by_check({}, {}, slots, p, "s", check, inputs, false));

    // A formula symbol reads its text in SI units.
    auto trip = ask::core_tokens("go 5 km");
    ask::SlotMap d = {{"d", 1, {SlotReader::Text{"km", false}}}};
    std::vector<std::string> dn = {"d"};
    // The slot's text "5 km" is converted before the comparison, so it agrees with 5000 and not
    // with 5, as the next case shows.
    EXPECT_TRUE(ask::slots_confirmed_by_check(dn, {"d"}, d, p, "trip", trip,
                                              parse(R"({"d": {"si": 5000.0}})"), true));
    EXPECT_FALSE(ask::slots_confirmed_by_check(dn, {"d"}, d, p, "trip", trip,
                                               parse(R"({"d": {"si": 5}})"), true));
    ask::SlotMap d_float = {{"d", 1, {SlotReader::Number{false}}}};
    // The bare number 5 equals the listed 5, yet a plain number reader doesn't confirm a
    // relation's symbol, because it ignores the unit in the question.
    EXPECT_FALSE(ask::slots_confirmed_by_check(dn, {"d"}, d_float, p, "trip", trip,
                                               parse(R"({"d": {"si": 5}})"), true));
    ask::SlotMap q = {{"q", 1, {SlotReader::Text{"", false}}}};
    std::vector<std::string> qn = {"q"};
    // The kind of q isn't in the pack, so its text can't be turned into an SI value, and equal
    // digits don't confirm it.
    EXPECT_FALSE(ask::slots_confirmed_by_check(qn, {"q"}, q, p, "trip", trip,
                                               parse(R"({"q": {"si": 5}})"), true));
}

TEST(ChangedInputs, MembersOfOneOrDisagreeing) {
    // The numbers for a differ by 1e-7 and count as equal. Texts are compared with their case, so
    // "rk4" and "RK4" differ. c and d each exist on one side, which counts as a change.
    auto changed = ask::changed_inputs(parse(R"({"a": 1, "b": "rk4", "c": [1, 2]})"),
                                       parse(R"({"a": 1.0000001, "b": "RK4", "d": 0})"), false);
    EXPECT_EQ(changed, (std::set<std::string>{"b", "c", "d"}));
    // Positions are counted from zero, and the last two arguments bound the range that is
    // compared.
    auto positions =
        ask::differing_positions(ask::tokenize("a b c d"), ask::tokenize("a x c y"), 0, 4);
    EXPECT_EQ(positions, (std::vector<std::size_t>{1, 3}));
    // The end of the range is excluded: the tokens differ at position 1, but the range 0 to 1
    // covers position 0 alone.
    EXPECT_TRUE(ask::differing_positions(ask::tokenize("a b"), ask::tokenize("a x"), 0, 1).empty());
}

}  // namespace VN_FILE_ID
}  // namespace
