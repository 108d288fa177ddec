// The compute bridge: the request text of a form, typed values for
// explanations, the display record of answer texts, headings, and one request
// through the engine with a fake procedure.
#include "bridge/compute.h"

#include <gtest/gtest.h>

#include <string>

#include "capability/lib.h"
#include "figures/figkit.h"
#include "model/lib.h"
#include "model_resources_embedded.h"

namespace {
namespace VN_FILE_ID {

// Checks the way from a filled form to what the user sees: request_text writes the form as JSON,
// compute_request sends that through an engine, result_from_answer turns an answer text into rows,
// name line and explanation, and answer_figures draws the pictures. The earlier tests feed fixed
// forms and answer texts; the later ones use the built-in pack with a native_solve of their own
// that counts its calls in g_calls. Order matters there: answer_figures works from the answer the
// last compute_request left on the same thread, so a test must solve before it asks for figures.
data::InputField field(std::string symbol, std::string kind_unit, std::string value,
                       std::string unit) {
    data::InputField f;
    f.symbol = std::move(symbol);
    f.kind_unit = std::move(kind_unit);
    f.type = "number";
    f.value = std::move(value);
    f.unit = std::move(unit);
    return f;
}

// Each input tries one rule of the request text, and the expected JSON is compared as text, so
// member order and spacing count as well.
TEST(ComputeRequest, RequestText) {
    data::CapabilityForm form;
    form.key = "cap";
    // Blanks around value and unit are cut, a value of blanks alone leaves the input out, and a
    // blank unit sends the bare number. The unit kg of k is dropped because its kind_unit is "1".
    // The symbol m comes twice: the later "5 g" replaces "3 kg" but stays in the first one's
    // place.
    form.inputs = {field("m", "kg", " 3 ", " kg "), field("k", "1", "3", "kg"),
                   field("blank", "m", "   ", "m"), field("empty_unit", "m", "4", "  "),
                   field("x", "m", "9", "m"),       field("m", "kg", "5", "g")};
    EXPECT_EQ(compute::request_text(form),
              R"({"key":"cap","inputs":{"m":"5 g","k":"3","empty_unit":"4","x":"9 m"},)"
              R"("target":null})");
    form.target = "x";  // the unknown is not sent
    EXPECT_EQ(compute::request_text(form),
              R"({"key":"cap","inputs":{"m":"5 g","k":"3","empty_unit":"4"},"target":"x"})");
}

// A text becomes a JSON number only if all of it reads as one that a double can hold; otherwise it
// stays a string, so that nothing the user typed is lost or altered.
TEST(ComputeRequest, TypedValues) {
    struct Case {
        std::string_view type, text, want;  // want: compact JSON
    };
    // Digits alone give an integer without plus sign or leading zeros, so "-007" is -7; a point or
    // an exponent gives a floating value, so "5." is 5.0 and "1e5" is 100000.0. "1e400" is beyond
    // the range of a double and stays text, as do "1e" and "3 kg". The words true and false count
    // in any letter case, but only for the type boolean, which still reads "1" as the number 1.
    constexpr Case kCases[] = {
        {"number", "007", "7"},
        {"number", "-007", "-7"},
        {"number", "+5", "5"},
        {"number", "000", "0"},
        {"number", "-0.50", "-0.5"},
        {"number", "+.5", "0.5"},
        {"number", "5.", "5.0"},
        {"number", "1e5", "100000.0"},
        {"number", "2.5E-7", "2.5e-07"},
        {"number", "1e400", R"("1e400")"},
        {"number", "1.2.3", R"("1.2.3")"},
        {"number", "e5", R"("e5")"},
        {"number", "1e", R"("1e")"},
        {"number", "", R"("")"},
        {"number", "3 kg", R"("3 kg")"},
        {"number", "TRUE", R"("TRUE")"},
        {"boolean", "TRUE", "true"},
        {"boolean", "fAlse", "false"},
        {"boolean", "1", "1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::string(c.text));
        // The written JSON is compared rather than the value, since only the text tells 5 from 5.0
        // and a number from a string in quotes.
        EXPECT_EQ(json::write(compute::typed_value(c.type, c.text)), c.want);
    }
}

TEST(ComputeRequest, OutcomeHeadings) {
    struct Case {
        std::string_view outcome, heading;
    };
    // The last two codes share one heading, so a caller that must tell them apart has to look at
    // the outcome and not at the heading.
    constexpr Case kCases[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
        {"NEEDS_INPUT", "Not computed"},
        {"INTERNAL_ERROR", "Not computed"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.outcome);
        const std::optional<engine::Outcome> o = engine::outcome_of(c.outcome);
        // Stops the test before the empty optional would be read below, should a code no longer be
        // known.
        ASSERT_TRUE(o);
        EXPECT_EQ(compute::outcome_heading(*o), c.heading);
    }
}

// [answer texts] -------------------------------------------------------------------

TEST(ComputeAnswer, UnsolvedAndUnreadableAnswers) {
    data::CapabilityForm form;
    form.key = "cap";
    // The answer carries values and a name although it is not solved. The outcome decides: none of
    // them may reach the result, only the message does.
    compute::ComputeResult r = compute::result_from_answer(
        R"({"outcome":"NEEDS_INPUT","message":"give k","value":null,"unit":null,)"
        R"("values":[["k",1,""]],"name":"N"})",
        form, "differential_equations");
    EXPECT_EQ(r.outcome, engine::Outcome::NeedsInput);
    EXPECT_EQ(r.message, "give k");
    EXPECT_FALSE(r.solved);
    EXPECT_TRUE(r.rows.empty() && r.name_line.empty() && r.assumptions.empty());
    EXPECT_FALSE(r.explanation.has_value());
    EXPECT_EQ(compute::outcome_heading(r.outcome), "Not computed");

    // A code written otherwise than exactly is no known outcome either.
    for (const char* text :
         {"not json", "[1]", R"({"outcome": 5, "message": 7})", R"({"outcome": "solved"})"}) {
        SCOPED_TRACE(text);
        compute::ComputeResult u =
            compute::result_from_answer(text, form, "differential_equations");
        // Text that is no JSON, a list instead of an object, a number as the outcome and a code in
        // lower case all end in the same fallback. The message 7 is no string and is not carried
        // over, so the message stays empty.
        EXPECT_EQ(u.outcome, engine::Outcome::InternalError);
        EXPECT_EQ(u.message, "");
        EXPECT_FALSE(u.solved);
    }
}

TEST(ComputeAnswer, SingleValueRowNamedByTargetOrValue) {
    data::CapabilityForm form;
    form.key = "cap";
    // There is no "values" list here, so the single row has to be made from "value" and "unit".
    const char* answer = R"({"outcome":"SOLVED","message":"","value":2.5,"unit":"s"})";
    compute::ComputeResult r = compute::result_from_answer(answer, form, "other_model");
    ASSERT_EQ(r.rows.size(), 1u);
    // Neither the form nor the answer names a target, which leaves the plain word "value" as the
    // symbol.
    EXPECT_EQ(r.rows[0].symbol, "value");
    EXPECT_EQ(r.rows[0].shown, "2.5");
    EXPECT_EQ(r.rows[0].exact, "2.5");
    EXPECT_EQ(r.rows[0].unit, "s");
    EXPECT_EQ(r.name_line, "");

    form.target = "t";
    // Now the form has a target. It names the row, and the label comes from the meaning of the
    // input with the same symbol.
    form.inputs = {field("t", "s", "", "s")};
    form.inputs[0].meaning = "time";
    r = compute::result_from_answer(answer, form, "other_model");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0].symbol, "t");
    EXPECT_EQ(r.rows[0].label, "time");

