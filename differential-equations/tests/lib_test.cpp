// Registration of the model and the procedure dispatcher, driven through
// native_solve with coerced-input maps.
#include "model/lib.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/panic.h"
#include "capability/pack.h"
#include "model_resources_embedded.h"
#include "runtime/py_text.h"
#include "support/procedures_runner.h"

namespace {
namespace VN_FILE_ID {

using engine::InputTable;
using engine::NativeSolveResult;
using Kind = NativeSolveResult::Kind;

// What the recording compute last saw, as the reprs of its arguments.
std::vector<std::string> g_seen;
// Holds the count for one dispatch, because run() sets it back to zero first. A test that reaches
// a compute without run() adds to whatever the last test left here.
int g_calls = 0;

// Accepts any argument list and succeeds, leaving the reprs of its arguments in g_seen. Its dict
// has the single key "n", so a dispatch with four arguments gives one output named n with the
// value 4.
py::Result<py::Value> recording_compute(std::vector<py::Value> args) {
    ++g_calls;
    g_seen = py::repr_values(args);
    std::vector<py::DictEntry> out;
    out.push_back({py::new_str("n"), py::new_int(static_cast<std::int64_t>(args.size()))});
    return py::new_dict(std::move(out));
}

// The expected values are an empty dict, so there is nothing for the outputs to differ from and a
// successful compute ends with a residual of 0.0. A failed result is passed in unopened, which
// leaves the mapping of errors to run_with_expected.
NativeSolveResult recording_runner(const procedures::ProcedureRow&, py::Result<py::Value> result,
                                   const InputTable& inputs) {
    return procedures::run_with_expected(std::move(result), inputs,
                                         [](const py::Value&) { return py::new_dict({}); });
}

// Refuses whatever it is given, with a value error whose text must reach the caller word for word.
py::Result<py::Value> refusing_compute(std::vector<py::Value>) {
    return py::fail(
        py::value_error("needs a positive half-life T and a remaining fraction p in (0, 1]"));
}
// Stands for arithmetic that divides by zero. Its wording for the user comes from the runner, not
// from here.
py::Result<py::Value> dividing_compute(std::vector<py::Value>) {
    return py::fail(py::PyError::zero_division());
}
// Stands for arithmetic on a value of the wrong type. The operand named here, *, must turn up in
// the message the runner writes.
py::Result<py::Value> type_error_compute(std::vector<py::Value>) {
    return py::fail(py::unsupported_operand("*"));
}

// The second field lists the input symbols in the order in which the compute receives them, and a
// trailing ? marks an input that may be left out. RecomputeReadsInputsBySymbol takes the wave row
// by its index 5, so a row inserted before it would shift that test onto another procedure.
const procedures::ProcedureRow kTestRows[] = {
    {"mixing_tank", "V r c_in A0 t", recording_compute, recording_runner},
    {"newton_cooling_constant", "T0 Ta T1 t1", recording_compute, recording_runner},
    {"radiometric_age", "T p", refusing_compute, recording_runner},
    {"half_life_decay", "N0 T t", dividing_compute, recording_runner},
    {"doubling_time", "k", type_error_compute, recording_runner},
    {"wave_equation_string_series", "f L c N x t g?", recording_compute, recording_runner},
    // A row without its compute/runner pair.
    {"logistic_value", "P0 r K t", nullptr, nullptr},
};

// Clears both records before dispatching, so that what a test reads afterwards comes from this
// call alone, even when the compute is not reached.
NativeSolveResult run(std::string_view key, const InputTable& inputs) {
    g_seen.clear();
    g_calls = 0;
    return model_lib::dispatch(kTestRows, key, inputs);
}

// The matching row holds the refusing compute, so a hit shows as Message and can't be confused
// with NotHandled. The misses vary case, add a space at either end, cut the key short or leave it
// empty.
TEST(Dispatcher, KeysMatchExactly) {
    InputTable in{{"T", 5730.0}, {"p", 0.5}};
    struct Case {
        std::string_view key;
        Kind want;
    };
    const Case cases[] = {
        {"radiometric_age", Kind::Message},     {"Radiometric_age", Kind::NotHandled},
        {"radiometric_age ", Kind::NotHandled}, {" radiometric_age", Kind::NotHandled},
        {"radiometric", Kind::NotHandled},      {"", Kind::NotHandled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        EXPECT_EQ(run(c.key, in).kind, c.want);
    }
}

TEST(Dispatcher, MissingInputIsNotHandledAndComputeNotCalled) {
    // Only t is absent from the five inputs of mixing_tank, so one gap is enough to stop the call.
    InputTable in{{"V", 100.0}, {"r", 2.0}, {"c_in", 0.5}, {"A0", 1.0}};
    EXPECT_EQ(run("mixing_tank", in).kind, Kind::NotHandled);
    EXPECT_EQ(g_calls, 0);
    // With no inputs at all, the wave row is turned down as well: its optional g does not excuse
    // the required symbols.
    for (const auto& row : kTestRows) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_EQ(run(row.key, InputTable{}).kind, Kind::NotHandled);
    }
}

TEST(Dispatcher, InputsPassedInTableOrderWithConversion) {
    // The inputs are listed in reverse of the row's order "T0 Ta T1 t1", so arguments taken in the
    // order given would fail the check on g_seen.
    InputTable in{{"t1", 3.0},
                  {"T1", 50.0},
                  {"Ta", std::int64_t{20}},
                  {"T0", 90.0},
                  {"extra", std::string("ignored")}};
    NativeSolveResult r = run("newton_cooling_constant", in);
    ASSERT_EQ(r.kind, Kind::Outputs);
    // The integer 20 keeps its type and reads "20", while the doubles read "90.0" and so on. The
    // extra input is dropped without an error.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"90.0", "20", "50.0", "3.0"}));
    ASSERT_EQ(r.outputs.size(), 1u);
    EXPECT_EQ(r.outputs[0].symbol, "n");
    EXPECT_EQ(r.residual, 0.0);
}

TEST(Dispatcher, WaveDefaultsGToZeroText) {
    InputTable in{{"f", std::string("x*(1-x)")}, {"L", 1.0}, {"c", 1.0},
                  {"N", std::int64_t{5}},        {"x", 0.5}, {"t", 0.1}};
    ASSERT_EQ(run("wave_equation_string_series", in).kind, Kind::Outputs);
    // Six inputs are given but seven arguments arrive, since the optional g is filled in at its
    // own place at the end.
    ASSERT_EQ(g_seen.size(), 7u);
    // The inner quotes belong to the repr: the default is the text '0', not the number 0, which
    // would read "0".
    EXPECT_EQ(g_seen[6], "'0'");
    in.emplace("g", std::string("x"));
    ASSERT_EQ(run("wave_equation_string_series", in).kind, Kind::Outputs);
    EXPECT_EQ(g_seen[6], "'x'");
    EXPECT_EQ(g_seen[0], "'x*(1-x)'");
}

TEST(Dispatcher, RunnerMapsComputeErrors) {
    NativeSolveResult r = run("radiometric_age", InputTable{{"T", 5730.0}, {"p", 2.0}});
    ASSERT_EQ(r.kind, Kind::Message);
    EXPECT_EQ(r.message, "needs a positive half-life T and a remaining fraction p in (0, 1]");
    // A division by zero or a type error of the arithmetic is told in words, never an
    // internal error (the kinds that mean a defect are covered by the runner's tests).
    NativeSolveResult zero =
        run("half_life_decay", InputTable{{"N0", 1.0}, {"T", 1.0}, {"t", 1.0}});
    ASSERT_EQ(zero.kind, Kind::Message);
    EXPECT_EQ(zero.message,
              "the computation divides by zero (a quantity of these inputs is zero or underflows "
              "to zero)");
    NativeSolveResult type = run("doubling_time", InputTable{{"k", 1.0}});
    ASSERT_EQ(type.kind, Kind::Message);
    EXPECT_EQ(type.message,
              "these inputs lead to a value the computation cannot handle (unsupported operand "
              "for *)");
}

TEST(Dispatcher, RecomputeReadsInputsBySymbol) {
    // Index 5 is the wave row, chosen because it mixes text, doubles, an integer and an optional
    // input.
    const procedures::ProcedureRow& wave = kTestRows[5];
    InputTable in{{"f", std::string("x")}, {"L", 1.0}, {"c", 1.0},
                  {"N", std::int64_t{3}},  {"x", 0.5}, {"t", 0.25}};
    // recompute_expected is called directly here, so run() does not clear the record and it has to
    // be done by hand.
    g_seen.clear();
    auto r = procedures::recompute_expected(wave, procedures::input_dict(in));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(g_seen, (std::vector<std::string>{"'x'", "1.0", "1.0", "3", "0.5", "0.25", "'0'"}));
    // Unlike g, t has no ? in the row, so its absence is a key error and no default is put in its
    // place.
    in.erase("t");
    auto missing = procedures::recompute_expected(wave, procedures::input_dict(in));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), py::PyError::key("'t'"));
    // A row without a compute scores its check as 1.0.
    unsetenv("VN_DEBUG");
    const procedures::ProcedureRow no_compute{"no_such_key", "T p", nullptr, nullptr};
    // The result is handed over ready-made, by calling the compute with no arguments, so outputs
    // exist although the row has nothing to recompute them with. They are still returned, and only
    // the residual of 1.0 tells that the check did not succeed.
    NativeSolveResult unbuilt = procedures::run_by_recompute(no_compute, recording_compute({}),
                                                             InputTable{{"T", 1.0}, {"p", 0.5}});
    ASSERT_EQ(unbuilt.kind, Kind::Outputs);
    EXPECT_EQ(unbuilt.residual, 1.0);
}

