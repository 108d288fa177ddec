// Registration of the model with the engine and the procedure dispatcher.
#include "model/lib.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/panic.h"
#include "capability/coerce_input.h"
#include "capability/pack.h"
#include "model_figures/model_figures.h"
#include "model_resources_embedded.h"
#include "runtime/py_error.h"
#include "support/procedures_kit.h"

namespace model_lib {
namespace {

// The run-once slot: a mutex and the filled Engine. A failed initialisation
// (a panic) leaves it empty so that a later call tries again; after the first
// success readers take the published pointer without the lock. The Engine is
// never destroyed: detached workers (a figure drawn again in full, a search)
// may still solve with it while the process runs its exit handlers.
std::mutex g_slot_mutex;
engine::Engine* g_slot = nullptr;
// Read without the lock once set: the Engine never changes afterwards.
std::atomic<const engine::Engine*> g_ready{nullptr};

// The reader's error text between double quotes, with quotes, backslashes
// and control characters escaped: the quoted form of the runtime's debug
// text of an error (kind name and parentheses removed).
std::string quoted(std::string_view text) {
    std::string debug = py::debug_py_error(py::PyError::other(std::string(text)));
    constexpr std::string_view kHead = "Other(";
    return debug.substr(kHead.size(), debug.size() - kHead.size() - 1);
}

}  // namespace

engine::Engine engine_from_pack_text(std::string_view text) {
    engine::start();
    auto pack = pack::read_pack(text);
    if (!pack.ok()) {
        panic::raise("the bundled model data is valid: " + quoted(pack.error()));
    }
    engine::Engine e;
    e.pack = std::move(pack).value();
    e.native_solve = &native_solve;
    e.native_figures = &model_figures::native_figures;
    return e;
}

void init_bundled_model() {
    engine::Engine* e =
        new engine::Engine(engine_from_pack_text(model_resources::embedded("pack.json")));
    auto reading = json::parse(model_resources::embedded("reading.json"));
    if (!reading.ok()) {
        panic::raise("the bundled model data is valid: " + quoted(reading.error()));
    }
    e->reading = std::move(reading).value();
    delete std::exchange(g_slot, e);
}

const engine::Engine& bundled_model() {
    if (const engine::Engine* e = g_ready.load(std::memory_order_acquire)) return *e;
    std::lock_guard<std::mutex> lock(g_slot_mutex);
    if (g_slot == nullptr) init_bundled_model();  // a panic propagates with the slot still empty
    g_ready.store(g_slot, std::memory_order_release);
    return *g_slot;
}

engine::NativeSolveResult dispatch(std::span<const procedures::ProcedureRow> table,
                                   std::string_view key, const engine::InputTable& inputs) {
    const procedures::ProcedureRow* row = procedures::find_row(table, key);
    if (row == nullptr || row->compute == nullptr || row->runner == nullptr) {
        return engine::NativeSolveResult{};
    }
    // Cases decided on the numbers as typed read the typed ratios while compute and check run.
    const procedures::TypedRatios typed(inputs);
    std::vector<py::Value> args;
    for (const procedures::InputSymbol& sym : procedures::input_symbols(*row)) {
        auto it = inputs.find(std::string(sym.name));
        if (it == inputs.end()) {
            if (!sym.optional) return engine::NativeSolveResult{};  // args released here
            args.push_back(py::new_str(procedures::kAbsentInputText));
            continue;
        }
        args.push_back(coerce::to_value(it->second));
    }
    py::Result<py::Value> result = row->compute(std::move(args));
    return row->runner(*row, std::move(result), inputs);
}

engine::NativeSolveResult native_solve(std::string_view key, const engine::InputTable& inputs) {
    return dispatch(procedures::procedure_table(), key, inputs);
}

}  // namespace model_lib