    // A target in the answer itself goes before the one in the form: the form still says t, yet
    // the row is named u.
    r = compute::result_from_answer(
        R"({"outcome":"SOLVED","message":"","value":2.5,"unit":"s","target":"u"})", form,
        "other_model");
    EXPECT_EQ(r.rows[0].symbol, "u");
}

TEST(ComputeAnswer, RowsNameLineAndAssumptions) {
    data::CapabilityForm form;
    form.key = "doubling_time";
    form.inputs = {field("k", "1", "0.07", "1")};
    form.inputs[0].meaning = "rate constant";
    // "value" repeats the first entry of "values" and must not add a row: seven entries give seven
    // rows. The entries cover a number, a text, a null, a boolean, a list and one that is too
    // short to be a proper row.
    compute::ComputeResult r = compute::result_from_answer(
        R"({"outcome":"SOLVED","message":"","value":9.90210257943,"unit":null,)"
        R"("values":[["t_char",9.90210257943,"1"],["kind","doubling time",""],)"
        R"(["k",0.0700,""],["none",null,"s"],["flag",true,""],["list",[1,2.5],""],[3]],)"
        R"("assumptions":["a",5,"b"],"name":"Doubling","equation":"t = ln 2/|k|"})",
        form, "differential_equations");
    ASSERT_TRUE(r.solved);
    struct Row {
        std::string_view symbol, label, shown, exact, unit;
    };
    // The shown text is shortened while the exact one keeps the digits of the answer:
    // 9.90210257943 to six significant digits is 9.90210, shown as 9.9021, and 0.0700 is shown as
    // 0.07. The unit "1" becomes empty. The label of k is the meaning given in the form; t_char
    // and kind are no inputs of the form, so theirs come from elsewhere. The entry [3] is not
    // dropped but gives a row without a symbol and with a null value.
    const Row kRows[] = {
        {"t_char", "doubling time or half-life ln 2 / |k|", "9.9021", "9.90210257943", ""},
        {"kind", "doubling time or half-life", "doubling time", "doubling time", ""},
        {"k", "rate constant", "0.07", "0.0700", ""},
        {"none", "", "none", "null", "s"},
        {"flag", "", "true", "true", ""},
        {"list", "", "[1, 2.5]", "[1,2.5]", ""},
        {"", "", "none", "null", ""},
    };
    // Must stop the test on a mismatch, because the loop below runs over r.rows and uses the same
    // index in kRows.
    ASSERT_EQ(r.rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        SCOPED_TRACE(kRows[i].symbol);
        EXPECT_EQ(r.rows[i].symbol, kRows[i].symbol);
        EXPECT_EQ(r.rows[i].label, kRows[i].label);
        EXPECT_EQ(r.rows[i].shown, kRows[i].shown);
        EXPECT_EQ(r.rows[i].exact, kRows[i].exact);
        EXPECT_EQ(r.rows[i].unit, kRows[i].unit);
    }
    EXPECT_EQ(r.name_line, "Doubling: t = ln 2/|k|");
    // The 5 between the two strings is left out, since an assumption has to be a string.
    EXPECT_EQ(r.assumptions, (std::vector<std::string>{"a", "b"}));

    struct NameCase {
        const char* members;
        std::string_view want;
    };
    // The equation follows the name after a colon unless it is absent, empty or the same as the
    // name, which would only say it twice. An equation without a name still gets the colon.
    const NameCase kNames[] = {
        {R"("name":"N","equation":"N")", "N"},
        {R"("name":"N")", "N"},
        {R"("name":"N","equation":"")", "N"},
        {R"("equation":"E")", ": E"},
    };
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.members);
        std::string text = R"({"outcome":"SOLVED","message":"","value":null,"unit":null,)" +
                           std::string(c.members) + "}";
        EXPECT_EQ(compute::result_from_answer(text, form, "x").name_line, c.want);
    }
}

