// Double-precision evaluation of expression trees.
#include "symbolic/pysym_eval.h"

#include <climits>
#include <cmath>

namespace pysym {

std::string_view eval_failure_name(EvalFailure f) {
    switch (f) {
    case EvalFailure::ZeroDivision:
        return "ZeroDivisionError";
    case EvalFailure::Overflow:
        return "OverflowError";
    case EvalFailure::Undefined:
    case EvalFailure::NotReal:
        return "ValueError";
    }
    return "ValueError";
}

namespace {

// b**n by square-and-multiply over the bits of |n|.
double int_power(double b, std::int64_t n) {
    std::uint64_t m =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    double result = 1.0, sq = b;
    while (m != 0) {
        if (m & 1) result *= sq;
        m >>= 1;
        if (m != 0) sq *= sq;
    }
    return n < 0 ? 1.0 / result : result;
}

EvalResult eval_pow(const sym::Expr& e, const sym::SymbolLookup& lookup) {
    EvalResult rb = eval_f64(*e.base(), lookup);
    if (!rb.ok()) return rb;
    double b = rb.value;
    const sym::Expr& ex = *e.exponent();
    if (ex.is_number() && sym::is_integer(ex.number())) {
        const sym::BigInt& num = ex.number().get_num();
        std::int64_t n;
        if (num > INT32_MAX) {
            n = INT32_MAX;
        } else if (num < INT32_MIN) {
            n = INT32_MIN;
        } else {
            n = num.get_si();
        }
        if (b == 0.0 && n < 0) return EvalResult::fail(EvalFailure::ZeroDivision);
        return EvalResult::of(int_power(b, n));
    }
    if (ex.is_number() && ex.number() == sym::Rational(1, 2)) {
        if (b < 0.0) return EvalResult::fail(EvalFailure::NotReal);
        return EvalResult::of(std::sqrt(b));
    }
    EvalResult re = eval_f64(ex, lookup);
    if (!re.ok()) return re;
    double x = re.value;
    if (b == 0.0 && x < 0.0) return EvalResult::fail(EvalFailure::ZeroDivision);
    if (std::isfinite(x) && std::trunc(x) != x && b < 0.0) {
        return EvalResult::fail(EvalFailure::NotReal);
    }
    return EvalResult::of(std::pow(b, x));
}

EvalResult eval_function(sym::FuncKind k, double x) {
    switch (k) {
    case sym::FuncKind::sin:
        return EvalResult::of(std::sin(x));
    case sym::FuncKind::cos:
        return EvalResult::of(std::cos(x));
    case sym::FuncKind::tan:
        return EvalResult::of(std::tan(x));
    case sym::FuncKind::sec:
        return EvalResult::of(1.0 / std::cos(x));
    case sym::FuncKind::csc: {
        double s = std::sin(x);
        if (s == 0.0) return EvalResult::fail(EvalFailure::ZeroDivision);
        return EvalResult::of(1.0 / s);
    }
    case sym::FuncKind::cot: {
        double s = std::sin(x);
        if (s == 0.0) return EvalResult::fail(EvalFailure::ZeroDivision);
        return EvalResult::of(std::cos(x) / s);
    }
    case sym::FuncKind::asin:
        if (std::fabs(x) > 1.0) return EvalResult::fail(EvalFailure::NotReal);
        return EvalResult::of(std::asin(x));
    case sym::FuncKind::acos:
        if (std::fabs(x) > 1.0) return EvalResult::fail(EvalFailure::NotReal);
        return EvalResult::of(std::acos(x));
    case sym::FuncKind::atan:
        return EvalResult::of(std::atan(x));
    case sym::FuncKind::sinh:
        return EvalResult::of(std::sinh(x));
    case sym::FuncKind::cosh:
        return EvalResult::of(std::cosh(x));
    case sym::FuncKind::tanh:
        return EvalResult::of(std::tanh(x));
    case sym::FuncKind::exp:
        return EvalResult::of(std::exp(x));
    case sym::FuncKind::log:
        if (x < 0.0) return EvalResult::fail(EvalFailure::NotReal);
        if (x == 0.0) return EvalResult::of(-HUGE_VAL);
        return EvalResult::of(std::log(x));
    case sym::FuncKind::Abs:
        return EvalResult::of(std::fabs(x));
    }
    return EvalResult::fail(EvalFailure::Undefined);
}

}  // namespace

EvalResult eval_f64(const sym::Expr& e, const sym::SymbolLookup& lookup) {
    switch (e.kind()) {
    case sym::ExprKind::Number:
        return EvalResult::of(sym::rational_to_f64(e.number()));
    case sym::ExprKind::Pi:
        return EvalResult::of(3.141592653589793);
    case sym::ExprKind::E:
        return EvalResult::of(2.718281828459045);
    case sym::ExprKind::Symbol: {
        std::optional<double> v = lookup(e.name());
        if (!v) return EvalResult::fail(EvalFailure::Undefined);
        return EvalResult::of(*v);
    }
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        return EvalResult::fail(EvalFailure::Undefined);
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        bool add = e.is(sym::ExprKind::Add);
        double acc = 0.0;
        bool first = true;
        for (const sym::ExprRef& c : e.children()) {
            EvalResult r = eval_f64(*c, lookup);
            if (!r.ok()) return r;
            if (first) {
                acc = r.value;
                first = false;
            } else if (add) {
                acc = acc + r.value;
            } else {
                acc = acc * r.value;
            }
        }
        return EvalResult::of(acc);
    }
    case sym::ExprKind::Pow:
        return eval_pow(e, lookup);
    case sym::ExprKind::Function: {
        EvalResult r = eval_f64(*e.arg(), lookup);
        if (!r.ok()) return r;
        return eval_function(e.func(), r.value);
    }
    }
    return EvalResult::fail(EvalFailure::Undefined);
}

}  // namespace pysym
