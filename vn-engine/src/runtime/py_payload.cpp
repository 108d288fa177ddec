// The table of payload operations and the hand-over of the binary operators.
#include "runtime/py_payload.h"

#include <array>

namespace py {

namespace {

// Constant-initialised (every member null), so a registration made before
// main, from any translation unit, finds the table ready.
std::array<PayloadOps, kKindCount> g_payload_ops{};

// The kinds whose owners take a binary operator, in the order the operators
// offer the pair: the multiprecision floats first, then the symbolic kinds.
constexpr Kind kHandOvers[] = {Kind::Mpf, Kind::Expr, Kind::Poly};

}  // namespace

void register_payload_ops(Kind k, const PayloadOps& ops) {
    g_payload_ops[static_cast<std::size_t>(k)] = ops;
}

const PayloadOps& payload_ops(Kind k) { return g_payload_ops[static_cast<std::size_t>(k)]; }

std::optional<Result<Value>> payload_binary(const Value& a, const Value& b, Op op) {
    for (Kind k : kHandOvers) {
        if (!a.is(k) && !b.is(k)) continue;
        auto binary = payload_ops(k).binary;
        if (binary == nullptr) continue;
        if (auto r = binary(a, b, op)) return r;
    }
    return std::nullopt;
}

}  // namespace py
