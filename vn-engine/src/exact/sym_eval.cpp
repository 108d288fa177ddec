// Symbols of an expression and its evaluation in IEEE doubles.
#include "exact/sym_eval.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sym {

const SymbolLookup& lookup_nothing() {
    static const SymbolLookup none = [](std::string_view) -> std::optional<double> {
        return std::nullopt;
    };
    return none;
}

void collect_symbols(const Expr& e, std::vector<std::string>& names) {
    switch (e.kind()) {
    case ExprKind::Symbol:
        if (std::find(names.begin(), names.end(), e.name()) == names.end()) {
            names.push_back(e.name());
        }
        return;
    case ExprKind::Add:
    case ExprKind::Mul:
        for (const ExprRef& c : e.children()) collect_symbols(*c, names);
        return;
    case ExprKind::Pow:
        collect_symbols(*e.base(), names);
        collect_symbols(*e.exponent(), names);
        return;
    case ExprKind::Function:
        collect_symbols(*e.arg(), names);
        return;
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return;
    }
}

bool is_constant_expr(const Expr& e) {
    switch (e.kind()) {
    case ExprKind::Symbol:
        return false;
    case ExprKind::Add:
    case ExprKind::Mul:
        return std::all_of(e.children().begin(), e.children().end(),
                           [](const ExprRef& c) { return is_constant_expr(*c); });
    case ExprKind::Pow:
        return is_constant_expr(*e.base()) && is_constant_expr(*e.exponent());
    case ExprKind::Function:
        return is_constant_expr(*e.arg());
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return true;
    }
    return true;
}

namespace {

using F64 = vn::Result<double, EvalFailure>;

F64 finite_or_undefined(double v) {
    if (!std::isfinite(v)) return vn::Err{EvalFailure::Undefined};
    return v;
}

F64 eval(const Expr& e, const SymbolLookup& lookup);

F64 eval_pow(const Expr& e, const SymbolLookup& lookup) {
    VN_TRY(double b, eval(*e.base(), lookup));
    const Expr& r = *e.exponent();
    if (r.is_number() && is_integer(r.number())) {
        std::optional<std::int64_t> n = bigint_to_i64(r.number().get_num());
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return vn::Err{EvalFailure::Undefined};
        if (b == 0.0 && *n < 0) return vn::Err{EvalFailure::Undefined};
        std::uint64_t k = *n < 0 ? static_cast<std::uint64_t>(-*n) : static_cast<std::uint64_t>(*n);
        double result = 1.0;
        double p = b;
        while (k != 0) {
            if (k & 1) result *= p;
            k >>= 1;
            if (k != 0) p *= p;
        }
        if (*n < 0) result = 1.0 / result;
        // An overflowing power is a failure, not an infinite value.
        return finite_or_undefined(result);
    }
    if (r.is_number() && r.number() == small_rational(1, 2)) {
        if (b < 0.0) return vn::Err{EvalFailure::Domain};
        return std::sqrt(b);
    }
    VN_TRY(double x, eval(r, lookup));
    if (b < 0.0 && x != std::trunc(x)) return vn::Err{EvalFailure::Domain};
    if (b == 0.0 && x < 0.0) return vn::Err{EvalFailure::Undefined};
    return finite_or_undefined(std::pow(b, x));
}

F64 eval_function(const Expr& e, const SymbolLookup& lookup) {
    VN_TRY(double x, eval(*e.arg(), lookup));
    double v = 0.0;
    switch (e.func()) {
    case FuncKind::sin:
        v = std::sin(x);
        break;
    case FuncKind::cos:
        v = std::cos(x);
        break;
    case FuncKind::tan:
        v = std::tan(x);
        break;
    case FuncKind::sec:
        v = 1.0 / std::cos(x);
        break;
    case FuncKind::csc:
        v = 1.0 / std::sin(x);
        break;
    case FuncKind::cot:
        v = std::cos(x) / std::sin(x);
        break;
    case FuncKind::asin:
        if (std::fabs(x) > 1.0) return vn::Err{EvalFailure::Domain};
        v = std::asin(x);
        break;
    case FuncKind::acos:
        if (std::fabs(x) > 1.0) return vn::Err{EvalFailure::Domain};
        v = std::acos(x);
        break;
    case FuncKind::atan:
        v = std::atan(x);
        break;
    case FuncKind::sinh:
        v = std::sinh(x);
        break;
    case FuncKind::cosh:
        v = std::cosh(x);
        break;
    case FuncKind::tanh:
        v = std::tanh(x);
        break;
    case FuncKind::exp:
        v = std::exp(x);
        break;
    case FuncKind::log:
        if (x < 0.0) return vn::Err{EvalFailure::Domain};
        if (x == 0.0) return vn::Err{EvalFailure::Undefined};
        v = std::log(x);
        break;
    case FuncKind::Abs:
        v = std::fabs(x);
        break;
    }
    return finite_or_undefined(v);
}

F64 eval(const Expr& e, const SymbolLookup& lookup) {
    switch (e.kind()) {
    case ExprKind::Number:
        return finite_or_undefined(rational_to_f64(e.number()));
    case ExprKind::Pi:
        return 3.141592653589793;
    case ExprKind::E:
        return 2.718281828459045;
    case ExprKind::Symbol: {
        std::optional<double> v = lookup ? lookup(e.name()) : std::nullopt;
        if (!v) return vn::Err{EvalFailure::Undefined};
        return finite_or_undefined(*v);
    }
    case ExprKind::Add: {
        double sum = 0.0;
        for (const ExprRef& c : e.children()) {
            VN_TRY(double v, eval(*c, lookup));
            sum += v;
        }
        return finite_or_undefined(sum);
    }
    case ExprKind::Mul: {
        double prod = 1.0;
        for (const ExprRef& c : e.children()) {
            VN_TRY(double v, eval(*c, lookup));
            prod *= v;
        }
        return finite_or_undefined(prod);
    }
    case ExprKind::Pow:
        return eval_pow(e, lookup);
    case ExprKind::Function:
        return eval_function(e, lookup);
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return vn::Err{EvalFailure::Undefined};
    }
    return vn::Err{EvalFailure::Undefined};
}

}  // namespace

vn::Result<double, EvalFailure> expr_to_f64(const Expr& e, const SymbolLookup& lookup) {
    return eval(e, lookup);
}

}  // namespace sym
