// The solve entry: request values, the answer record and its JSON form, the
// procedure path with a fake dispatcher, the accessors, and the formula path
// over small relations.
#include "capability/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "capability/coerce.h"
#include "capability/lib.h"
#include "capability/units.h"

namespace {
namespace VN_FILE_ID {

using engine::Answer;
using engine::InputValue;
using engine::NamedInput;
using engine::NativeSolveResult;

// The whole sentence is compared, as it is the shared reply to several failures: a dispatcher that
// does not handle a key, an engine without a dispatcher, and an output too large for a double.
constexpr const char* kInternal =
    "Internal error: this is a defect in the engine, not a property of your question. Please "
    "report it with the question.";

// Kinds, three procedures and two relations.
constexpr const char* kPack = R"PACK({
  "model": "test", "kinds": {
    "number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"},
    "length": {"dim": ["0","1"], "unit": "m"},
    "time": {"dim": ["0","0","1"], "unit": "s"},
    "speed": {"dim": ["0","1","-1"], "unit": "m/s"},
    "temperature": {"dim": ["0","0","0","0","1"], "unit": "K"},
    "temperature_change": {"dim": ["0","0","0","0","1"], "unit": "K", "difference": true},
    "voltage": {"dim": ["1","2","-3","-1"], "unit": "V"},
    "current": {"dim": ["0","0","0","1"], "unit": "A"},
    "resistance": {"dim": ["1","2","-3","-2"], "unit": "ohm"},
    "area": {"dim": ["0","2"], "unit": "m^2"}
  },
  "labels": {"drop": ["voltage", "plain"]},
  "procedures": [
    {"key": "motion", "name": "Uniform motion", "method": "v = d / t", "primary": "v", "native": true,
     "structured_example": "solve('motion', d=3, t=2)", "assumptions": ["constant speed"],
     "inputs": [
       {"symbol": "d", "kind": "length", "meaning": "distance"},
       {"symbol": "t", "kind": "time", "meaning": "time taken", "type": "number"},
       {"symbol": "T", "kind": "temperature", "meaning": "temperature", "required": false},
       {"symbol": "dT", "kind": "temperature_change", "meaning": "warming", "required": false},
       {"symbol": "n", "kind": "integer", "meaning": "laps", "required": false},
       {"symbol": "k", "kind": "number", "meaning": "factor", "required": false},
       {"symbol": "method", "kind": "text", "meaning": "scheme", "type": "choice",
        "choices": ["euler", "rk4"], "required": false},
       {"symbol": "w", "kind": "vector", "meaning": "weights", "type": "vector", "required": false},
       {"symbol": "A", "kind": "matrix", "meaning": "matrix", "type": "matrix", "required": false}],
     "outputs": [{"symbol": "info", "kind": "text", "meaning": "a note"},
                 {"symbol": "v", "kind": "speed", "meaning": "the speed"},
                 {"symbol": "path", "kind": "vector", "meaning": "samples"}],
     "conditions": [{"text": "t > 0", "diff": {"s": "t"}, "op": ">"}]},
    {"key": "area", "name": "Rectangle area", "method": "A = a b", "primary": "A",
     "structured_example": "solve('area', a=2, b=3)",
     "inputs": [{"symbol": "a", "kind": "length", "meaning": "width"},
                {"symbol": "b", "kind": "length", "meaning": "height"},
                {"symbol": "label", "kind": "text", "meaning": "label", "type": "text", "required": false},
                {"symbol": "side", "kind": "text", "meaning": "side", "type": "choice",
                 "choices": ["left", "right"], "required": false}],
     "outputs": [{"symbol": "A", "kind": "area", "meaning": "the area",
                  "expr": {"*": [{"s": "a"}, {"s": "b"}]}},
                 {"symbol": "r", "kind": "number", "meaning": "aspect",
                  "expr": {"^": [{"*": [{"s": "a"}, {"^": [{"s": "b"}, {"n": -1}]}]}, {"n": 0.5}]}}],
     "conditions": [{"text": "a differs from b", "diff": {"+": [{"s": "a"}, {"*": [{"n": -1}, {"s": "b"}]}]}, "op": "!="}],
     "equations": [{"lhs": {"s": "A"}, "rhs": {"*": [{"s": "a"}, {"s": "b"}]}}]},
    {"key": "tiny", "name": "Tiny", "method": "y = exp(-x)", "primary": "y",
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "x"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "y", "expr": {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "x"}]}]}}]},
    {"key": "motion", "name": "Second motion"}
  ],
  "relations": [
    {"key": "ohms_law", "name": "Ohm's law", "equation": "V = I R", "lhs": "V",
     "symbols": {"V": {"kind": "voltage"}, "I": {"kind": "current"},
                 "R": {"kind": "resistance", "sign": "positive"}},
     "order": ["V", "I", "R"], "dimensions_consistent": true, "assumptions": ["ohmic"],
     "requires": ["steady_state"],
     "forms": {"V": [{"form": {"*": [{"s": "I"}, {"s": "R"}]}, "terms": [], "bounded_terms": []}],
               "I": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "R"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}],
               "R": [{"form": {"*": [{"s": "V"}, {"^": [{"s": "I"}, {"n": -1}]}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"s": "V"}, {"*": [{"n": -1}, {"s": "I"}, {"s": "R"}]}],
     "residual_bounded": []},
    {"key": "square", "name": "Square", "equation": "s^2 = a", "lhs": "s",
     "symbols": {"s": {"kind": "length", "desc": "side"}, "a": {"kind": "area", "desc": "area",
                 "default": {"value": 4, "unit": "m^2", "assumption": "a unit square of 4"}}},
     "order": ["s", "a"], "dimensions_consistent": true,
     "forms": {"s": [{"form": {"^": [{"s": "a"}, {"n": 0.5}]}, "terms": [], "bounded_terms": []},
                     {"form": {"*": [{"n": -1}, {"^": [{"s": "a"}, {"n": 0.5}]}]}, "terms": [], "bounded_terms": []}],
               "a": [{"form": {"^": [{"s": "s"}, {"n": 2}]}, "terms": [], "bounded_terms": []}]},
     "residual_terms": [{"^": [{"s": "s"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "a"}]}],
     "residual_bounded": []}
  ]})PACK";

// What the fake dispatcher returns next.
struct Hook {
    // Returned as a copy on each call, so a test can change it between two solves on the same
    // engine.
    NativeSolveResult result;
    // Grows by one per dispatch. Tests compare it to show that an input was refused, or a solve
    // limit reached, before the dispatcher ran.
    int calls = 0;
    // A copy of the inputs of the latest dispatch, already read and converted, which remains
    // available after the solve has returned.
    engine::InputTable last;
};

// Reads kPack into an engine and, when a hook is given, installs a dispatcher that answers from
// it. The lambda keeps the pointer, so the hook must outlive the engine. With nullptr native_solve
// is left as it is, which the tests use for formulas and for procedures computed from the pack.
// The pack holds the key "motion" twice; the answers below come from the first entry.
engine::Engine make_engine(Hook* hook) {
    auto p = pack::read_pack(kPack);
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
    engine::Engine e;
    e.pack = std::move(p).value();
    if (hook != nullptr) {
        // The key is ignored, so the same prepared result would be returned for whichever native
        // procedure is asked for.
        e.native_solve = [hook](std::string_view, const engine::InputTable& t) {
            ++hook->calls;
            hook->last = t;
            return hook->result;
        };
    }
    return e;
}