TEST(Dispatcher, UnbuiltProceduresAreNotHandled) {
    InputTable in{{"T", 5730.0}, {"p", 0.5}};
    // This call goes through the registered table, while the one for logistic_value below uses the
    // test table.
    EXPECT_EQ(model_lib::native_solve("no_such_key", in).kind, Kind::NotHandled);
    // A row without its pair, given all of its inputs, is not handled.
    InputTable all{{"P0", 10.0}, {"r", 0.5}, {"K", 1000.0}, {"t", 8.0}};
    EXPECT_EQ(run("logistic_value", all).kind, Kind::NotHandled);
    EXPECT_EQ(g_calls, 0);
}

TEST(Registration, EngineAnswersAnUnhandledProcedureAsInternalError) {
    // The bundled pack with a dispatcher whose logistic_value row has no pair.
    engine::Engine e = model_lib::engine_from_pack_text(model_resources::embedded("pack.json"));
    // Replaces the hook on this test's own engine, so the shared one from bundled_model() keeps
    // its dispatcher.
    e.native_solve = [](std::string_view key, const InputTable& inputs) {
        return model_lib::dispatch(kTestRows, key, inputs);
    };
    std::vector<engine::NamedInput> in;
    // All four inputs are supplied, so the missing compute and runner pair is what leaves the
    // procedure unhandled, not a missing input.
    for (const char* symbol : {"P0", "r", "K", "t"})
        in.push_back({symbol, engine::InputValue::real(1.0)});
    engine::Answer a = engine::solve(e, "logistic_value", in, std::nullopt);
    EXPECT_EQ(engine::outcome_text(a.outcome), "INTERNAL_ERROR");
    EXPECT_EQ(a.message,
              "Internal error: this is a defect in the engine, not a property of your question. "
              "Please report it with the question.");
}

