// The question reader's result written as JSON over the built-in model: a
// solved reading, an incomplete one with its needs, alternatives and notes,
// a failed solve, every kind of input value, and the refusals. The expected
// texts are the JSON the program writes for these results, byte for byte:
// tests and tools read them member by member, so their order, their number
// texts and their null members must not change. (The texts are written as
// R"j(...)j" because they hold `)"`.)
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ask/ask_read.h"
#include "ask/ask_result.h"
#include "base/json.h"
#include "model/lib.h"

namespace {
namespace VN_FILE_ID {

using engine::InputValue;

// Compares whole serialized results with literal texts, so a changed member order or number format
// fails just as a wrong value does. Results arrive by three routes: readings filled in by hand and
// passed to build_ask_result, refusals made by error_result and then extended through their
// fields, and whole questions run through read_question. Each ends in this helper, which converts
// with result_to_json and then json::write. The hand-filled readings pin the writing and solving
// apart from the parsing of a question. Capability names, phrases and equations are looked up by
// key, so rewording them in the bundled model changes the expected texts too.
std::string written(const ask::AskResult& result) {
    return json::write(ask::result_to_json(result));
}

// Each block fills a Reading by hand, so a failure in those blocks cannot come from how a
// question's words are read. Only the last check starts from a question.
TEST(AskResultJson, Readings) {
    const engine::Engine& e = model_lib::bundled_model();

    // Solved; a repeated input keeps its first place and its last value.
    ask::Reading solved;
    solved.key = "radiometric_age";
    // T is given as 5000 and then 5730. The written object has one T, still ahead of p, with 5730,
    // and the solve uses the same value: 5730 * ln(1/0.3) / ln 2 = 9952.81. Had the first value
    // won, the age would be about 8685.
    solved.inputs = {
        {"T", InputValue::real(5000)}, {"p", InputValue::real(0.3)}, {"T", InputValue::real(5730)}};
    solved.target = "t";
    // The empty last argument means no alternatives, and the member is then left out entirely.
    // Inputs print a whole double as 5730.0 while "si" prints 5730, and the request's target stays
    // null although the reading's target is "t".
    EXPECT_EQ(
        written(ask::build_ask_result(e, solved, "reader", {})),
        R"j({"capability":"radiometric_age","name":"Age from the fraction remaining )j"
        R"j((radioactive dating)","kind":"procedure","inputs":{"T":5730.0,"p":0.3},"target":"t",)j"
        R"j("request":{"key":"radiometric_age","inputs":{"T":5730.0,"p":0.3},"target":null},)j"
        R"j("reading":"reader","outcome":"SOLVED","message":"Age from the fraction remaining )j"
        R"j((radioactive dating).","answer":{"outcome":"SOLVED","message":"",)j"
        R"j("value":9952.81285457,"unit":"","solved_for":"t","si":[["T",5730],["p",0.3]],)j"
        R"j("values":[["t",9952.81285457,""]],"target":"t","phrase":"age (elapsed time)",)j"
        R"j("assumptions":["T > 0","0 < p <= 1"],"name":"Age from the fraction remaining )j"
        R"j((radioactive dating)","equation":"t = T ln(1/p) / ln 2"}})j");

    // Incomplete: needs, alternatives (one of a key the pack lacks) and notes.
    ask::Reading needs;
    needs.key = "newton_cooling_temperature";
    // The text "95" must come out quoted and the integer 5 without a decimal point: the writer
    // keeps each input's kind and does not turn numeric text into a number.
    needs.inputs = {{"T0", InputValue::str("95")}, {"t", InputValue::integer(5)}};
    // Unfilled needs give NEEDS_INPUT with no "answer" member. The names appear twice, as the
    // "needs" array and inside the message.
    needs.needs = {"Ta", "k"};
    // The count and the doubt below get no member of their own. They show only as clauses in the
    // message's parentheses, after the needs and separated by semicolons.
    needs.unread = 1;
    needs.doubts = {{ask::DoubtKind::Negation, "not"}};
    needs.notes = {
        "the unit °C is not used: this capability takes plain numbers in consistent units"};
    needs.target = "T";
    // The unknown key is kept in its place with an empty name, not dropped, so the list written
    // matches the keys asked for one by one.
    std::vector<std::string> keys{"newton_cooling_time", "newton_cooling_constant", "no_such_key"};
    EXPECT_EQ(
        written(ask::build_ask_result(e, needs, "reader", ask::alternatives_of(e, keys))),
        R"j({"capability":"newton_cooling_temperature","name":"Newton's law of cooling: )j"
        R"j(temperature at a time","kind":"procedure","inputs":{"T0":"95","t":5},"target":"T",)j"
        R"j("request":{"key":"newton_cooling_temperature","inputs":{"T0":"95","t":5},)j"
        R"j("target":null},"reading":"reader","alternatives":[{"capability":"newton_cooling_time)j"
        R"j(","name":"Newton's law of cooling: time to reach a temperature"},)j"
        R"j({"capability":"newton_cooling_constant","name":"Newton's law of cooling: cooling )j"
        R"j(constant from a measurement"},{"capability":"no_such_key","name":""}],"notes":["the )j"
        R"j(unit °C is not used: this capability takes plain numbers in consistent units"],)j"
        R"j("outcome":"NEEDS_INPUT","needs":["Ta","k"],"message":"This looks like Newton's law )j"
        R"j(of cooling: temperature at a time, but the question could not be read completely )j"
        R"j((it needs: Ta, k; 1 stated value(s) could not be placed; the word 'not' changes the )j"
        R"j(meaning in a way this reader does not read). Check the inputs and solve it from the )j"
        R"j(form."})j");

    // A failed solve keeps the engine's message and its answer.
    ask::Reading failed;
    failed.key = "radiometric_age";
    // p = 1.5 lies outside (0, 1], so the solve is refused. The answer still echoes both inputs in
    // "si" and names "solved_for", but its value and unit are null and it has no "values" member.
    failed.inputs = {{"T", InputValue::real(5730)}, {"p", InputValue::real(1.5)}};
    failed.target = "t";
    EXPECT_EQ(
        written(ask::build_ask_result(e, failed, "reader", {})),
        R"j({"capability":"radiometric_age","name":"Age from the fraction remaining )j"
        R"j((radioactive dating)","kind":"procedure","inputs":{"T":5730.0,"p":1.5},"target":"t",)j"
        R"j("request":{"key":"radiometric_age","inputs":{"T":5730.0,"p":1.5},"target":null},)j"
        R"j("reading":"reader","outcome":"INVALID_INPUT","message":"Age from the fraction )j"
        R"j(remaining (radioactive dating): needs a positive half-life T and a remaining )j"
        R"j(fraction p in (0, 1].","answer":{"outcome":"INVALID_INPUT","message":"Age from the )j"
        R"j(fraction remaining (radioactive dating): needs a positive half-life T and a )j"
        R"j(remaining fraction p in (0, 1].","value":null,"unit":null,"solved_for":"t",)j"
        R"j("si":[["T",5730],["p",1.5]]}})j");

    // Every kind of input value: a text, an integer, a float, a list, and a
    // float that is no number (null).
    ask::Reading values;
    values.key = "euler_method";
    // Two inputs are unusable here, the list h and the NaN n, yet the message names only h. JSON
    // has no NaN, so n is written as null. The list prints without spaces as an input but with a
    // space after the comma in the message.
    values.inputs = {{"f", InputValue::str("t + y")},
                     {"t0", InputValue::integer(0)},
                     {"y0", InputValue::real(1.0)},
                     {"h", InputValue::json(json::parse("[0.1, 0.2]").value())},
                     {"n", InputValue::real(std::numeric_limits<double>::quiet_NaN())}};
    values.target = "y_n";
    std::vector<std::string> improved{"improved_euler_method"};
    // The source label is written as given: this reading is built by hand, yet "form" appears
    // under "reading".
    EXPECT_EQ(
        written(ask::build_ask_result(e, values, "form", ask::alternatives_of(e, improved))),
        R"j({"capability":"euler_method","name":"Euler's method","kind":"procedure",)j"
        R"j("inputs":{"f":"t + y","t0":0,"y0":1.0,"h":[0.1,0.2],"n":null},"target":"y_n",)j"
        R"j("request":{"key":"euler_method","inputs":{"f":"t + y","t0":0,"y0":1.0,"h":[0.1,0.2],)j"
        R"j("n":null},"target":null},"reading":"form","alternatives":[{"capability":"improved_eu)j"
        R"j(ler_method","name":"Improved Euler (Heun) method"}],"outcome":"INVALID_INPUT",)j"
        R"j("message":"h=[0.1, 0.2] is not a number.","answer":{"outcome":"INVALID_INPUT",)j"
        R"j("message":"h=[0.1, 0.2] is not a number.","value":null,"unit":null}})j");

    // A documented question, solved from its form.
    EXPECT_EQ(
        written(
            ask::read_question(e, "Find the doubling time for exponential growth with k = 0.07.")),
        R"j({"capability":"doubling_time","name":"Doubling time or half-life from a rate )j"
        R"j(constant","kind":"procedure","inputs":{"k":0.07},"target":null,)j"
        R"j("request":{"key":"doubling_time","inputs":{"k":0.07},"target":null},)j"
        R"j("reading":"form","outcome":"SOLVED","message":"Doubling time or half-life from a )j"
        R"j(rate constant.","answer":{"outcome":"SOLVED","message":"","value":9.90210257943,)j"
        R"j("unit":"","solved_for":"t_char","si":[["k",0.07]],"values":[["t_char",9.90210257943,)j"
        R"j(""],["kind","doubling time",""]],"target":"t_char","phrase":"doubling time or )j"
        R"j(half-life ln 2 / |k|","assumptions":["k != 0"],"name":"Doubling time or half-life )j"
        R"j(from a rate constant","equation":"solve e^{k t} = 2 (or 1/2): t = ln 2 / |k|"}})j");
}