// Builds a successful result with a chosen residual, the number the acceptance check looks at. "v"
// is the primary output of "motion", and "extra" is not declared in the pack: it still reaches the
// answer, with an empty unit.
NativeSolveResult outputs(double residual) {
    NativeSolveResult r;
    r.kind = NativeSolveResult::Kind::Outputs;
    r.residual = residual;
    r.outputs = {{"v", json::Value::number_text("1.5")},
                 {"path", json::parse("[1, 2]").value()},
                 {"extra", json::Value::string("x")}};
    return r;
}

InputValue S(std::string s) { return InputValue::str(std::move(s)); }
InputValue I(std::int64_t i) { return InputValue::integer(i); }
InputValue F(double d) { return InputValue::real(d); }
// The text must be valid JSON, because the parsed value is unwrapped without a check.
InputValue J(const char* t) { return InputValue::json(json::parse(t).value()); }

// Comparing the written form checks the order of the fields as well, and that fields without a
// value are left out or written as null.
std::string answer_json(const Answer& a) { return json::write(engine::answer_to_json(a)); }

// Every outcome has its code, and a code reads back only when written exactly.
TEST(EngineOutcome, CodesAndReadingThemBack) {
    using O = engine::Outcome;
    struct Case {
        O outcome;
        std::string_view code;
    };
    constexpr Case kCases[] = {
        {O::Solved, "SOLVED"},
        {O::NeedsInput, "NEEDS_INPUT"},
        {O::MissingInput, "MISSING_INPUT"},
        {O::InvalidInput, "INVALID_INPUT"},
        {O::NoSolution, "NO_SOLUTION"},
        {O::Ambiguous, "AMBIGUOUS"},
        {O::OutOfScope, "OUT_OF_SCOPE"},
        {O::InternalError, "INTERNAL_ERROR"},
        {O::UnrecognizedFormat, "UNRECOGNIZED_FORMAT"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(engine::outcome_text(c.outcome), c.code);
        EXPECT_EQ(engine::outcome_of(c.code), c.outcome);
        EXPECT_EQ(engine::outcome_json(c.outcome), json::Value::string(std::string(c.code)));
    }
    // Near misses must give no outcome: the empty text, lower case, a trailing blank and a code
    // that is not in the table.
    for (std::string_view other : {"", "solved", "SOLVED ", "NOT_COMPUTED"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(engine::outcome_of(other));
    }
    // The JSON form of an answer writes the code.
    const engine::Answer a = engine::failure_answer(O::OutOfScope, "too far");
    EXPECT_TRUE(json::write(engine::answer_to_json(a))
                    .starts_with("{\"outcome\":\"OUT_OF_SCOPE\",\"message\":\"too far\","));
}

TEST(EngineRequest, InputValueFromJson) {
    auto from = [](const char* t) { return lib::input_value_from_json(json::parse(t).value()); };
    // std::get throws when another alternative is held, so these lines check the type along with
    // the value. A number written without fraction or exponent becomes an integer, while 7.0 and
    // 1e3 become doubles although they are whole. Twenty nines do not fit 64 bits and fall back to
    // a double.
    EXPECT_EQ(std::get<std::int64_t>(from("7").v), 7);
    EXPECT_EQ(std::get<std::int64_t>(from("-0").v), 0);
    EXPECT_EQ(std::get<double>(from("7.0").v), 7.0);
    EXPECT_EQ(std::get<double>(from("1e3").v), 1000.0);
    EXPECT_EQ(std::get<double>(from("99999999999999999999").v), 1e20);
    EXPECT_EQ(std::get<std::string>(from(R"("7")").v), "7");
    EXPECT_TRUE(std::get<json::Value>(from("true").v).as_bool());
    // A number beyond the double range is kept as written, never turned into NaN.
    EXPECT_EQ(std::get<json::Value>(from("1e400").v).number_text(), "1e400");
}

TEST(EngineRequest, RequestTriple) {
    auto t = [](const char* s) { return figures::request_triple_json(json::parse(s).value()); };
    // The triple has a fixed order of key, inputs and target. A missing target is written as null,
    // and the order of the fields in the request, changed in the second case, does not matter.
    EXPECT_EQ(t(R"({"key": "k", "inputs": {"a": 1, "b": "x y"}})"),
              R"(["k",{"a":1,"b":"x y"},null])");
    EXPECT_EQ(t(R"({"inputs": {"a": 1}, "target": "v", "key": "k"})"), R"(["k",{"a":1},"v"])");
}

TEST(EngineRequest, DeepRequestIsRefusedByTheReader) {
    // The brackets alone go ten levels past the reader's limit, so the text already fails in
    // json::parse and no engine is needed here.
    std::string deep(json::kMaxDepth + 10, '[');
    deep += std::string(json::kMaxDepth + 10, ']');
    EXPECT_FALSE(json::parse(R"({"key": "motion", "inputs": {"d": )" + deep + "}}").ok());
}

TEST(EngineRequest, ReadNumberWithUnit) {
    struct Case {
        InputValue v;
        bool ok;
        double x;
        std::string unit;
    };
    // The second argument, "m", is the unit for a number without one, typed or integer. An
    // exponent needs digits, so "3e" is the number 3 with unit "e", and "e5" has no number at all.
    // A sign must touch its number: "- 3" is refused.
    const Case cases[] = {
        {S("3"), true, 3, "m"},
        {S("3 m/s"), true, 3, "m/s"},
        {S("-.5e-3 km"), true, -0.0005, "km"},
        {S("3e"), true, 3, "e"},
        {S("2.5kg"), true, 2.5, "kg"},
        {S("  +7.  \u00B5F "), true, 7, "\u00B5F"},
        {S("e5"), false, 0, ""},
        {S("-"), false, 0, ""},
        {S("- 3"), false, 0, ""},
        {S(""), false, 0, ""},
        {S("   "), false, 0, ""},
        {S("."), false, 0, ""},
        {I(4), true, 4, "m"},
        {J("true"), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        auto r = engine::read_number_with_unit(c.v, "m");
        ASSERT_EQ(r.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(r->first, c.x);
            EXPECT_EQ(r->second, c.unit);
        }
    }
}

TEST(EngineRequest, DecimalReading) {
    EXPECT_EQ(*units::read_decimal("-0.5e1"), -5.0);
    EXPECT_EQ(*units::read_decimal("+.5"), 0.5);
    EXPECT_EQ(*units::read_decimal("5."), 5.0);
    // Too large a number is still readable and gives an infinity, and too small a one gives zero.
    // Callers that need a finite value must test for it; an empty result means that the text is
    // not a number. The comparison with 0.0 accepts a negative zero too.
    EXPECT_TRUE(std::isinf(*units::read_decimal("1e400")));
    EXPECT_EQ(*units::read_decimal("-1e-400"), 0.0);
    EXPECT_EQ(*units::read_decimal("4.9e-324"), 4.9e-324);
    EXPECT_TRUE(std::isinf(*units::read_decimal("-InFiNiTy")));
    EXPECT_TRUE(std::isnan(*units::read_decimal("NaN")));
    // The whole text has to be the number, so a trailing blank or a bare exponent fails.
    // Hexadecimal and "nan(1)" are refused as well, although the C function strtod would take
    // them.
    for (const char* bad : {"", "+", ".", "1e", "1 ", "1,0", "0x10", "nan(1)", "--1", "e5", "1e+"})
        EXPECT_FALSE(units::read_decimal(bad).has_value()) << bad;
}

TEST(EngineSolve, UnknownCapability) {
    engine::Engine e = make_engine(nullptr);
    Answer a = engine::solve(e, "nope", {}, std::nullopt);
    EXPECT_EQ(
        answer_json(a),
        R"({"outcome":"INVALID_INPUT","message":"unknown capability 'nope'","value":null,"unit":null})");
}

TEST(EngineSolve, SolvedProcedureAnswer) {
    // A residual of exactly 1e-9 passes. The next test uses 1.0000001e-9 and is refused, so the
    // limit itself is included.
    Hook hook{outputs(1e-9)};
    engine::Engine e = make_engine(&hook);
    std::vector<NamedInput> in{
        {"t", S("2 min")},      {"d", S("3 km")},       {"t", I(4)},
        {"method", S(" RK4 ")}, {"T", S("25 \u00B0C")}, {"dT", S("10 degC")}};
    // The target "d" has no effect on a procedure: it computes its primary output, so both
    // solved_for and target read "v".
    Answer a = engine::solve(e, "motion", in, "d");
    EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED");
    EXPECT_EQ(a.message, "");
    EXPECT_EQ(*a.value, 1.5);
    EXPECT_EQ(answer_json(a),
              R"({"outcome":"SOLVED","message":"","value":1.5,"unit":"m/s","solved_for":"v",)"
              R"("si":[["t",4],["d",3000],["T",298.15],["dT",10]],)"
              R"("values":[["v",1.5,"m/s"],["path",[1,2],""],["extra","x",""]],"target":"v",)"
              R"("phrase":"the speed","assumptions":["constant speed"],"name":"Uniform motion",)"
              R"("equation":"v = d / t"})");
    // The dispatcher sees every supplied input after reading.
    EXPECT_EQ(std::get<double>(hook.last.at("d")), 3000.0);
    EXPECT_EQ(std::get<std::string>(hook.last.at("method")), "rk4");
    // Six inputs were passed and "t" was repeated, which leaves five. The choice "method" is
    // listed here with its text and a NaN value, but it has no entry in si because it is not a
    // number.
    ASSERT_EQ(a.given.size(), 5u);
    EXPECT_EQ(a.given[0].name, "t");
    // The 4 came without a unit, so the unit of the kind "time" is recorded.
    EXPECT_EQ(a.given[0].unit, "s");
    EXPECT_EQ(a.given[4].name, "method");
    EXPECT_EQ(a.given[4].text, "rk4");
    EXPECT_TRUE(std::isnan(a.given[4].value));
    // The same answer whatever the target.
    EXPECT_EQ(answer_json(engine::solve(e, "motion", in, std::nullopt)), answer_json(a));
}

TEST(EngineSolve, ResidualRule) {
    Hook hook{outputs(1.0000001e-9)};
    engine::Engine e = make_engine(&hook);
    std::vector<NamedInput> in{{"d", I(3)}, {"t", I(2)}};
    Answer a = engine::solve(e, "motion", in, std::nullopt);
    // Name, unit, inputs and assumptions stay in the answer so that it can be explained, but value
    // is null and the list of computed values is missing: a result that failed the check must not
    // be shown anywhere.
    EXPECT_EQ(
        answer_json(a),
        R"({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the )"
        R"(checks, so I am not showing it.","value":null,"unit":"m/s","solved_for":"v",)"
        R"("si":[["d",3],["t",2]],"target":"v","phrase":"the speed","assumptions":["constant )"
        R"(speed"],"name":"Uniform motion","equation":"v = d / t"})");
    // A NaN residual has to fail too. It compares false with every number, so a test written as
    // "residual > limit" would let it pass.
    hook.result = outputs(std::nan(""));
    EXPECT_EQ(engine::outcome_text(engine::solve(e, "motion", in, std::nullopt).outcome),
              "INTERNAL_ERROR");
    // A vector primary value: solved, no main value.
    hook.result = outputs(0);
    // A list cannot be the single main value. The answer still counts as solved, and value is left
    // empty.
    hook.result.outputs[0].value = json::parse("[1, 2]").value();
    a = engine::solve(e, "motion", in, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED");
    EXPECT_FALSE(a.value.has_value());
}

