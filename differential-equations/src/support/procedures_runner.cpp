// The runner protocol, the mismatch measures of the self-checks and the
// diagnostic lines.
#include "support/procedures_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "methods/py_methods.h"
#include "numeric/pymp.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_json.h"
#include "runtime/py_text.h"
#include "support/procedures_num.h"

namespace procedures {
namespace {

// One whole diagnostic line on standard error (unbuffered).
void debug_line(std::string_view prefix, std::string_view text) {
    // The line is put together first so that prefix, text and newline leave in a single fwrite
    // rather than in separate pieces.
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line += prefix;
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string debug_form(const py::PyError& e) {
    std::string s;
    debug_py_error_kind(e, s);
    return s;
}

// The opening of a compute's result: a Value error becomes the message for the
// user, any other error or a result that is no dict the not-handled mark, and
// a dict its outputs in order (each value as JSON) with the dict kept for the
// check.
struct Opened {
    // Set when the run is already over: the caller returns it at once, and dict and outputs are
    // then still empty.
    std::optional<engine::NativeSolveResult> done;
    py::Value dict;
    std::vector<engine::OutputEntry> outputs;
};

}  // namespace

// Decides which errors the user gets to read: a text becomes a Message result in open_result, and
// nullopt becomes NotHandled.
std::optional<std::string> refusal_text(const py::PyError& e) {
    switch (e.kind()) {
    case py::PyError::Kind::Value:
        return e.message();
    case py::PyError::Kind::Overflow:
        // An Overflow error may carry no message; the fixed sentence avoids an empty pair of
        // brackets at the end.
        if (e.message().empty()) return std::string("the result is not finite (it overflows)");
        return "a value in the computation is too large (" + e.message() + ")";
    case py::PyError::Kind::ZeroDivision:
        return std::string(
            "the computation divides by zero (a quantity of these inputs is zero or underflows "
            "to zero)");
    case py::PyError::Kind::Type:
        return "these inputs lead to a value the computation cannot handle (" + e.message() + ")";
    // These kinds say nothing useful about the user's inputs, so they yield no text. Unsupported,
    // which also stands for an exhausted work budget, is among them.
    case py::PyError::Kind::Key:
    case py::PyError::Kind::Index:
    case py::PyError::Kind::Unsupported:
    case py::PyError::Kind::Other:
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

Opened open_result(py::Result<py::Value> result) {
    Opened o;
    if (!result.ok()) {
        py::PyError e = std::move(result).error();
        engine::NativeSolveResult r;
        std::optional<std::string> message = refusal_text(e);
        if (message) {
            // A Value error is an ordinary refusal and its message reaches the user unchanged, so
            // it leaves no diagnostic line. The other kinds are reworded by refusal_text, and the
            // line keeps their original form.
            if (e.kind() != py::PyError::Kind::Value && debug_enabled())
                debug_line("arithmetic error: ", debug_form(e));
            r.kind = engine::NativeSolveResult::Kind::Message;
            r.message = std::move(*message);
        } else {
            if (debug_enabled()) debug_line("internal error: ", debug_form(e));
            r.kind = engine::NativeSolveResult::Kind::NotHandled;
        }
        o.done = std::move(r);
        return o;
    }
    py::Value v = std::move(result).value();
    if (!v.is(py::Kind::Dict)) {
        o.done = engine::NativeSolveResult{};
        return o;
    }
    // The outputs are read from v before it is moved into o.dict below, so this order must stay.
    for (const py::DictEntry& entry : v.as_dict().entries) {
        o.outputs.push_back(engine::OutputEntry{py::to_str(entry.key), py::to_json(entry.value)});
    }
    o.dict = std::move(v);
    return o;
}

// The closing: the check's residual value read as a double (NaN when it is no
// number or the check failed), a diagnostic line for a residual above 1e-9,
// and the outputs with that residual.
engine::NativeSolveResult close_result(std::vector<engine::OutputEntry> outputs,
                                       py::Result<py::Value> residual_value) {
    // NaN is the starting value, so a failed check and a residual that cannot be read as a number
    // both end as NaN without further code.
    double residual = std::nan("");
    if (residual_value.ok()) {
        py::Result<double> d = py::to_float(residual_value.value());
        if (d.ok()) {
            residual = d.value();
        } else if (debug_enabled()) {
            debug_line("check error: ", debug_form(d.error()));
        }
    } else if (debug_enabled()) {
        debug_line("check error: ", debug_form(residual_value.error()));
    }
    // The negated comparison is deliberate: NaN <= 1e-9 is false, so a NaN residual is logged too,
    // which residual > 1e-9 would miss. A residual of exactly 1e-9 passes.
    if (!(residual <= 1e-9) && debug_enabled()) {
        debug_line("check failed: residual ", residual_text(residual));
    }
    engine::NativeSolveResult r;
    // The kind is Outputs even when the check failed; only the residual field tells the receiver
    // how well the values agreed.
    r.kind = engine::NativeSolveResult::Kind::Outputs;
    r.outputs = std::move(outputs);
    r.residual = residual;
    return r;
}

// An error of making the expected values or of a relation check: Unsupported
// (an exhausted work budget) fails the check, anything else scores 1.0.
py::Result<py::Value> score_check_error(py::PyError e) {
    // Passing the error on makes close_result report NaN, meaning that the check did not finish.
    // The score 1.0 below instead counts as a definite disagreement, far above the 1e-9 limit.
    if (e.kind() == py::PyError::Kind::Unsupported) return py::fail(std::move(e));
    return py::new_float(1.0);
}

// The expected dict drives the comparison: each of its keys is looked up in the outputs and the
// largest mismatch is the score. An output whose key is not expected is not compared, and an
// expected key with no output is compared as None.
py::Result<py::Value> compare_expected(const py::Value& outputs, const py::Value& expected) {
    VN_TRY(py::Value items, py::call_method(expected, "items", {}));
    VN_TRY(std::vector<py::Value> pairs, py::iter_values(items));
    std::vector<py::Value> mismatches;
    for (const py::Value& pair : pairs) {
        VN_TRY(std::vector<py::Value> kv, py::iter_values(pair));
        if (kv.size() != 2) return py::fail(py::value_error("unpack"));
        VN_TRY(py::Value reported, py::call_method(outputs, "get", std::span(&kv[0], 1)));
        VN_TRY(py::Value m, value_mismatch(reported, kv[1]));
        mismatches.push_back(std::move(m));
    }
    // With nothing expected there is nothing to disagree with, and the maximum below needs at
    // least one element.
    if (mismatches.empty()) return py::new_float(0.0);
    py::Value all = py::new_list(std::move(mismatches));
    return py::builtin_min_max(std::span(&all, 1), true);
}

// A modulus that overflows although its parts are finite (complex numbers
// near the top of the double range) must not turn an agreeing pair into a
// failed check: the same ratio is taken on the parts scaled by 2^-600, which
// is exact for numbers of that size. Other errors are returned.
py::Result<py::Value> overflow_safe_mismatch(py::PyError e, py::ComplexPair a, py::ComplexPair b) {
    if (e.kind() != py::PyError::Kind::Overflow) return py::fail(std::move(e));
    // For example, a part near 2^1023 becomes about 2^423. Differences and moduli of such numbers
    // then stay finite, and the common factor cancels in d / m.
    auto scaled = [](double x) { return std::ldexp(x, -600); };
    double d = std::hypot(scaled(a.re) - scaled(b.re), scaled(a.im) - scaled(b.im));
    double m =
        std::max(std::hypot(scaled(a.re), scaled(a.im)), std::hypot(scaled(b.re), scaled(b.im)));
    if (d != d) return py::new_float(1.0);
    return py::new_float(d / m);
}

}  // namespace

// Only the presence of the variable counts: setting it to an empty text or to 0 also turns the
// diagnostics on.
bool debug_enabled() { return std::getenv("VN_DEBUG") != nullptr; }

std::string residual_text(double residual) {
    if (std::isnan(residual)) return "NaN";
    if (std::isinf(residual)) return residual > 0 ? "inf" : "-inf";
    // Fixed notation writes out all places, so 1e-9 becomes 0.000000001. The longest results, for
    // values near the bottom of the double range, take fewer than 330 characters, so 400 is enough
    // and the conversion's error code is not examined.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, residual, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

void debug_py_error_kind(const py::PyError& error, std::string& sink) {
    sink += py::debug_py_error(error);
}

py::Value input_dict(const engine::InputTable& inputs) {
    std::vector<py::DictEntry> entries;
    entries.reserve(inputs.size());
    for (const auto& [symbol, value] : inputs) {
        entries.push_back(py::DictEntry{py::new_str(symbol), coerce::to_value(value)});
    }
    return py::new_dict(std::move(entries));
}

engine::NativeSolveResult run_with_expected(py::Result<py::Value> result,
                                            const engine::InputTable& inputs,
                                            const ExpectedFn& expected) {
    // The expected values are made only after the result has opened as a dict; a refusal or an
    // unhandled result returns without running the check.
    Opened o = open_result(std::move(result));
    if (o.done) return std::move(*o.done);
    py::Value in = input_dict(inputs);
    py::Result<py::Value> made = expected(in);
    py::Result<py::Value> residual = made.ok() ? compare_expected(o.dict, made.value())
                                               : score_check_error(std::move(made).error());
    return close_result(std::move(o.outputs), std::move(residual));
}

engine::NativeSolveResult run_with_relation(py::Result<py::Value> result,
                                            const engine::InputTable& inputs,
                                            const RelationFn& check) {
    Opened o = open_result(std::move(result));
    if (o.done) return std::move(*o.done);
    py::Value in = input_dict(inputs);
    // Unlike run_with_expected, the check receives inputs and outputs together and returns the
    // residual itself, which suits outputs that are tested by a relation rather than against known
    // values.
    py::Result<py::Value> residual = check(in, o.dict);
    if (!residual.ok()) residual = score_check_error(std::move(residual).error());
    return close_result(std::move(o.outputs), std::move(residual));
}

// Splits the row's input list at blanks; a trailing question mark marks an optional symbol and is
// cut off. For example "a b? c" gives a, optional b, and c. Exactly one blank must separate
// symbols, since two in a row produce an entry with an empty name.
std::vector<InputSymbol> input_symbols(const ProcedureRow& row) {
    std::vector<InputSymbol> out;
    std::string_view rest = row.inputs;
    while (!rest.empty()) {
        std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        // The test for npos is essential: npos + 1 wraps to 0, so the rest would be the whole text
        // again and the loop would not end.
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        InputSymbol sym{word, false};
        if (!word.empty() && word.back() == '?') {
            sym.name = word.substr(0, word.size() - 1);
            sym.optional = true;
        }
        out.push_back(sym);
    }
    return out;
}

// Runs the row's compute again on the input dict. Arguments are passed by position, in the order
// of row.inputs, so that text and the compute's parameter order must change together.
py::Result<py::Value> recompute_expected(const ProcedureRow& row, const py::Value& in) {
    if (row.compute == nullptr) {
        return py::fail(py::PyError::other("no procedure for " + std::string(row.key)));
    }
    std::vector<py::Value> args;
    for (const InputSymbol& sym : input_symbols(row)) {
        py::Value name = py::new_str(sym.name);
        if (sym.optional) {
            // A missing optional input arrives as the marker text kAbsentInputText, so later
            // arguments keep their positions. A missing required input is an error from get_item
            // instead.
            py::Value call_args[2] = {name, py::new_str(kAbsentInputText)};
            VN_TRY(py::Value v, py::call_method(in, "get", call_args));
            args.push_back(std::move(v));
        } else {
            VN_TRY(py::Value v, py::get_item(in, name));
            args.push_back(std::move(v));
        }
    }
    return row.compute(std::move(args));
}

engine::NativeSolveResult run_by_recompute(const ProcedureRow& row, py::Result<py::Value> result,
                                           const engine::InputTable& inputs) {
    // The row is captured by reference, which holds because the function is called before
    // run_with_expected returns.
    return run_with_expected(std::move(result), inputs,
                             [&row](const py::Value& in) { return recompute_expected(row, in); });
}

// Scores two values from 0.0 for agreement upward. The order of the cases matters: texts and flags
// first, then sequences, then None, and what remains is compared as numbers.
py::Result<py::Value> value_mismatch(const py::Value& a, const py::Value& b) {
    auto text_or_flag = [](const py::Value& v) {
        return v.is(py::Kind::Str) || v.is(py::Kind::Bool);
    };
    auto sequence = [](const py::Value& v) {
        return v.is(py::Kind::List) || v.is(py::Kind::Tuple);
    };
    if (text_or_flag(a) || text_or_flag(b)) return py::new_float(py::eq(a, b) ? 0.0 : 1.0);
    if (sequence(a) || sequence(b)) {
        if (!(sequence(a) && sequence(b))) return py::new_float(1.0);
        VN_TRY(py::Value la, py::builtin_len(a));
        VN_TRY(py::Value lb, py::builtin_len(b));
        // Lengths are compared before pairing because zip stops at the shorter sequence and would
        // hide surplus elements.
        if (!py::eq(la, lb)) return py::new_float(1.0);
        VN_TRY(py::Value pairs, py::builtin_zip(a, b));
        std::vector<py::Value> ms;
        for (const py::Value& pair : pairs.as_list().items) {
            const py::Tuple& t = pair.as_tuple();
            // Elements are scored recursively, so nested lists work, and the worst one counts: [1,
            // 2] against [1, 3] scores 0 and 1/3, giving 1/3.
            VN_TRY(py::Value m, value_mismatch(t.items[0], t.items[1]));
            ms.push_back(std::move(m));
        }
        if (ms.empty()) return py::new_float(0.0);
        py::Value all = py::new_list(std::move(ms));
        return py::builtin_min_max(std::span(&all, 1), true);
    }
    if (a.is(py::Kind::None) || b.is(py::Kind::None)) {
        return py::new_float(py::op_is(a, b) ? 0.0 : 1.0);
    }
    py::Result<py::Value> m = number_mismatch(a, b);
    if (m.ok()) return m;
    const py::PyError& e = m.error();
    // Values that cannot be compared as numbers count as a full mismatch; other errors, such as an
    // exhausted budget, go on to the caller.
    if (e.kind() == py::PyError::Kind::Value || e.kind() == py::PyError::Kind::Type) {
        return py::new_float(1.0);
    }
    return m;
}

py::Result<py::Value> number_mismatch(const py::Value& a, const py::Value& b) {
    std::optional<py::ComplexPair> ca = py::as_complex(a);
    if (!ca) return py::fail(py::unsupported_operand("complex"));
    std::optional<py::ComplexPair> cb = py::as_complex(b);
    if (!cb) return py::fail(py::unsupported_operand("complex"));
    py::Result<py::Value> d =
        eval(abs(py::new_complex(ca->re, ca->im) - py::new_complex(cb->re, cb->im)));
    if (!d.ok()) return overflow_safe_mismatch(std::move(d).error(), *ca, *cb);
    VN_TRY(double dv, py::to_float(d.value()));
    // NaN compares unequal to itself. It would slip past the next test, so it is scored here as a
    // full mismatch.
    if (dv != dv) return py::new_float(1.0);
    // An absolute floor: 1e-16 against 3e-16 scores 0.0 although the ratio is 2/3. It also keeps
    // the division below from meeting a zero scale, since two zeros return here.
    if (dv <= 1e-15) return py::new_float(0.0);
    VN_TRY(py::Value ma, pymp::mpc(std::span(&a, 1)));
    VN_TRY(py::Value mb, pymp::mpc(std::span(&b, 1)));
    py::Result<py::Value> abs_a = py::builtin_abs(ma);
    if (!abs_a.ok()) return overflow_safe_mismatch(std::move(abs_a).error(), *ca, *cb);
    py::Result<py::Value> abs_b = py::builtin_abs(mb);
    if (!abs_b.ok()) return overflow_safe_mismatch(std::move(abs_b).error(), *ca, *cb);
    py::Value both[2] = {std::move(abs_a).value(), std::move(abs_b).value()};
    VN_TRY(py::Value scale, py::builtin_min_max(both, true));
    return py::op_truediv(d.value(), scale);
}

}  // namespace procedures