TEST(ComputeAnswer, ExplanationStandardElseShort) {
    auto found = data::find_capability("laplace_time_shift");
    ASSERT_TRUE(found.has_value());
    // A copy of the found form, because the test blanks two of its inputs further down. Its own
    // values supply the c = 2 and s = 1 that appear in the explanation.
    data::CapabilityForm form = *found;
    const char* answer = R"({"outcome":"SOLVED","message":"","value":0.135335283237,"unit":null,)"
                         R"("values":[["F",0.135335283237,""],["G",1.0,""]]})";

    // The explanation takes numbers from both sides: F and G from the answer, c and s from the
    // form. The value 0.135335283237 enters the sentence with six significant digits, as 0.135335.
    compute::ComputeResult r = compute::result_from_answer(answer, form, "differential_equations");
    EXPECT_EQ(
        r.explanation,
        std::optional<std::string>(
            "Delaying a function by c and switching it on at t = c multiplies its transform "
            "by e\u207b\u1d9c\u02e2. The transform of f itself is G = 1; with the delay c = 2 "
            "at s = 1 the factor e\u207b\u1d9c\u02e2 turns it into F = 0.135335."));

    // Without c and s the standard template cannot be filled; the short one can.
    for (data::InputField& f : form.inputs)
        if (f.symbol == "c" || f.symbol == "s") f.value = "  ";
    // The answer is the same text as before; only the blanked inputs make the difference, so the
    // choice of template depends on the form too.
    r = compute::result_from_answer(answer, form, "differential_equations");
    EXPECT_EQ(r.explanation,
              std::optional<std::string>("The transform of the delayed function is 0.135335, "
                                         "calculated as the exponential factor times the base "
                                         "transform 1."));

    // Another model has no description and so no explanation.
    EXPECT_FALSE(compute::result_from_answer(answer, form, "other").explanation.has_value());
}