// Refusals put "outcome" first and keep "capability", "inputs" and "target" as null or empty
// members, so a consumer finds the same names as in a solved result.
TEST(AskResultJson, Refusals) {
    const engine::Engine& e = model_lib::bundled_model();

    ask::AskResult out = ask::error_result(engine::Outcome::OutOfScope,
                                           "No capability of this model reads this question. "
                                           "Search the capabilities, or use a documented example.");
    std::vector<std::string> keys{"radiometric_age", "doubling_time"};
    // Alternatives are attached after the refusal is made and are written after the message. No
    // source is set here, so no "reading" member appears.
    out.alternatives = ask::alternatives_of(e, keys);
    EXPECT_EQ(written(out),
              R"j({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,)j"
              R"j("message":"No capability of this model reads this question. Search the )j"
              R"j(capabilities, or use a documented example.",)j"
              R"j("alternatives":[{"capability":"radiometric_age","name":"Age from the fraction )j"
              R"j(remaining (radioactive dating)"},{"capability":"doubling_time",)j"
              R"j("name":"Doubling time or half-life from a rate constant"}]})j");

    // An empty list of alternatives is written; the source follows it.
    ask::AskResult forms = ask::error_result(engine::Outcome::Ambiguous, "choose one.");
    // emplace() makes the list present but empty, which is written as []. Without this call the
    // member would be missing, as in the two refusals below.
    forms.alternatives.emplace();
    forms.source = "form";
    EXPECT_EQ(written(forms),
              R"j({"outcome":"AMBIGUOUS","capability":null,"inputs":{},"target":null,)j"
              R"j("message":"choose one.","alternatives":[],"reading":"form"})j");

    // A rate of zero has no doubling time, since ln 2 / |k| would divide by zero. The question is
    // matched as a documented one, so "reading" is "form", yet the capability stays null.
    EXPECT_EQ(written(ask::read_question(e, "What is the doubling time when k = 0?")),
              R"j({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)j"
              R"j("message":"This documented question is not answered by the package: see the )j"
              R"j(capability's guide for what it computes.","reading":"form"})j");
    // One character over the limit of 2000, so this pins the boundary from above. The refusal
    // carries no "reading" member, unlike the one before it.
    EXPECT_EQ(written(ask::read_question(e, std::string(2001, 'a'))),
              R"j({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)j"
              R"j("message":"The question is longer than 2000 characters."})j");
}

}  // namespace VN_FILE_ID
}  // namespace
