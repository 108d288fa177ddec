// Expression trees of the distribution pack: the JSON reader, the complex
// double evaluator (with the real Lambert W), and the analyses of rounding
// error, decimal magnitude and sign built on it. All functions are pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace expr {

enum class NodeKind : std::uint8_t { Num, Ratio, Complex, Sym, Sum, Product, Pow, Call };

// The functions a Call applies, from the function table
// (exact/sym_functions.inc); LambertW0 is the principal branch, LambertWm1
// the branch -1.
enum class ExprFunc : std::uint8_t {
#define VN_FUNCTION(id, name, code, pack, ...) id = pack,
#define VN_FUNCTIONS_OF_PACK_TREE
#include "exact/sym_functions.inc"
};

// One node; children are owned. Num: a. Ratio: a / b. Complex: a + b i.
// Sym: name. Sum, Product: kids. Pow: kids[0] ^ kids[1]. Call: func(kids...).
struct ExprNode {
    NodeKind kind = NodeKind::Num;
    double a = 0.0;
    double b = 0.0;
    std::string name;
    ExprFunc func = ExprFunc::sin;
    std::vector<ExprNode> kids;
};

// Symbol name to SI value.
using NamedValues = std::unordered_map<std::string, double>;

struct Complex {
    double re = 0.0;
    double im = 0.0;
};

struct Bounded {
    double re = 0.0;
    double im = 0.0;
    double err = 0.0;
};

// --- Reading ------------------------------------------------------------

// One JSON node into a tree, or the reader's message ("bad number",
// "unknown constant {}", "unsupported function {}", ...).
vn::Result<ExprNode, std::string> read_expression(const json::Value& v);
// A JSON array of nodes; "bad list" when it is not an array.
vn::Result<std::vector<ExprNode>, std::string> read_list(const json::Value& v);

// --- Evaluation -----------------------------------------------------------

// The value of a tree; messages "no value for {}", "complex atan" and the
// Lambert W messages.
vn::Result<Complex, std::string> evaluate(const ExprNode& e, const NamedValues& values);

Complex complex_pow(Complex z, Complex w);
Complex complex_log(Complex z);
Complex complex_exp(Complex z);
Complex complex_sin(Complex z);
Complex complex_cos(Complex z);
Complex complex_asin(Complex z);
Complex complex_acos(Complex z);

// Real W(x) on the principal (lower = false) or the -1 branch.
vn::Result<double, std::string> lambert_w(double x, bool lower);

// --- Error bounds, magnitudes and signs ---------------------------------------

// The value with a first-order bound of its absolute error.
vn::Result<Bounded, std::string> evaluate_with_error(const ExprNode& e, const NamedValues& values);
// Evaluates, finite, and the bound is at most half the magnitude.
bool value_is_well_determined(const NamedValues& values, const ExprNode& e);
// log10 of |value| when the value is finite and non-zero.
std::optional<double> plain_log10_magnitude(const NamedValues& values, const ExprNode& e);
// log10 of |value|, also for values beyond the double range.
std::optional<double> log10_magnitude(const ExprNode& e, const NamedValues& values);
// +1 or -1, also for values beyond the double range.
std::optional<double> sign_of(const ExprNode& e, const NamedValues& values);
bool magnitude_is_reliable(const ExprNode& e, const NamedValues& values);
// Whether pred holds for e or any node below it (depth first, children in
// order); stops at the first.
template <class Pred>
bool any_node(const ExprNode& e, Pred&& pred) {
    if (pred(e)) return true;
    for (const ExprNode& k : e.kids) {
        if (any_node(k, pred)) return true;
    }
    return false;
}
bool contains_log1p(const ExprNode& e);
// Sum of the real values of the nodes with name bound to value, and the sum of
// their bounds; none when one fails, is not finite or is not real.
std::optional<std::pair<double, double>> sum_with_binding(const std::vector<ExprNode>& nodes,
                                                          const NamedValues& values,
                                                          const std::string& name, double value);

}  // namespace expr
