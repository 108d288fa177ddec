// Equality, ordering and identity of values, the exact and multiprecision
// comparisons behind them, and the per-thread work budget.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/py.h"

namespace py {

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

// The per-thread work budget: the operators + - * / and the comparisons < and
// <= each count one step; past the limit they fail with Unsupported "work
// limit" and set the exhausted flag.
struct WorkBudget {
    std::uint64_t counter = 0;
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    bool exhausted = false;
};
inline constinit thread_local WorkBudget t_work_budget{};

// One counted step: false (and the flag set) when the counter passes the limit.
inline bool budget_step() {
    WorkBudget& b = t_work_budget;
    if (++b.counter > b.limit) [[unlikely]] {
        b.exhausted = true;
        return false;
    }
    return true;
}
// k counted steps at once, for a loop that does k counted operations in plain
// doubles: true when all k fit under the limit; otherwise nothing is counted
// (the operations must then run one by one, to fail at the right one).
inline bool budget_take(std::uint64_t k) {
    WorkBudget& b = t_work_budget;
    if (b.counter > b.limit || b.limit - b.counter < k) return false;
    b.counter += k;
    return true;
}
PyError work_limit_error();
inline std::uint64_t budget_counter() { return t_work_budget.counter; }
inline void set_budget_limit(std::uint64_t limit) { t_work_budget.limit = limit; }
inline std::uint64_t budget_limit() { return t_work_budget.limit; }
inline bool budget_exhausted() { return t_work_budget.exhausted; }
inline void clear_budget_exhausted() { t_work_budget.exhausted = false; }

// ==: never fails; unrelated kinds are unequal, NaN equals nothing.
bool eq(const Value& a, const Value& b);
// The ordering of the sorts: Type "'<' not supported" for kinds without an
// order, Unsupported "nan" (or "nan or not a number" with an Mpf) for a NaN.
Result<Ordering> compare(const Value& a, const Value& b);
// a < b and a <= b; each counts one budget step; sets compare by subset.
Result<bool> op_lt(const Value& a, const Value& b);
Result<bool> op_le(const Value& a, const Value& b);
// a is b, emulated by kind (small Ints -5..256, same shared block ...).
bool op_is(const Value& a, const Value& b);
// Multiprecision comparison (at least one operand an Mpf); none when unordered.
std::optional<Ordering> mpf_compare(const Value& a, const Value& b);
// Exact comparison (an operand a BigInt or Fraction); none when a NaN is
// involved; Type "unsupported operand for <" for a non-number partner.
Result<std::optional<Ordering>> exact_compare(const Value& a, const Value& b);
// Every element of a equals some element of b.
bool set_is_subset(const py::List& a, const py::List& b);
// Structural equality of two expressions.
bool expr_eq(const vn::Rc<const sym::Expr>& a, const vn::Rc<const sym::Expr>& b);

}  // namespace py
