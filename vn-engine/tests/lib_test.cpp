// The engine's text entry: the answer text's member order and number writing,
// the request's named inputs, and the per-thread slot of the last solved answer.
#include "capability/lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "capability/pack.h"
#include "runtime/py_compare.h"

namespace {
namespace VN_FILE_ID {

using engine::Answer;
using engine::NativeSolveResult;

// Checks the JSON text an answer is written as, how a request's inputs become a named list, and
// what solving a request does to the per-thread slot. The pack below holds one native procedure
// and no relations, so make_engine can route solving to a callback that counts its calls and
// returns what the Hook holds. The solve tests pass request text to lib::solve_json, then look at
// the returned text, the call count and lib::last_solve(). The slot outlives a single test on the
// same thread, so a test has to reset or fill it before relying on its state.
constexpr const char* kPack = R"PACK({
  "model": "t",
  "kinds": {"number": {"dim": ["0","0","0","0","0","0","0","0"], "unit": "1"}},
  "procedures": [
    {"key": "grow", "name": "Growth", "method": "y = x", "primary": "y", "native": true,
     "inputs": [{"symbol": "x", "kind": "number", "meaning": "start"}],
     "outputs": [{"symbol": "y", "kind": "number", "meaning": "value"}]}],
  "relations": []})PACK";

// What the fake dispatcher answers, and how often it was called.
struct Hook {
    NativeSolveResult result;
    int calls = 0;
    int steps = 0;  // work-budget steps the fake procedure takes
};

// The callback keeps the raw hook pointer, so the Hook must outlive the engine. In return, a test
// can change hook->result after the engine is built and the next solve answers with it.
engine::Engine make_engine(Hook* hook) {
    auto p = pack::read_pack(kPack);
    EXPECT_TRUE(p.ok()) << (p.ok() ? "" : p.error());
    engine::Engine e;
    e.pack = std::move(p).value();
    e.native_solve = [hook](std::string_view, const engine::InputTable&) {
        ++hook->calls;
        // The steps are charged from inside the solve, which is how they end up in the slot's
        // operations count.
        for (int i = 0; i < hook->steps; ++i) py::budget_step();
        return hook->result;
    };
    return e;
}

// The number is held as the text 12, without a point, so a test can tell the procedure's own
// digits from a value that went through a double, which is written 12.0.
NativeSolveResult outputs_12() {
    NativeSolveResult r;
    r.kind = NativeSolveResult::Kind::Outputs;
    r.outputs = {{"y", json::Value::number_text("12")}};
    return r;
}

// [answer text] ----------------------------------------------------------------

TEST(AnswerText, MembersInOrderAndNumbersFromDoubles) {
    Answer full;
    full.outcome = engine::Outcome::Solved;
    full.value = 12.0;
    full.unit = "s";
    full.solved_for = "t";
    // JSON has no infinity, so k is expected as null while its name stays in the list.
    full.si = {{"t", 12.0}, {"k", std::numeric_limits<double>::infinity()}};
    // A number made from text keeps its digits: 12.000 is expected here, though the double 12.0
    // for the same symbol in si is written 12.0. An empty unit is written as an empty text, not as
    // null.
    full.values = {{"t", json::Value::number_text("12.000"), "s"},
                   {"kind", json::Value::string("doubling"), ""},
                   {"ok", json::Value::boolean(true), "1"}};
    full.target = "t";
    full.phrase = "the time";
    full.assumptions = {"a \"quoted\" one", "two"};
    full.name = "Doubling";
    full.equation = "t = ln 2 / k";
    full.given = {{"k", "1/s", 0.07, "0.07"}};  // never written

    // With nothing set but outcome and message, value and unit are still written, as null, while
    // members such as si, target and name are left out.
    Answer bare;
    bare.outcome = engine::Outcome::NeedsInput;
    bare.message = "give k";

    struct Case {
        const char* name;
        Answer answer;
        std::string_view want;
    };
    // The whole text is compared, so a moved, added or dropped member fails just as a wrong number
    // does.
    const Case kCases[] = {
        {"full", full,
         R"({"outcome":"SOLVED","message":"","value":12.0,"unit":"s","solved_for":"t",)"
         R"("si":[["t",12.0],["k",null]],"values":[["t",12.000,"s"],["kind","doubling",""],)"
         R"(["ok",true,"1"]],"target":"t","phrase":"the time","assumptions":)"
         R"(["a \"quoted\" one","two"],"name":"Doubling","equation":"t = ln 2 / k"})"},
        {"bare", bare, R"({"outcome":"NEEDS_INPUT","message":"give k","value":null,"unit":null})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lib::answer_text(c.answer), c.want);
    }
}

