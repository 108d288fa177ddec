// The engine's text entry: reading requests, writing answers, and the
// per-thread slot of the last solved answer.
#include "capability/lib.h"

#include <cmath>
#include <utility>

#include "base/num.h"
#include "capability/units.h"
#include "runtime/py_compare.h"

namespace lib {
namespace {

thread_local std::optional<LastSolve> t_last_solve;

// A double as the answer text writes it: the shortest text that reads back
// (integral values keep ".0"), or null when it is not finite.
json::Value number_from_double(double x) {
    return std::isfinite(x) ? json::Value::number_text(num::float_repr(x)) : json::Value::null();
}

}  // namespace

engine::InputValue input_value_from_json(const json::Value& v) {
    using engine::InputValue;
    if (v.is_string()) return InputValue::str(v.as_string());
    if (v.is_number()) {
        if (auto i = v.to_i64()) return InputValue::integer(*i);
        auto d = units::read_decimal(v.number_text());
        // A number beyond the double range stays as written, so that the solve
        // paths refuse it instead of computing with NaN.
        if (!d || !std::isfinite(*d)) return InputValue::json(v);
        return InputValue::real(*d);
    }
    return InputValue::json(v);
}

std::vector<engine::NamedInput> named_inputs(const json::Value* inputs) {
    std::vector<engine::NamedInput> out;
    if (inputs == nullptr) return out;
    if (inputs->is_object()) {
        out.reserve(inputs->members().size());
        for (const json::Member& m : inputs->members())
            out.push_back({m.key, input_value_from_json(m.value)});
    } else if (inputs->is_array()) {
        out.reserve(inputs->items().size());
        for (const json::Value& e : inputs->items()) {
            std::string name;
            json::Value value;
            if (e.is_array()) {
                const auto& pair = e.items();
                if (!pair.empty() && pair[0].is_string()) name = pair[0].as_string();
                if (pair.size() > 1) value = pair[1];
            }
            out.push_back({std::move(name), input_value_from_json(value)});
        }
    }
    return out;
}

std::optional<LastSolve>& last_solve() { return t_last_solve; }

const LastSolve* last_solve_for(const json::Value& request) {
    if (!t_last_solve) return nullptr;
    std::string triple = figures::request_triple_json(request);
    if (triple.empty() || triple != t_last_solve->request) return nullptr;
    return &*t_last_solve;
}

std::string solve_json(const engine::Engine& engine, std::string_view request) {
    auto parsed = json::parse(request);
    if (!parsed.ok()) {
        return answer_text(engine::failure_answer(engine::Outcome::UnrecognizedFormat,
                                                  "not a JSON request: " + parsed.error()));
    }
    const json::Value& req = parsed.value();
    std::vector<engine::NamedInput> inputs = named_inputs(req.find("inputs"));

    const json::Value* key = req.find("key");
    const json::Value* target = req.find("target");
    std::string_view key_text;
    if (key != nullptr && key->is_string()) key_text = key->as_string();
    std::optional<std::string_view> target_text;
    if (target != nullptr && target->is_string()) target_text = target->as_string();

    std::uint64_t before = py::budget_counter();
    engine::Answer answer = engine::solve(engine, key_text, inputs, target_text);
    std::uint64_t after = py::budget_counter();

    std::string triple = figures::request_triple_json(req);
    if (answer.outcome == engine::Outcome::Solved) {
        t_last_solve = LastSolve{engine::clone_answer(answer), std::move(triple), after - before};
    } else {
        t_last_solve.reset();
    }
    return answer_text(answer);
}

std::string answer_text(const engine::Answer& a) {
    // The engine's JSON form fixes the members and their order; only the
    // numbers made from doubles are written again so that they keep ".0".
    json::Value o = engine::answer_to_json(a);
    if (a.value) o.set("value", number_from_double(*a.value));
    if (json::Value* si = o.find("si")) {
        for (std::size_t i = 0; i < a.si.size() && i < si->items().size(); ++i)
            si->items()[i].items()[1] = number_from_double(a.si[i].second);
    }
    return json::write(o);
}

}  // namespace lib
