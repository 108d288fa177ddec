// Canonical sums and products of expressions. The n-ary builders flatten,
// absorb the undefined values (zoo, nan), add numbers and merge like terms of a
// sum, multiply numbers and merge like bases of a product, and sort the rest
// into canonical order. None of them fails: undefined results are the
// expressions zoo and nan.
#pragma once

#include <utility>

#include "exact/sym.h"

namespace sym {

// The canonical sum of the terms (the Number 0 for none).
ExprRef expr_add_many(ExprList terms);
// The canonical product of the factors (the Number 1 for none).
ExprRef expr_mul_many(ExprList factors);
// a*b.
ExprRef expr_mul(ExprRef a, ExprRef b);
// a/b, that is a * b**-1 (division by 0 gives zoo, or nan for 0/0).
ExprRef expr_div(ExprRef a, ExprRef b);
// -a, that is -1 * a.
ExprRef expr_neg(ExprRef a);
namespace detail {
// expr_neg under the name the function table's columns use for it
// (exact/sym_functions.inc: the rules and the derivatives); its readers bring
// it in with `using detail::neg;`.
inline ExprRef neg(ExprRef a) { return expr_neg(std::move(a)); }
}  // namespace detail
// The term c*rest, the inverse of split_coefficient: 0 for c = 0, the Number c
// for rest = 1, rest for c = 1, the coefficient multiplied into a sum, or a Mul
// of c and rest's factors (rest must be canonical).
ExprRef coefficient_times(const Rational& c, ExprRef rest);

}  // namespace sym