// [through the engine] --------------------------------------------------------------

// The built-in pack with a fake procedure that answers doubling_time.
int g_calls = 0;
// Built on the first call and then kept for the whole process, so the tests that use it share one
// engine and one counter. A ModelLink holds this function and not the engine, which is why it
// takes no arguments.
const engine::Engine& fake_engine() {
    static const engine::Engine e = [] {
        engine::Engine x = model_lib::engine_from_pack_text(model_resources::embedded("pack.json"));
        x.native_solve = [](std::string_view key, const engine::InputTable&) {
            // Counted before the key is looked at, so a capability that is not handled counts as a
            // call as well.
            ++g_calls;
            engine::NativeSolveResult r;
            if (key != "doubling_time") return r;  // not handled
            r.kind = engine::NativeSolveResult::Kind::Outputs;
            // The number is given as text so that its digits pass through the engine unrounded; a
            // test below expects exactly 9.90210257943 back.
            r.outputs = {{"t_char", json::Value::number_text("9.90210257943")},
                         {"kind", json::Value::string("doubling time")}};
            return r;
        };
        return x;
    }();
    return e;
}

TEST(ComputeThroughEngine, SolvedExampleKeepsItsAnswerForTheFigures) {
    compute::ModelLink link{"differential_equations", &fake_engine};
    auto form = data::find_capability("doubling_time");
    ASSERT_TRUE(form.has_value());
    // Other tests raise the counter too and their order is not fixed, so only the difference
    // counts.
    int before = g_calls;
    auto [result, request] = compute::compute_request(link, *form);
    // One request makes exactly one solve. A second call here would mean that computing the result
    // solves again for its rows or its explanation.
    EXPECT_EQ(g_calls, before + 1);
    EXPECT_EQ(request, R"({"key":"doubling_time","inputs":{"k":"0.07"},"target":null})");
    EXPECT_EQ(result.outcome, engine::Outcome::Solved) << result.message;
    EXPECT_TRUE(result.solved);
    // The time depends on the machine, so no more than its sign can be checked.
    EXPECT_GE(result.elapsed_ms, 0.0);
    ASSERT_FALSE(result.rows.empty());
    EXPECT_EQ(result.rows[0].symbol, "t_char");
    // The exact text still has the digits the procedure returned, which shows that no step on the
    // way passed them through a rounded form.
    EXPECT_EQ(result.rows[0].exact, "9.90210257943");
    EXPECT_EQ(result.explanation,
              std::optional<std::string>(
                  "A quantity that obeys y' = k y changes by the factor e\u1d4f\u1d57. It doubles "
                  "(k\u00a0>\u00a00) or halves (k\u00a0<\u00a00) when |k| t = ln 2, so the "
                  "characteristic time is ln 2/|k|. For k = 0.07 this doubling time is 9.9021, "
                  "whatever the starting value."));

    // The same request on this thread is in the slot: no second solve needed.
    ASSERT_NE(lib::last_solve_for(json::parse(request).value()), nullptr);
    // Looking up the kept answer must not itself run the procedure.
    EXPECT_EQ(g_calls, before + 1);
}

TEST(ComputeThroughEngine, UnhandledCapabilityIsNotComputed) {
    compute::ModelLink link{"differential_equations", &fake_engine};
    // The fake procedure returns its default result for this key, which means not handled, and the
    // request must then end as an error and not as an empty solved answer.
    auto form = data::find_capability("euler_method");
    ASSERT_TRUE(form.has_value());
    auto [result, request] = compute::compute_request(link, *form);
    EXPECT_EQ(result.outcome, engine::Outcome::InternalError);
    EXPECT_FALSE(result.solved);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_EQ(compute::outcome_heading(result.outcome), "Not computed");
    // The slot is empty after a request that failed, even if an earlier test solved something on
    // this thread. Otherwise figures could be drawn from an answer that does not belong to the
    // request.
    EXPECT_FALSE(lib::last_solve().has_value());
}

// [answer figures] --------------------------------------------------------------------