TEST(EngineSolve, ProcedureRefusals) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    // The declared inputs in pack order with their meanings. Adding an input to "motion" in kPack
    // changes this text.
    const std::string takes =
        "d (distance), t (time taken), T (temperature), dT (warming), n (laps), k (factor), "
        "method (scheme), w (weights), A (matrix)";
    struct Case {
        std::vector<NamedInput> in;
        std::string outcome, message;
    };
    // The order of the checks decides which message appears. An unknown name is reported even when
    // d and t are missing, and an unreadable T before the missing inputs. Whole numbers and
    // conditions come after that, so {d, t, n=2.5} reaches the message about n. A NaN for t passes
    // the reading and then fails t > 0, since the comparison is false.
    const Case cases[] = {
        {{{"d", I(1)}, {"t", I(1)}, {"x", I(1)}},
         "INVALID_INPUT",
         "'x' is not an input of motion. It takes: " + takes + "."},
        {{{"x", I(1)}}, "INVALID_INPUT", "'x' is not an input of motion. It takes: " + takes + "."},
        {{{"d", S("3 s")}}, "INVALID_INPUT", "d is a length: its unit must be like m, not 's'."},
        {{{"d", S("3 parsec")}},
         "INVALID_INPUT",
         "cannot read d='3 parsec': give a number and a unit of length (e.g. '3 m')."},
        {{{"d", S("three")}},
         "INVALID_INPUT",
         "cannot read d='three': give a number and a unit of length (e.g. '3 m')."},
        {{{"dT", S("1 K")}, {"T", J("[1]")}},
         "INVALID_INPUT",
         "cannot read T=[1]: give a number and a unit of temperature (e.g. '3 K')."},
        {{{"d", J("1e400")}},
         "INVALID_INPUT",
         "cannot read d=1e400: give a number and a unit of length (e.g. '3 m')."},
        {{{"k", S("3 m")}}, "INVALID_INPUT", "k='3 m' is not a number."},
        {{{"k", J("null")}}, "INVALID_INPUT", "k=None is not a number."},
        {{{"k", S("1/0")}}, "INVALID_INPUT", "k='1/0' is not a number."},
        {{{"k", S("1 2")}}, "INVALID_INPUT", "k='1 2' is not a number."},
        {{{"k", S("-1,5")}}, "INVALID_INPUT", "k='-1,5' is not a number."},
        {{{"k", J("1e400")}}, "INVALID_INPUT", "k=1e400 is not a number."},
        {{{"method", S("rk")}}, "INVALID_INPUT", "method: one of euler, rk4; got 'rk'."},
        {{{"w", I(5)}}, "INVALID_INPUT", "w: expected a vector, got 5."},
        {{{"A", S("1 2; 3")}},
         "INVALID_INPUT",
         "A: expected a rectangular matrix (rows of equal length)."},
        {{{"k", I(1)}},
         "NEEDS_INPUT",
         "motion needs d, t (distance; time taken). Example: solve('motion', d=3, t=2)."},
        {{{"d", I(1)}, {"t", I(1)}, {"n", F(2.5)}},
         "INVALID_INPUT",
         "Uniform motion: n must be a whole number."},
        {{{"d", I(1)}, {"t", F(std::nan(""))}, {"n", J("true")}},
         "INVALID_INPUT",
         "Uniform motion: the condition t > 0 does not hold for these inputs."},
        {{{"d", I(1)}, {"t", I(0)}},
         "INVALID_INPUT",
         "Uniform motion: the condition t > 0 does not hold for these inputs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Answer a = engine::solve(e, "motion", c.in, std::nullopt);
        EXPECT_EQ(engine::outcome_text(a.outcome), c.outcome);
        EXPECT_EQ(a.message, c.message);
    }
    // None of the refusals above may reach the native code.
    EXPECT_EQ(hook.calls, 0);

    // Refusals made once every input is read (a whole-number input, a condition
    // that does not hold) carry the si list and solved_for.
    Answer a = engine::solve(e, "motion", {{"d", I(1)}, {"t", I(0)}}, std::nullopt);
    // Compared with an unknown name or unit, this refusal has more to show: the inputs are already
    // in SI units and the output is chosen, while value and unit stay null.
    EXPECT_EQ(
        answer_json(a),
        R"({"outcome":"INVALID_INPUT","message":"Uniform motion: the condition t > 0 does not )"
        R"(hold for these inputs.","value":null,"unit":null,"solved_for":"v","si":[["d",1],["t",0]]})");
}