TEST(AnswerText, ValueNumbers) {
    struct Case {
        double value;
        std::string_view want;
    };
    // The sign of -0.0 survives, 1e16 is already in exponent form, and an exponent has at least
    // two digits, as in 1.5e-07. NaN and the infinities become null because JSON cannot hold them.
    const Case kCases[] = {
        {12.0, "12.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-0.0, "-0.0"},
        {1e16, "1e+16"},
        {1.5e-7, "1.5e-07"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        Answer a;
        a.outcome = engine::Outcome::Solved;
        a.value = c.value;
        std::string want = R"({"outcome":"SOLVED","message":"","value":)" + std::string(c.want) +
                           R"(,"unit":null})";
        EXPECT_EQ(lib::answer_text(a), want);
        // Whatever is written must read back as JSON.
        EXPECT_TRUE(json::parse(lib::answer_text(a)).ok());
    }
}

// [named inputs] ---------------------------------------------------------------

TEST(RequestInputs, ObjectListAndOtherForms) {
    using Kind = engine::InputValue::Kind;
    // The parsed document is gone once the lambda returns, so the inputs handed back must not
    // point into it. For a request without the member, named_inputs receives the result of a
    // failed lookup and still has to give an empty list.
    auto inputs_of = [](const char* text) {
        auto v = json::parse(text);
        EXPECT_TRUE(v.ok());
        return lib::named_inputs(v.value().find("inputs"));
    };

    // A malformed entry keeps its place instead of being dropped: ["t"] has a name and a null
    // value, [3, 4] has an empty name but keeps the 4, and the bare "x" gives an empty name and
    // null.
    auto list = inputs_of(R"({"inputs": [["r", "0.05"], ["t"], [3, 4], "x"]})");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "r");
    EXPECT_EQ(std::get<std::string>(list[0].value.v), "0.05");
    EXPECT_EQ(list[1].name, "t");
    ASSERT_EQ(list[1].value.kind(), Kind::Json);
    EXPECT_TRUE(std::get<json::Value>(list[1].value.v).is_null());
    EXPECT_EQ(list[2].name, "");
    EXPECT_EQ(std::get<std::int64_t>(list[2].value.v), 4);
    EXPECT_EQ(list[3].name, "");
    EXPECT_TRUE(std::get<json::Value>(list[3].value.v).is_null());

    // Members stay in the order written, b before a, without sorting. The number arrives as a
    // double, while true stays a JSON value.
    auto object = inputs_of(R"({"inputs": {"b": 2.5, "a": true}})");
    ASSERT_EQ(object.size(), 2u);
    EXPECT_EQ(object[0].name, "b");
    EXPECT_EQ(std::get<double>(object[0].value.v), 2.5);
    EXPECT_EQ(object[1].name, "a");
    EXPECT_TRUE(std::get<json::Value>(object[1].value.v).as_bool());

    // An absent member, null, a number and a plain text give no inputs and no error; the text
    // "x=1" is not taken apart.
    for (const char* none :
         {R"({})", R"({"inputs": null})", R"({"inputs": 5})", R"({"inputs": "x=1"})"}) {
        SCOPED_TRACE(none);
        EXPECT_TRUE(inputs_of(none).empty());
    }
}

// [solve_json] -----------------------------------------------------------------

TEST(SolveJson, SolvedAnswerFillsTheSlotOnceAndCounted) {
    Hook hook{outputs_12(), 0, 7};
    engine::Engine e = make_engine(&hook);
    // An earlier test on this thread may have left an answer here, and has_value() below would
    // then prove nothing about this solve.
    lib::last_solve().reset();

    const std::string request = R"({"key":"grow","inputs":{"x":"3"},"target":null})";
    std::string text = lib::solve_json(e, request);
    EXPECT_EQ(hook.calls, 1);
    auto answer = json::parse(text);
    ASSERT_TRUE(answer.ok()) << text;
    EXPECT_EQ(answer.value().get("outcome").as_string(), "SOLVED") << text;
    // The primary value comes from a double and keeps its ".0"; the values
    // list keeps the digits the procedure reported.
    EXPECT_NE(text.find(R"("value":12.0,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("values":[["y",12,""]])"), std::string::npos) << text;

    ASSERT_TRUE(lib::last_solve().has_value());
    EXPECT_EQ(engine::outcome_text(lib::last_solve()->answer.outcome), "SOLVED");
    // The slot keeps the request as a compact list of key, inputs and target, so the member order
    // of the incoming text no longer matters.
    EXPECT_EQ(lib::last_solve()->request, R"(["grow",{"x":"3"},null])");
    EXPECT_EQ(lib::last_solve()->operations, 7u);

    // The figures of the same request find the answer without solving again.
    auto same = json::parse(R"({"target": null, "inputs": {"x": "3"}, "key": "grow"})").value();
    // Addresses are compared: a match has to return the slot's own answer, not a copy, even though
    // this request lists its members in another order.
    EXPECT_EQ(lib::last_solve_for(same), &*lib::last_solve());
    auto other = json::parse(R"({"key": "grow", "inputs": {"x": "4"}})").value();
    EXPECT_EQ(lib::last_solve_for(other), nullptr);
    EXPECT_EQ(hook.calls, 1);

    // The slot is per thread: another thread starts empty.
    bool other_thread_empty = false;
    // join() comes before the flag is read, so the other thread's write is finished and visible by
    // then.
    std::thread([&] { other_thread_empty = !lib::last_solve().has_value(); }).join();
    EXPECT_TRUE(other_thread_empty);
}

TEST(SolveJson, UnsolvedAnswerEmptiesTheSlot) {
    Hook hook{outputs_12(), 0, 0};
    engine::Engine e = make_engine(&hook);
    // The slot is filled first; otherwise finding it empty at the end would show nothing.
    lib::solve_json(e, R"({"key":"grow","inputs":{"x":"3"},"target":null})");
    ASSERT_TRUE(lib::last_solve().has_value());

    // Replacing the whole result drops the earlier outputs before the message is set.
    hook.result = NativeSolveResult{};
    hook.result.kind = NativeSolveResult::Kind::Message;
    hook.result.message = "x must be positive";
    std::string text = lib::solve_json(e, R"({"key":"grow","inputs":{"x":"-3"}})");
    EXPECT_EQ(json::parse(text).value().get("outcome").as_string(), "INVALID_INPUT") << text;
    EXPECT_FALSE(lib::last_solve().has_value());
}

TEST(SolveJson, RequestsThatAreNotSolvedAsCapabilities) {
    Hook hook{outputs_12(), 0, 0};
    engine::Engine e = make_engine(&hook);
    lib::solve_json(e, R"({"key":"grow","inputs":{"x":"3"}})");
    ASSERT_TRUE(lib::last_solve().has_value());

    // Not JSON: the reader's complaint, and the slot is left as it was.
    std::string bad = lib::solve_json(e, "hello");
    auto answer = json::parse(bad);
    ASSERT_TRUE(answer.ok()) << bad;
    EXPECT_EQ(answer.value().get("outcome").as_string(), "UNRECOGNIZED_FORMAT");
    // rfind from position 0 matches only at the start, so the parser's wording after the prefix
    // stays free.
    EXPECT_EQ(answer.value().get("message").as_string().rfind("not a JSON request: ", 0), 0u);
    EXPECT_TRUE(answer.value().get("value").is_null());
    EXPECT_TRUE(answer.value().get("unit").is_null());
    EXPECT_TRUE(lib::last_solve().has_value());

    // No key: solved under the empty key, which names no capability.
    EXPECT_EQ(lib::solve_json(e, R"({"inputs":{"x":"3"}})"),
              R"({"outcome":"INVALID_INPUT","message":"unknown capability ''",)"
              R"("value":null,"unit":null})");
    // Unlike the unreadable text above, this request was read and then failed, and that clears the
    // slot.
    EXPECT_FALSE(lib::last_solve().has_value());

    // A target that is not a text is no target; inputs given as a list.
    std::string listed = lib::solve_json(e, R"({"key":"grow","inputs":[["x","3"]],"target":5})");
    EXPECT_EQ(json::parse(listed).value().get("outcome").as_string(), "SOLVED") << listed;
    // Of the four requests only the first and the last reached the procedure; the other two were
    // answered before any dispatch.
    EXPECT_EQ(hook.calls, 2);
}

}  // namespace VN_FILE_ID
}  // namespace
