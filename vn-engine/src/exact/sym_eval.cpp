// Symbols of an expression and the evaluation core in IEEE doubles.
#include "exact/sym_eval.h"

#include <algorithm>

namespace sym {

const SymbolLookup& lookup_nothing() {
    // The object is static because callers receive a reference to it, which has to outlive the
    // call.
    static const SymbolLookup none = [](std::string_view) -> std::optional<double> {
        return std::nullopt;
    };
    return none;
}

void collect_symbols(const Expr& e, std::vector<std::string>& names) {
    any_node(e, [&](const Expr& n) {
        if (n.is(ExprKind::Symbol) &&
            std::find(names.begin(), names.end(), n.name()) == names.end()) {
            names.push_back(n.name());
        }
        // Returning false keeps the walk going, so every node is visited. The linear search above
        // keeps the order of first appearance, which a set would lose.
        return false;
    });
}

// A true result does not promise a value: zoo holds no symbol, yet evaluating it fails with
// Undefined.
bool is_constant_expr(const Expr& e) {
    return !any_node(e, [](const Expr& n) { return n.is(ExprKind::Symbol); });
}

std::string_view eval_failure_name(EvalFailure f) {
    switch (f) {
    case EvalFailure::ZeroDivision:
        return "ZeroDivisionError";
    case EvalFailure::Overflow:
        return "OverflowError";
    case EvalFailure::Undefined:
    case EvalFailure::NotReal:
        break;
    }
    return "ValueError";
}

// Only the numerator is read, so q must be an integer. The range checks come first so that get_si
// sees a number that fits: 2**40 returns INT32_MAX before reaching it.
std::int32_t saturate_i32(const Rational& q) {
    if (q > INT32_MAX) return INT32_MAX;
    if (q < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(q.get_num().get_si());
}

namespace {

template <FloatMode mode>
F64 walk(const Expr& e, const SymbolLookup& lookup, ExactSum exact_sum);

// The base is evaluated first, so its failure is the one reported. The exponent's exact form then
// picks the rule: an integer, exactly 1/2, or anything else, which is evaluated as a double.
template <FloatMode mode>
F64 walk_pow(const Expr& e, const SymbolLookup& lookup, ExactSum exact_sum) {
    VN_TRY(double b, walk<mode>(*e.base(), lookup, exact_sum));
    const Expr& r = *e.exponent();
    if (r.is_number() && is_integer(r.number())) {
        if constexpr (mode == FloatMode::Strict) {
            // An exponent beyond 32 bits has no value here.
            std::optional<std::int64_t> n = bigint_to_i64(r.number().get_num());
            // The exponent 2147483648 is one past INT32_MAX and is refused here whatever the base
            // is, even 1.
            if (!n || *n < INT32_MIN || *n > INT32_MAX) return vn::Err{EvalFailure::Undefined};
            return pow_int_f64<mode>(b, static_cast<std::int32_t>(*n));
        } else {
            return pow_int_f64<mode>(b, saturate_i32(r.number()));
        }
    }
    if (r.is_number() && r.number() == small_rational(1, 2)) return pow_half_f64<mode>(b);
    VN_TRY(double x, walk<mode>(r, lookup, exact_sum));
    return pow_general_f64<mode>(b, x);
}

// A sum or product: Strict starts from the identity (0.0 + a + b ...); the
// others start from the first term.
template <FloatMode mode>
F64 walk_fold(const Expr& e, const SymbolLookup& lookup, ExactSum exact_sum) {
    const bool add = e.is(ExprKind::Add);
    // The terms are gathered first because exact_sum needs them all at once. Added left to right,
    // 1e16 + 1 - 1e16 loses the 1 and gives 0, while the correctly rounded sum is 1.
    if (mode == FloatMode::Guarded && add && exact_sum != nullptr) {
        std::vector<double> terms;
        terms.reserve(e.children().size());
        for (const ExprRef& c : e.children()) {
            VN_TRY(double t, walk<mode>(*c, lookup, exact_sum));
            terms.push_back(t);
        }
        return exact_sum(terms);
    }
    double acc = add ? 0.0 : 1.0;
    // The starting point shows in the sign of zero: -0.0 + -0.0 is -0.0 when started from the
    // first term, but +0.0 when started from 0.0.
    bool first = mode != FloatMode::Strict;
    for (const ExprRef& c : e.children()) {
        VN_TRY(double t, walk<mode>(*c, lookup, exact_sum));
        if (first) {
            acc = t;
            first = false;
        } else {
            acc = add ? acc + t : acc * t;
        }
    }
    // One check at the end is enough, because a running value that has become infinite or NaN
    // cannot become finite again by adding or multiplying.
    if constexpr (mode == FloatMode::Strict) return detail::finite_or_undefined(acc);
    return acc;
}

template <FloatMode mode>
F64 walk(const Expr& e, const SymbolLookup& lookup, ExactSum exact_sum) {
    switch (e.kind()) {
    case ExprKind::Number: {
        // A rational beyond the double range has no double (NaN or an
        // infinity): Strict refuses it, the others carry it.
        const double v = rational_to_f64(e.number());
        if constexpr (mode == FloatMode::Strict) return detail::finite_or_undefined(v);
        return v;
    }
    case ExprKind::Pi:
        return 3.141592653589793;
    case ExprKind::E:
        return 2.718281828459045;
    case ExprKind::Symbol: {
        // An empty std::function would throw when called, so it is treated as a lookup that binds
        // nothing.
        std::optional<double> v = lookup ? lookup(e.name()) : std::nullopt;
        if (!v) return vn::Err{EvalFailure::Undefined};
        if constexpr (mode == FloatMode::Strict) return detail::finite_or_undefined(*v);
        return *v;
    }
    case ExprKind::Add:
    case ExprKind::Mul:
        return walk_fold<mode>(e, lookup, exact_sum);
    case ExprKind::Pow:
        return walk_pow<mode>(e, lookup, exact_sum);
    case ExprKind::Function: {
        // A failure in the argument is returned unchanged, before the function's own domain checks
        // run.
        VN_TRY(double x, walk<mode>(*e.arg(), lookup, exact_sum));
        return apply_f64<mode>(e.func(), x);
    }
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return vn::Err{EvalFailure::Undefined};
    }
    return vn::Err{EvalFailure::Undefined};
}

}  // namespace

// Turns the runtime mode into a template argument once, so the recursion below does not carry it
// as a parameter. Strict and Plain drop exact_sum, and their sums are added left to right even
// when the caller supplies one.
F64 eval_double(const Expr& e, const SymbolLookup& lookup, FloatMode mode, ExactSum exact_sum) {
    switch (mode) {
    case FloatMode::Strict:
        return walk<FloatMode::Strict>(e, lookup, nullptr);
    case FloatMode::Plain:
        return walk<FloatMode::Plain>(e, lookup, nullptr);
    case FloatMode::Guarded:
        return walk<FloatMode::Guarded>(e, lookup, exact_sum);
    }
    return vn::Err{EvalFailure::Undefined};
}

F64 expr_to_f64(const Expr& e, const SymbolLookup& lookup) {
    return eval_double(e, lookup, FloatMode::Strict);
}

}  // namespace sym