TEST(EngineSolve, PlainNumbers) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    struct Case {
        InputValue v;
        double want;
    };
    // Booleans count as 1 and 0 for a plain number here, although coerce::read_number refuses
    // them. A blank may group thousands, as in "-12 345.5", and blanks around the slash are
    // ignored.
    const Case cases[] = {
        {S("1 / 4"), 0.25}, {S("2 000"), 2000},         {S("3e2"), 300}, {J("true"), 1},
        {J("false"), 0},    {S("-12 345.5"), -12345.5}, {F(0.5), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        // d and t are set to 1 to meet the required inputs and the condition t > 0, so the outcome
        // depends on k alone.
        Answer a = engine::solve(e, "motion", {{"d", I(1)}, {"t", I(1)}, {"k", c.v}}, std::nullopt);
        ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
        EXPECT_EQ(std::get<double>(hook.last.at("k")), c.want);
    }
}

// The dispatcher is handed the exact ratio of a plain number typed "a/b" beside the
// double nearest it (the doubles of 0.3 and 0.1 divide to 2.9999999999999996); a later
// value of the same input replaces both.
TEST(EngineSolve, TypedRatiosReachTheDispatcher) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    struct Case {
        InputValue v;
        double want;
        std::optional<sym::Rational> ratio;
    };
    // The double comes from the exact ratio where there is one: 0.3/0.1 has to give 3.0.
    // 1e-200/1e200 is 1e-400, which no double holds, so the dispatcher gets 0.0 and no ratio. In
    // 1e-999999999/4e-999999999 both sides would underflow, yet the ratio is 1/4.
    const Case cases[] = {
        {S("5/9"), 5.0 / 9.0, sym::Rational(5, 9)},
        {S("0.1 / 0.3"), 1.0 / 3.0, sym::Rational(1, 3)},
        {S("0.3/0.1"), 3.0, sym::Rational(3)},
        {S("1 000/3"), 1000.0 / 3.0, sym::Rational(1000, 3)},
        {S("1e-200/1e200"), 0.0, std::nullopt},
        {S("1e999999999/1e999999999"), 1.0, sym::Rational(1)},
        {S("1e-999999999/4e-999999999"), 0.25, sym::Rational(1, 4)},
        {S("0.5"), 0.5, std::nullopt},
        {F(0.5), 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(coerce::input_repr(c.v));
        Answer a = engine::solve(e, "motion", {{"d", I(1)}, {"t", I(1)}, {"k", c.v}}, std::nullopt);
        ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
        EXPECT_EQ(std::get<double>(hook.last.at("k")), c.want);
        auto it = hook.last.typed_ratios.find("k");
        // The two conditions are compared as booleans first; this must hold before the iterator is
        // read below.
        ASSERT_EQ(it != hook.last.typed_ratios.end(), c.ratio.has_value());
        if (c.ratio) {
            EXPECT_EQ(it->second, *c.ratio);
        }
        EXPECT_EQ(hook.last.typed_ratios.size(), c.ratio ? 1u : 0u);  // never d or t
    }
    // The second k is a plain 2 without a ratio. If the entry of the first were left behind, the
    // dispatcher would receive 5/9 beside the double 2.0.
    Answer a = engine::solve(e, "motion", {{"d", I(1)}, {"t", I(1)}, {"k", S("5/9")}, {"k", I(2)}},
                             std::nullopt);
    ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
    EXPECT_EQ(std::get<double>(hook.last.at("k")), 2.0);
    EXPECT_TRUE(hook.last.typed_ratios.empty());
}

TEST(EngineSolve, DispatcherOutcomes) {
    Hook hook;
    engine::Engine e = make_engine(&hook);
    std::vector<NamedInput> in{{"d", I(3)}, {"t", I(2)}};
    // A dispatcher that does not know the key is treated as a defect of the engine: the answer has
    // the internal message and not even solved_for or si.
    hook.result.kind = NativeSolveResult::Kind::NotHandled;
    EXPECT_EQ(answer_json(engine::solve(e, "motion", in, std::nullopt)),
              std::string(R"({"outcome":"INTERNAL_ERROR","message":")") + kInternal +
                  R"(","value":null,"unit":null})");
    // A message from the dispatcher is blamed on the inputs instead. The procedure's name is put
    // in front and a full stop behind, and solved_for and si are kept.
    hook.result.kind = NativeSolveResult::Kind::Message;
    hook.result.message = "needs m, c, k > 0";
    Answer a = engine::solve(e, "motion", in, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "INVALID_INPUT");
    EXPECT_EQ(a.message, "Uniform motion: needs m, c, k > 0.");
    EXPECT_EQ(*a.solved_for, "v");
    EXPECT_EQ(a.si.size(), 2u);
    // A procedure marked native without a dispatcher to call gets the same message as one that is
    // not handled.
    engine::Engine no_hook = make_engine(nullptr);
    EXPECT_EQ(engine::solve(no_hook, "motion", in, std::nullopt).message, kInternal);
}