TEST(Registration, TableMatchesThePackInputOrder) {
    const engine::Engine& e = model_lib::bundled_model();
    auto table = procedures::procedure_table();
    // Equal sizes, together with the row found below for each pack key, leave no room for a table
    // row the pack does not know, as long as the pack's keys are distinct.
    EXPECT_EQ(table.size(), e.pack.procedures.size());
    int native = 0;
    for (const pack::Procedure& proc : e.pack.procedures) {
        SCOPED_TRACE(proc.key);
        const procedures::ProcedureRow* row = procedures::find_row(table, proc.key);
        ASSERT_NE(row, nullptr);
        ++native;
        std::vector<procedures::InputSymbol> syms = procedures::input_symbols(*row);
        ASSERT_EQ(syms.size(), proc.inputs.size());
        // Names are compared position by position because the dispatcher passes arguments by
        // position: two swapped symbols would feed the compute the wrong values without any error.
        for (std::size_t i = 0; i < syms.size(); ++i)
            EXPECT_EQ(syms[i].name, proc.inputs[i].symbol);
    }
    EXPECT_EQ(static_cast<std::size_t>(native), table.size());
}

TEST(Registration, OneEngineWithBothHooksForEveryThread) {
    const engine::Engine* seen[2] = {nullptr, nullptr};
    // Each thread writes a slot of its own, and the slots are read only after both joins, so the
    // test needs no lock.
    std::thread a([&] { seen[0] = &model_lib::bundled_model(); });
    std::thread b([&] { seen[1] = &model_lib::bundled_model(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &model_lib::bundled_model());
    EXPECT_TRUE(static_cast<bool>(seen[0]->native_solve));
    EXPECT_TRUE(static_cast<bool>(seen[0]->native_figures));
}

TEST(Registration, UnreadablePackPanicsWithQuotedReaderError) {
    const std::string text = "{\"version\": 1}";
    // The text is valid JSON but not an acceptable pack. The reader's own error is taken first, so
    // the expected panic text follows its wording.
    auto reader = pack::read_pack(text);
    ASSERT_FALSE(reader.ok());
    std::string hooked;
    // The hook captures a local by reference, so it must be taken off again before the test
    // returns. The checks in the catch block are EXPECTs, which do not return early and so let the
    // reset at the end run.
    panic::set_hook([&](const panic::Info& info) { hooked = info.message.value_or(""); });
    try {
        model_lib::engine_from_pack_text(text);
        ADD_FAILURE() << "no panic";
    } catch (const panic::Panic& p) {
        std::string want = "the bundled model data is valid: \"" + reader.error() + "\"";
        EXPECT_EQ(p.what(), want);
        EXPECT_EQ(hooked, want);
    }
    panic::set_hook({});
}

}  // namespace VN_FILE_ID
}  // namespace
