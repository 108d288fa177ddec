// Continuity of an expression on a closed interval: the conditions under
// which every part is defined and real, proved exactly for polynomial
// conditions and by dense sampling otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "runtime/py.h"

namespace handwritten {

enum class ConditionKind : std::uint8_t { NonZero, Positive, NonNegative, UnitInterval };
struct DomainCondition {
    ConditionKind kind;
    sym::ExprRef expr;
};
enum class DomainVerdict : std::uint8_t { Violated, Undecided, Collected };

// Nothing when e is defined, real and continuous in var on [min(a, b),
// max(a, b)]; Value "not a finite number", "the function is not continuous (or
// not real) on the whole interval [{}, {}]"; compile and call errors of the
// sampling fallback pass unchanged.
py::Result<vn::Unit> continuous_on(const sym::ExprRef& e, std::string_view var, double a, double b);
// Appends the conditions of e in var and says whether the list is complete.
DomainVerdict domain_conditions(const sym::ExprRef& e, std::vector<DomainCondition>& conditions,
                                std::string_view var);
// The log, asin/acos and even-root part of the collection.
DomainVerdict function_conditions(const sym::ExprRef& e, std::vector<DomainCondition>& conditions,
                                  std::string_view var);
// Appends the expressions of e that must not vanish.
void collect_denominators(const sym::ExprRef& e, sym::ExprList& list);
bool zeros_locatable(const sym::ExprRef& u, std::string_view var);
bool polynomial_shaped(const sym::ExprRef& u, std::string_view var);
bool linear_argument(const sym::ExprRef& u, std::string_view var);
DomainVerdict constant_base_verdict(const sym::ExprRef& base);
DomainVerdict push_condition(std::vector<DomainCondition>& conditions, DomainCondition c,
                             std::string_view var);
// (1 - u, 1 + u): the two non-negative conditions of |u| <= 1.
std::pair<sym::ExprRef, sym::ExprRef> unit_interval_parts(const sym::ExprRef& u);
// Whether a NonZero, Positive or NonNegative condition on the polynomial p
// holds exactly on [lo, hi], or on [lo, infinity) without hi.
bool polynomial_condition_holds(const pysym::Poly& p, ConditionKind kind, const sym::Rational& lo,
                                const std::optional<sym::Rational>& hi);
// Whether the condition holds on [lo, hi].
bool check_condition(const DomainCondition& c, std::string_view var, const sym::Rational& lo,
                     const sym::Rational& hi);

}  // namespace handwritten