TEST(EngineSolve, ProcedureWithoutNativeCode) {
    engine::Engine e = make_engine(nullptr);
    // "area" is not native, so its outputs are computed from the expressions in the pack: A = 2 *
    // 0.5 = 1 and r = (2 / 0.5)^0.5 = 2. The choice "side" is accepted but is not listed in si.
    Answer a = engine::solve(e, "area", {{"a", S("2 m")}, {"b", S("50 cm")}, {"side", S("Left")}},
                             std::nullopt);
    EXPECT_EQ(answer_json(a),
              R"({"outcome":"SOLVED","message":"","value":1,"unit":"m^2","solved_for":"A",)"
              R"("si":[["a",2],["b",0.5]],"values":[["A",1,"m^2"],["r",2,""]],"target":"A",)"
              R"("phrase":"the area","name":"Rectangle area","equation":"A = a b"})");
    // A = -6 could be computed, but r is the square root of -2/3. One output without a real value
    // refuses the whole answer, even though r is not the primary one.
    a = engine::solve(e, "area", {{"a", I(-2)}, {"b", I(3)}}, std::nullopt);
    EXPECT_EQ(a.message, "Rectangle area: r has no real value for these inputs.");
    a = engine::solve(e, "area", {{"a", I(2)}, {"b", I(2)}}, std::nullopt);
    EXPECT_EQ(a.message,
              "Rectangle area: the condition a differs from b does not hold for these inputs.");
    // A free text input is refused for this procedure even though a and b are enough to compute
    // both outputs.
    a = engine::solve(e, "area", {{"a", I(2)}, {"b", I(3)}, {"label", S("x")}}, std::nullopt);
    EXPECT_EQ(a.message, "label: a text input is not supported by this build.");
    // The logarithm of exp(-800) to base 10 is -800 / ln 10 = -347.4, which is rounded down to
    // -348 for the message. The value itself would underflow to zero, so its size has to be worked
    // out through the logarithm.
    a = engine::solve(e, "tiny", {{"x", I(800)}}, std::nullopt);
    EXPECT_EQ(a.message,
              "Tiny: with these inputs, y comes out at about 1e-348, smaller than the smallest "
              "number this program can represent (about 1e-308): it is effectively zero.");
    // exp(800), about 1e347, is too large for a double. This side of the range has no sentence of
    // its own here and gives the internal message.
    a = engine::solve(e, "tiny", {{"x", I(-800)}}, std::nullopt);
    EXPECT_EQ(a.message, kInternal);
}

TEST(EngineContext, FourHundredSolves) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    std::vector<NamedInput> in{{"d", I(3)}, {"t", I(2)}};
    Answer shown = engine::solve(e, "motion", in, std::nullopt);
    // The context holds pointers to the engine, the inputs and the shown answer, so they must
    // outlive it. The last two numbers are the count of solves so far and the limit of 400.
    engine::SolveContext ctx{&e, "motion", &in, &shown, std::nullopt, 0, 400};
    for (int i = 1; i <= 400; ++i) {
        // Every other call fails the condition; failures count too.
        double t = (i % 2) ? 1.0 : 0.0;
        // Solves again with t replaced and d taken from the original inputs. An empty result
        // stands for a failed solve as well as for a used-up limit.
        auto r = engine::solve_with_numbers(ctx, {{"t", t}});
        EXPECT_EQ(r.has_value(), i % 2 == 1) << i;
    }
    EXPECT_EQ(ctx.solves, 400u);
    // One call for the shown answer and 200 for the odd rounds make 201; the even rounds failed at
    // t > 0 before the dispatcher. The first solve did not go through the context and is not part
    // of its count.
    int calls = hook.calls;
    // At the limit both entry points return empty without dispatching, and the count stays at 400
    // instead of growing with refused requests.
    EXPECT_FALSE(engine::solve_with_numbers(ctx, {{"t", 1.0}}).has_value());
    EXPECT_FALSE(engine::solve_with_inputs(ctx, "motion", {{"d", I(1)}, {"t", I(1)}}).has_value());
    EXPECT_EQ(hook.calls, calls);
    EXPECT_EQ(ctx.solves, 400u);

    engine::SolveContext fresh{&e, "motion", &in, &shown, std::nullopt, 0, 400};
    // A NaN replacement is turned away before a solve starts, so it does not use up the limit.
    EXPECT_FALSE(engine::solve_with_numbers(fresh, {{"t", std::nan("")}}).has_value());
    EXPECT_EQ(fresh.solves, 0u);
    // An override of a given input takes its place, so d stays first with 2000, and an input that
    // was not given is added at the end. t keeps its original 2.
    auto r = engine::solve_with_overrides(fresh, {{"k", I(7)}, {"d", S("2 km")}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->si, (engine::SiList{{"d", 2000}, {"t", 2}, {"k", 7}}));
}

TEST(EngineContext, Readers) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    std::vector<NamedInput> in{{"d", I(3)},        {"t", I(2)},          {"method", S("Euler")},
                               {"w", S("[1, 2]")}, {"A", S("1 2; 3 4")}, {"k", I(5)}};
    Answer shown = engine::solve(e, "motion", in, std::nullopt);
    engine::SolveContext ctx{&e, "motion", &in, &shown, std::nullopt, 0, 400};
    // The reader returns the input as coerced, so "Euler" comes back in the spelling of the
    // declared choice.
    EXPECT_EQ(*engine::text_input(ctx, "method"), "euler");
    EXPECT_EQ(*engine::number_list_input(ctx, "w"), (std::vector<double>{1, 2}));
    EXPECT_FALSE(engine::number_list_input(ctx, "k").has_value());  // a number-typed input
    // No name is passed: the matrix is found through the context, and "A" is the one input of
    // "motion" with the type matrix. 2 is its number of rows.
    EXPECT_EQ(engine::matrix_input(ctx)->size(), 2u);
    EXPECT_FALSE(engine::text_input(ctx, "nope").has_value());

    Answer a;
    // Values written by hand, so the accessors below are tested without a solve. The unit, third
    // in each entry, plays no part in them.
    a.values = {{"x", json::Value::number_text("0.30000000000000004"), ""},
                {"b", json::Value::boolean(true), ""},
                {"big", json::Value::number_text("1234567"), ""},
                {"list", json::parse("[1, 2]").value(), ""},
                {"bad", json::parse(R"([1, "a"])").value(), ""},
                {"empty", json::parse("[]").value(), ""}};
    // The text form is for display: numbers are cut to six significant digits, so
    // 0.30000000000000004 reads "0.3" and 1234567 reads "1.23457e+06", and a boolean reads "yes".
    // answer_number below returns the same x in full.
    EXPECT_EQ(*engine::answer_text(a.values, "x"), "0.3");
    EXPECT_EQ(*engine::answer_text(a.values, "b"), "yes");
    EXPECT_EQ(*engine::answer_text(a.values, "big"), "1.23457e+06");
    EXPECT_EQ(*engine::answer_text(a.values, "list"), "[1,2]");
    EXPECT_EQ(*engine::answer_number_list(a.values, "list"), (std::vector<double>{1, 2}));
    // One entry that is not a number spoils the whole list; it is not returned without that entry.
    // An empty list counts as no list.
    EXPECT_FALSE(engine::answer_number_list(a.values, "bad").has_value());
    EXPECT_FALSE(engine::answer_number_list(a.values, "empty").has_value());
    EXPECT_EQ(*engine::answer_number(a, "x"), 0.30000000000000004);
    a.value = 9;
    a.solved_for = "q";
    EXPECT_FALSE(engine::answer_number(a, "q").has_value());  // values present: no fallback
    // With the values gone the main value 9 is used, and it answers to the solved_for name as well
    // as to the target. Other names still give nothing.
    a.values.clear();
    a.target = "z";
    EXPECT_EQ(*engine::answer_number(a, "q"), 9.0);
    EXPECT_EQ(*engine::answer_number(a, "z"), 9.0);
    EXPECT_FALSE(engine::answer_number(a, "other").has_value());
    EXPECT_TRUE(engine::has_finite_si_value({{"a", 1}, {"a", std::nan("")}}, "a"));
    EXPECT_FALSE(engine::has_finite_si_value({{"a", std::nan("")}}, "a"));
    // The first entry with the name decides: 1 and not the later 5. If that first entry is NaN the
    // result is empty, and the search does not go on to the finite 5 behind it.
    EXPECT_EQ(engine::finite_si_value({{"b", 2}, {"a", 1}, {"a", 5}}, "a"), 1.0);
    EXPECT_FALSE(engine::finite_si_value({{"a", std::nan("")}, {"a", 5}}, "a").has_value());
    EXPECT_FALSE(engine::finite_si_value({{"b", 2}}, "a").has_value());
}

