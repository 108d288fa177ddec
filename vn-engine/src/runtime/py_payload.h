// The table of payload operations: what the value runtime asks of the values
// whose payloads layers above it own. Multiprecision floats (numeric/pympf),
// the accurate norm behind abs() of a complex number (numeric/pymath),
// compiled patterns and matches (modules/pyre), and expressions and
// polynomials (symbolic/pysym) each fill their kinds' slots from one
// registration call that engine::start makes when the engine starts.
//
// The runtime reads a slot at the point where it needs the operation. An
// empty slot (a program that never started the engine) makes the kind behave
// as a kind without that operation: the operators fail with Type "unsupported
// operand for {}", float() with Type "a number is required", comparisons with
// Type "'<' not supported", subscripts with Type "object is not subscriptable";
// the truth value is True and the repr names the type ("<mpf>").
//
// THREADS: the slots are written once, by engine::start, before any thread
// reads them; afterwards they are only read.
#pragma once

#include <optional>
#include <string>

#include "runtime/py.h"
#include "runtime/py_op.h"

namespace py {

// One kind's operations; a null member is an operation the kind lacks.
struct PayloadOps {
    // a op b for + - * / ** when an operand is of this kind: the final answer
    // (a value or an error), or nothing when the owner leaves the pair to the
    // runtime's own steps.
    std::optional<Result<Value>> (*binary)(const Value& a, const Value& b, Op op) = nullptr;
    // The order of a and b when an operand is of this kind: -1, 0 or 1, or
    // nothing when they are unordered (a NaN) or the other is no real number.
    std::optional<int> (*compare)(const Value& a, const Value& b) = nullptr;
    // -v and abs(v) of a value of this kind.
    Result<Value> (*negate)(const Value& v) = nullptr;
    Result<Value> (*absolute)(const Value& v) = nullptr;
    // The nearest double of a value of this kind (float(), JSON).
    double (*to_f64)(const Value& v) = nullptr;
    // The truth value of a value of this kind.
    bool (*truthy)(const Value& v) = nullptr;
    // Python's repr of a value of this kind.
    std::string (*repr)(const Value& v) = nullptr;
    // v[key] of a value of this kind.
    Result<Value> (*item)(const Value& v, const Value& key) = nullptr;
};

// Fills the slot of kind k, replacing what it held. Called by the owners'
// registration calls at engine start (and by tests that empty a slot).
void register_payload_ops(Kind k, const PayloadOps& ops);
// The slot of kind k; every member null until the owner registers.
const PayloadOps& payload_ops(Kind k);

// a op b through the slots, in the runtime's order of hand-overs: an Mpf
// operand first (its owner declines a pair with a Complex), then an Expr or a
// Poly. Nothing when no slot answers.
std::optional<Result<Value>> payload_binary(const Value& a, const Value& b, Op op);

}  // namespace py