// The fake engine with a figure hook: one figure drawn with the kit and one
// whose SVG is empty.
const engine::Engine& fake_engine_with_figures() {
    static const engine::Engine e = [] {
        engine::Engine x = model_lib::engine_from_pack_text(model_resources::embedded("pack.json"));
        // Takes over the procedure of the other fake engine, so solves through either engine raise
        // the same g_calls.
        x.native_solve = fake_engine().native_solve;
        x.native_figures = [](engine::SolveContext& ctx) {
            // The kit puts the capability's key before the slug and frames the path; 340 is the
            // height of the drawing in SVG units.
            figures::Figure drawn =
                figkit::build_model_figure(ctx, "curve-2", "Curve", 340, "A curve.",
                                           "<path class=\"vnp-c\" d=\"M96.0,278.0 L504.0,44.0\"/>");
            // Made by hand and not with the kit, so its slug stays "blank" as written. The empty
            // fourth member is the SVG.
            figures::Figure blank{"blank", "steps", "Blank", "", "Nothing."};
            return std::vector<figures::Figure>{drawn, blank};
        };
        return x;
    }();
    return e;
}

TEST(AnswerFigures, DrawnFromTheAnswerJustSolved) {
    compute::ModelLink link{"differential_equations", &fake_engine_with_figures};
    auto form = data::find_capability("doubling_time");
    ASSERT_TRUE(form.has_value());
    auto [result, request] = compute::compute_request(link, *form);
    ASSERT_TRUE(result.solved);
    // The figure request also gives a time per solve so long that the answer
    // figures may not solve again; its key, inputs and target are the ones solved.
    std::string asked = "{\"ms\":1e9," + request.substr(1);
    // Read after the solve above, so that any solve made for the figures would show as a
    // difference at the end.
    int before = g_calls;
    // The second round only flips the third argument; texts, sizes and the number of solves must
    // be the same for both values.
    for (int round = 0; round < 2; ++round) {
        std::vector<compute::FigureImage> images =
            compute::answer_figures(link.engine, asked, round == 1, 2.0F);
        // Exactly the two figures of the hook: the long time per solve keeps others from being
        // added.
        ASSERT_EQ(images.size(), 2u);
        // The key doubling_time is written with a hyphen and set before the kit's slug curve-2.
        EXPECT_EQ(images[0].slug, "doubling-time-curve-2");
        EXPECT_EQ(images[0].title, "Curve");
        // Tests the beginning only, so the caption may go on with more text after the given
        // sentence.
        EXPECT_EQ(images[0].caption.rfind("A curve.", 0), 0u);
        ASSERT_NE(images[0].pixels, nullptr);
        // The pixel size is the SVG size times the scale of 2.0: 520 becomes 1040 and 340 becomes
        // 680. svg_width keeps the 520 from before scaling, from which the size on the page can be
        // worked out.
        EXPECT_EQ(images[0].pixels->width, 1040u);
        EXPECT_EQ(images[0].pixels->height, 680u);
        EXPECT_EQ(images[0].pixels->svg_width, 520.0F);
        // A figure without SVG keeps its texts and has no pixels.
        EXPECT_EQ(images[1].slug, "blank");
        EXPECT_EQ(images[1].caption, "Nothing.");
        EXPECT_EQ(images[1].pixels, nullptr);
    }
    EXPECT_EQ(g_calls, before);  // both rounds reused the answer
}

TEST(AnswerFigures, NoneForAnUnsolvedOrForeignRequest) {
    compute::ModelLink link{"differential_equations", &fake_engine_with_figures};
    auto form = data::find_capability("euler_method");
    ASSERT_TRUE(form.has_value());
    auto [result, request] = compute::compute_request(link, *form);
    EXPECT_FALSE(result.solved);
    // The request is well formed, but its solve failed and left no answer to draw from. The text
    // below is no JSON at all; both give an empty list and no error.
    EXPECT_TRUE(compute::answer_figures(link.engine, request, false, 1.0F).empty());
    EXPECT_TRUE(compute::answer_figures(link.engine, "not json", false, 1.0F).empty());
    // A capability without figures of its own gets the answer figures alone:
    // the fake's answer does not move with its input, so its one value as a bar.
    compute::ModelLink plain{"differential_equations", &fake_engine};
    auto doubling = data::find_capability("doubling_time");
    // Solves through the engine without a figure hook, so the slot holds this answer when the
    // figures are asked for.
    auto [solved, text] = compute::compute_request(plain, *doubling);
    ASSERT_TRUE(solved.solved);
    std::vector<compute::FigureImage> own =
        compute::answer_figures(plain.engine, text, false, 1.0F);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].slug, "doubling-time-live-1");
    EXPECT_NE(own[0].pixels, nullptr);
}

}  // namespace VN_FILE_ID
}  // namespace