TEST(EngineContext, NumberOrListInput) {
    Hook hook{outputs(0)};
    engine::Engine e = make_engine(&hook);
    // One input for several declared kinds: quantities with units, a ratio, a vector, an absolute
    // temperature, a temperature difference, a whole number and a choice.
    std::vector<NamedInput> in{{"d", S("2 km")},   {"t", I(2)},           {"k", S("1/4")},
                               {"w", S("[1, 2]")}, {"T", S("20 degC")},   {"dT", S("5 degC")},
                               {"n", S("7")},      {"method", S("Euler")}};
    Answer shown = engine::solve(e, "motion", in, std::nullopt);
    engine::SolveContext ctx{&e, "motion", &in, &shown, std::nullopt, 0, 400};
    struct Case {
        std::string_view name;
        std::optional<std::vector<double>> want;
    };
    // A single number comes back as a list of one, in SI units: 2 km is 2000 and 20 degC is
    // 293.15, while the difference of 5 degC stays 5. A choice, an input that was not given and an
    // unknown name have no numbers.
    const Case cases[] = {
        {"d", std::vector<double>{2000}},
        {"t", std::vector<double>{2}},
        {"k", std::vector<double>{0.25}},
        {"w", std::vector<double>{1, 2}},
        {"T", std::vector<double>{293.15}},
        {"dT", std::vector<double>{5}},
        {"n", std::vector<double>{7}},
        {"method", std::nullopt},
        {"A", std::nullopt},  // not given
        {"nope", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(engine::number_or_list_input(ctx, c.name), c.want);
    }
    // Three ways for an input to yield nothing: a unit of the wrong dimension, a value that is not
    // finite and text that is no number. The shown answer still belongs to the good inputs, so it
    // does not stand in for them.
    std::vector<NamedInput> bad{{"d", S("2 kg")}, {"t", S("inf")}, {"k", S("x")}};
    engine::SolveContext bad_ctx{&e, "motion", &bad, &shown, std::nullopt, 0, 400};
    for (std::string_view name : {"d", "t", "k"}) {
        SCOPED_TRACE(std::string(name));
        EXPECT_FALSE(engine::number_or_list_input(bad_ctx, name).has_value());
    }
}

TEST(EngineFormula, OhmsLaw) {
    engine::Engine e = make_engine(nullptr);
    // No target is named, so the one quantity left out is solved for: R = 12 V / 2 A = 6 ohm. Its
    // phrase is taken from the kind, and the pack's requirement "steady_state" is added to the
    // assumptions in words.
    Answer a = engine::solve(e, "ohms_law", {{"V", S("12 V")}, {"I", S("2000 mA")}}, std::nullopt);
    EXPECT_EQ(answer_json(a),
              R"({"outcome":"SOLVED","message":"","value":6,"unit":"ohm","solved_for":"R",)"
              R"("si":[["V",12],["I",2]],"target":"R","phrase":"resistance",)"
              R"("assumptions":["ohmic","the situation is: steady state"],"name":"Ohm's law",)"
              R"("equation":"V = I R"})");
    ASSERT_EQ(a.given.size(), 2u);
    // given keeps what was typed, "2000 mA", next to the unit A of the kind; the converted 2
    // stands in si.
    EXPECT_EQ(a.given[1].text, "2000 mA");
    EXPECT_EQ(a.given[1].unit, "A");

    // Names resolve by kind, kind/role and label.
    a = engine::solve(e, "ohms_law", {{"Current", I(5)}, {"current/", I(2)}, {"drop", I(12)}},
                      "resistance");
    EXPECT_EQ(*a.value, 6.0);
    EXPECT_EQ(a.si, (engine::SiList{{"I", 2}, {"V", 12}}));
}

TEST(EngineFormula, Failures) {
    engine::Engine e = make_engine(nullptr);
    const std::string quantities = "V (voltage, V), I (current, A), R (resistance, ohm)";
    struct Case {
        std::vector<NamedInput> in;
        std::optional<std::string> target;
        std::string outcome, message;
    };
    // When several quantities are missing and no target is given, the left-hand side V is the
    // target, so giving R alone asks for I. The example in the message lists the inputs needed
    // together with those given. A wrong sign is worded differently for an input (R = -2) and for
    // a result (-12 / 2 = -6 ohm).
    const Case cases[] = {
        {{{"V", I(12)}},
         "R",
         "NEEDS_INPUT",
         "ohms_law needs I (current, A). Example: solve('ohms_law', V='... V', I='... A')."},
        {{{"R", I(2)}},
         std::nullopt,
         "NEEDS_INPUT",
         "ohms_law needs I (current, A). Example: solve('ohms_law', I='... A', R='... ohm')."},
        {{},
         std::nullopt,
         "NEEDS_INPUT",
         "ohms_law needs I (current, A), R (resistance, ohm). Example: solve('ohms_law', I='... "
         "A', "
         "R='... ohm')."},
        {{{"Q", I(1)}},
         std::nullopt,
         "INVALID_INPUT",
         "'Q' is not an input of ohms_law. It takes: " + quantities + "."},
        {{{"V", I(1)}},
         "Q",
         "INVALID_INPUT",
         "target 'Q' is not a quantity of ohms_law. It has: " + quantities + "."},
        {{{"V", I(1)}},
         "V",
         "INVALID_INPUT",
         "V is given as an input and asked for as the target."},
        {{{"V", I(1)}, {"I", I(1)}, {"R", I(1)}},
         std::nullopt,
         "INVALID_INPUT",
         "every quantity of ohms_law is given; leave out the one to compute (or pass target=)."},
        {{{"V", S("3 A")}},
         std::nullopt,
         "INVALID_INPUT",
         "V is a voltage: its unit must be like V, not 'A'."},
        {{{"V", S("x")}},
         std::nullopt,
         "INVALID_INPUT",
         "cannot read V='x': give a number and a unit of voltage (e.g. '3 V')."},
        {{{"V", I(12)}, {"R", I(-2)}},
         std::nullopt,
         "INVALID_INPUT",
         "Ohm's law: resistance (R) must be greater than zero, but it was given as -2 ohm. Check "
         "this input."},
        {{{"V", I(-12)}, {"I", I(2)}},
         std::nullopt,
         "INVALID_INPUT",
         "Ohm's law: with these inputs, resistance (R) would come out as -6 ohm, which is "
         "impossible: it must be greater than zero. These inputs cannot all hold at once: check "
         "each value and its unit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::optional<std::string_view> t;
        // The view points into the case's own string, which lives in the table until the loop
        // ends.
        if (c.target) t = *c.target;
        Answer a = engine::solve(e, "ohms_law", c.in, t);
        EXPECT_EQ(engine::outcome_text(a.outcome), c.outcome);
        EXPECT_EQ(a.message, c.message);
    }
}

TEST(EngineFormula, DefaultsAndSeveralValues) {
    engine::Engine e = make_engine(nullptr);
    // Nothing is given, so a takes its default of 4 m^2 and s is left to solve: both forms, +2 and
    // -2, satisfy s^2 = 4, and no sign rule excludes one. The default is listed in si like an
    // input.
    Answer a = engine::solve(e, "square", {}, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "AMBIGUOUS");
    EXPECT_EQ(a.message,
              "Square: these inputs allow 2 values of side (s): 2 m, -2 m. The formula alone "
              "cannot choose between them; use a capability or a condition that tells them apart.");
    EXPECT_EQ(a.si, (engine::SiList{{"a", 4}}));
    // The default of a counts as given too, so with s supplied nothing is left to compute until
    // the target names a.
    a = engine::solve(e, "square", {{"s", S("300 cm")}}, std::nullopt);
    EXPECT_EQ(a.message,
              "every quantity of square is given; leave out the one to compute (or pass target=).");
    a = engine::solve(e, "square", {{"s", S("300 cm")}}, "a");
    EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED");
    // 300 cm is read as 3 m before it is squared, which gives 9 m^2.
    EXPECT_EQ(*a.value, 9.0);
    EXPECT_EQ(a.phrase, "area");
    // A target that has a default does not use it.
    a = engine::solve(e, "square", {}, "a");
    EXPECT_EQ(engine::outcome_text(a.outcome), "NEEDS_INPUT");
    EXPECT_EQ(a.message, "square needs s (side, m). Example: solve('square', s='... m').");
}

TEST(EngineFormula, FailureSentences) {
    engine::Engine e = make_engine(nullptr);
    // A reference into the engine's pack, so e has to stay alive and relations must not be changed
    // while it is used.
    const auto& syms = e.pack.relations[0].symbols;
    // One failure record is reused and changed step by step, so fields set earlier still apply:
    // the exponent 400 is read again for the wrong sign, and the name stays "R" until the last
    // case.
    engine::SolveFailure f;
    f.name = "R";
    f.kind = engine::SolveFailure::Kind::OutOfRange;
    // The exponent is rounded down for display: 10^-0.5 is about 0.32, and -0.5 becomes 1e-1.
    f.exponent = -0.5;
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {}),
              "with these inputs, resistance (R) comes out at about 1e-1 ohm, smaller than the "
              "smallest number this program can represent (about 1e-308): it is effectively zero.");
    f.exponent = 400;
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {}),
              "with these inputs, resistance (R) comes out at about 1e400 ohm, larger than the "
              "largest number this program can represent (about 1e308).");
    f.kind = engine::SolveFailure::Kind::OutOfRangeWrongSign;
    // The size is known just as an exponent, so the sign is carried separately and puts the minus
    // in front of 1e400.
    f.sign = -1;
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {}),
              "with these inputs, resistance (R) would come out at about -1e400 ohm, which is "
              "impossible: it must be greater than zero. These inputs cannot all hold at once: "
              "check each value and its unit.");
    f.kind = engine::SolveFailure::Kind::SeveralValues;
    // Values are listed with four significant digits, which turns 1.23456 into 1.235; whole
    // numbers stay short.
    f.values = {1.23456, 2, 3};
    EXPECT_EQ(
        engine::solve_failure_message(syms, e, f, {}),
        "these inputs allow 3 values of resistance (R): 1.235 ohm, 2 ohm, 3 ohm. The formula "
        "alone cannot choose between them; use a capability or a condition that tells them apart.");
    f.kind = engine::SolveFailure::Kind::Cancellation;
    EXPECT_EQ(
        engine::solve_failure_message(syms, e, f, {}),
        "with these inputs resistance (R) cannot be computed reliably: nearly equal quantities "
        "cancel in the formula and no digit of the result survives in double precision. Check "
        "each value and its unit.");
    f.kind = engine::SolveFailure::Kind::NoRealValue;
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {}),
              "with these inputs, no real value of resistance (R) satisfies the formula (it would "
              "need, for example, the square root or logarithm of a negative number, or a division "
              "by zero). These inputs cannot all hold at once: check each value and its unit.");
    f.kind = engine::SolveFailure::Kind::InputSign;
    f.value = -2;
    // The last argument maps symbols to the text they were given as. When there is an entry it is
    // quoted in place of the number, so -2 does not appear in the sentence.
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {{"R", "default: typical"}}),
              "resistance (R) must be greater than zero, but it was given as default: typical. "
              "Check this input.");
    // A name that is not among the symbols cannot be described, and the result is an empty text,
    // not a sentence with a gap.
    f.name = "Z";
    EXPECT_EQ(engine::solve_failure_message(syms, e, f, {}), "");
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

