// The engine's text entry: a request as JSON text in, an answer as JSON text
// out, and the per-thread slot that keeps the last solved answer so that the
// figures drawn right afterwards on the same thread need not solve again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"

namespace lib {

// A request's JSON value as an input: string -> Str, integer text -> Int,
// other finite number -> Float, everything else kept as Json. A number beyond
// the double range stays a Json number so that the solve paths refuse it.
engine::InputValue input_value_from_json(const json::Value& v);

// The named inputs of a request's "inputs" member, in the order written. An
// object gives one input per member; a list gives one per element, named by
// the element's first item when that is a text (else the empty name), valued
// by its second item (null when missing or when the element is no list).
// Anything else (absent, null, a number, a text) gives no inputs.
std::vector<engine::NamedInput> named_inputs(const json::Value* inputs);

// The last solved answer of this thread.
struct LastSolve {
    engine::Answer answer;         // a copy of the last "SOLVED" answer
    std::string request;           // figures::request_triple_json of its request
    std::uint64_t operations = 0;  // work-budget steps counted during that solve
};

// This thread's slot: filled by solve_json after a "SOLVED" answer, emptied
// after any other outcome; empty at thread start.
std::optional<LastSolve>& last_solve();

// The slot's record when it holds the answer of this request (the same
// [key, inputs, target] triple), else null. Figure drawing reads it.
const LastSolve* last_solve_for(const json::Value& request);

// Reads the request text, solves it with engine::solve, updates this thread's
// slot and returns the answer text. Never fails: a text that is not JSON gives
// the "UNRECOGNIZED_FORMAT" answer "not a JSON request: {reader's error}" and
// leaves the slot as it was.
std::string solve_json(const engine::Engine& engine, std::string_view request);

// The answer as compact JSON text, members in the fixed order "outcome",
// "message", "value", "unit", "solved_for", "si", "values", "target", "phrase",
// "assumptions", "name", "equation". "value" and "unit" are always written
// (null when absent; a non-finite value is null); the others only when present
// or not empty. Numbers made from doubles are the shortest text that reads
// back, an integral value keeping its ".0" ("12.0").
std::string answer_text(const engine::Answer& answer);

}  // namespace lib