// One relation over y (target) and x, with the given sign of y, forms of y
// and residual terms.
pack::Relation make_relation(const std::string& sign, const std::string& forms,
                             const std::string& residual, const std::string& x_sign = "any") {
    // The relation is written as pack text and read by the real reader. The pieces are pasted
    // between brackets, so "" gives an empty list and several entries must come joined by commas.
    // There are forms for y alone, so y is the only symbol that can be solved for.
    std::string text = R"({"kinds": {"length": {"dim": ["0", "1"], "unit": "m"}},
        "relations": [{"key": "r", "name": "R", "lhs": "y",
        "symbols": {"y": {"kind": "length", "sign": ")" +
                       sign + R"("}, "x": {"kind": "length", "sign": ")" + x_sign + R"("}},
        "order": ["y", "x"], "dimensions_consistent": true,
        "forms": {"y": [)" +
                       forms + R"(]},
        "residual_terms": [)" +
                       residual + R"(], "residual_bounded": []}]})";
    auto p = pack::read_pack(text);
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
    // If the text cannot be read, the failure is already recorded above and an empty relation lets
    // the test run on without unwrapping an error.
    return p.ok() ? p.value().relations[0] : pack::Relation{};
}

// Wraps an expression as one candidate form. Both term lists stay empty, so such a form gives no
// extra terms along with its expression.
std::string form(const std::string& node) {
    return R"({"form": )" + node + R"(, "terms": [], "bounded_terms": []})";
}

using Kind = engine::SolveFailure::Kind;

TEST(EngineSolver, SignsAndSeveralValues) {
    // Two candidates for y^2 - 4 = 0. The sign rule "positive" leaves 2 alone, and with "any" both
    // satisfy the equation, so the solver reports them in the order of the forms and does not pick
    // one.
    const std::string two = form(R"({"n": 2})") + ", " + form(R"({"n": -2})");
    const std::string sq = R"({"^": [{"s": "y"}, {"n": 2}]}, {"n": -4})";
    auto r = engine::solve_relation(make_relation("positive", two, sq), "y", {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().x, 2.0);
    r = engine::solve_relation(make_relation("any", two, sq), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::SeveralValues);
    EXPECT_EQ(r.error().values, (std::vector<double>{2, -2}));
    // A known value that breaks its sign rule is reported before any form.
    r = engine::solve_relation(make_relation("any", "", "", "nonnegative"), "y", {{"x", -1.0}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::InputSign);
    EXPECT_EQ(r.error().value, -1.0);
    EXPECT_EQ(r.error().name, "x");
}

TEST(EngineSolver, SameSolutionAndComplexForms) {
    // The candidates differ by 5 parts in 10 million. That is close enough to count as one
    // solution, and the first is returned, so the answer is not called ambiguous because of
    // rounding.
    auto r = engine::solve_relation(
        make_relation("any", form(R"({"n": 1})") + ", " + form(R"({"n": 1.0000005})"), ""), "y",
        {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().x, 1.0);
    // The form is the square root of -1, so its value is not real; it is dropped, and no candidate
    // remains.
    r = engine::solve_relation(make_relation("any", form(R"({"^": [{"n": -1}, {"n": 0.5}]})"), ""),
                               "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::NoRealValue);
}

TEST(EngineSolver, BeyondTheDoubleRange) {
    // exp(1000) overflows a double, so the solver reports the size as a base-10 exponent, 1000 /
    // ln 10 = 434.29. With -1 in front and y required to be positive the sign is known as well,
    // and the failure becomes a wrong sign and not merely a size out of range.
    const std::string big = R"({"f": "exp", "a": [{"n": 1000}]})";
    auto r = engine::solve_relation(make_relation("any", form(big), ""), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::OutOfRange);
    EXPECT_NEAR(r.error().exponent, 434.2944819032518, 1e-9);
    r = engine::solve_relation(
        make_relation("positive", form(R"({"*": [{"n": -1}, )" + big + "]}"), ""), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::OutOfRangeWrongSign);
    EXPECT_EQ(r.error().sign, -1.0);
    // A negative base with a fractional exponent whose size, about 1e331, is also out of range. It
    // is reported as a cancellation and not as the lack of a real value.
    r = engine::solve_relation(
        make_relation("any", form(R"({"^": [{"n": -2}, {"n": 1100.5}]})"), ""), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::Cancellation);
}

TEST(EngineSolver, LostValueAndRefinement) {
    // (1e16 + 3) - 1e16 is 4 with a bound near 11: indistinguishable from zero.
    const std::string lost = R"({"+": [{"+": [{"n": 1e16}, {"n": 3}]}, {"n": -1e16}]})";
    auto r = engine::solve_relation(make_relation("positive", form(lost), ""), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::ValueSign);
    // The value is reported as 0 and not as the computed 4, since the error bound covers it; a
    // positive y cannot be 0, hence the sign failure.
    EXPECT_EQ(r.error().values, (std::vector<double>{0}));
    // Newton steps polish 1.4142 to the square root of 2.
    const std::string two = R"({"^": [{"s": "y"}, {"n": 2}]}, {"n": -2})";
    r = engine::solve_relation(make_relation("any", form(R"({"n": 1.4142})"), two), "y", {});
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.value().x, 1.4142135623730951, 4e-16);
    // A step larger than 1e-3 of the value is not taken: 1 stays 1 and fails the check.
    r = engine::solve_relation(
        make_relation("any", form(R"({"n": 1})"), R"({"s": "y"}, {"n": -2})"), "y", {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, Kind::NoRealValue);
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

TEST(EngineFormula, CancellationAndConsistency) {
    // The pack is put together by hand because make_relation returns a relation without the kinds
    // it was read with; the kind "length" has to be supplied again for units and messages.
    engine::Engine e;
    e.pack.kinds["length"] = pack::KindSpec{"length", "m", {}, false};
    // The second exponent is set to 1/1, which matches the dimension ["0", "1"] in the text of
    // make_relation.
    e.pack.kinds["length"].dim.e[1] = units::Exponent{1, 1};
    // y = x - 1 loses digits when x is close to 1. There are no residual terms, so the outcome
    // rests on the form and its error bound.
    e.pack.relations.push_back(make_relation("any", form(R"({"+": [{"s": "x"}, {"n": -1}]})"), ""));
    const char* tail =
        " Give the inputs with more significant digits, or check that they are not almost equal "
        "by mistake.";
    // y = x - 1 at x = 1 + 1e-12 keeps about three digits.
    Answer a = engine::solve(e, "r", {{"x", F(1 + 1e-12)}}, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "OUT_OF_SCOPE");
    EXPECT_EQ(a.message,
              std::string("R: with these inputs only about 3 significant digits of length "
                          "(y) are certain (nearly equal quantities cancel in the "
                          "formula): length \u2248 1e-12 m.") +
                  tail);
    EXPECT_EQ(*a.solved_for, "y");
    // The rough figure 1e-12 appears in the message alone. value stays empty, so code that reads
    // the answer does not take it for a reliable result.
    EXPECT_FALSE(a.value.has_value());
    // Doubles just above 1 lie 2.2e-16 apart, so 1e-15 is about five steps and not even one digit
    // is certain. The message then gives no approximate value.
    a = engine::solve(e, "r", {{"x", F(1 + 1e-15)}}, std::nullopt);
    EXPECT_EQ(a.message, std::string("R: with these inputs length (y) cannot be computed reliably: "
                                     "nearly equal quantities cancel in the formula.") +
                             tail);
    a = engine::solve(e, "r", {{"x", I(3)}}, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "SOLVED");
    EXPECT_EQ(*a.value, 2.0);
    // The same input that was just solved is refused once the relation is marked as dimensionally
    // inconsistent: no value and an empty message, but the unit of y is still filled in.
    e.pack.relations[0].dimensions_consistent = false;
    a = engine::solve(e, "r", {{"x", I(3)}}, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "INTERNAL_ERROR");
    EXPECT_EQ(a.message, "");
    EXPECT_FALSE(a.value.has_value());
    EXPECT_EQ(*a.unit, "m");
}

}  // namespace VN_FILE_ID
}  // namespace

namespace {
namespace VN_FILE_ID {

TEST(EngineAnswer, JsonForms) {
    std::string out = "{";
    // Appends to an object that is still open: directly after "{" no comma is written, after
    // another field one is put in front. The closing brace is left to the caller, so out is not
    // complete JSON yet.
    engine::serialize_assumptions(out, {"a \"b\"", "c"});
    EXPECT_EQ(out, R"({"assumptions":["a \"b\"","c"])");
    out = R"({"x":1)";
    engine::serialize_assumptions(out, {"d"});
    EXPECT_EQ(out, R"({"x":1,"assumptions":["d"])");

    // failure_answer is used here just to get an answer with an outcome and a message; the fields
    // under test are set by hand afterwards.
    Answer a = engine::failure_answer(engine::Outcome::Solved, "");
    // JSON has no infinity or NaN, so the value and the x entry of si are both written as null. An
    // empty unit stays "" and is not turned into null, and given is not part of the written form.
    a.value = std::numeric_limits<double>::infinity();
    a.unit = "";
    a.si = {{"x", std::nan("")}, {"y", -0.5}};
    a.given = {{"x", "m", 1, ""}};
    EXPECT_EQ(
        answer_json(a),
        R"({"outcome":"SOLVED","message":"","value":null,"unit":"","si":[["x",null],["y",-0.5]]})");
    // The copy has its own si list, so emptying the original afterwards must leave both of its
    // entries in place.
    Answer b = engine::clone_answer(a);
    engine::drop_answer(a);
    EXPECT_TRUE(a.si.empty());
    EXPECT_EQ(b.si.size(), 2u);
    // A kept answer is an optional pair of the answer and a text key. Dropping it empties the
    // optional itself, so has_value tells whether there is still something to use.
    engine::KeptAnswer kept = std::make_pair(std::move(b), std::string("[]"));
    engine::drop_answer_with_key(kept);
    EXPECT_FALSE(kept.has_value());
}

}  // namespace VN_FILE_ID
}  // namespace
