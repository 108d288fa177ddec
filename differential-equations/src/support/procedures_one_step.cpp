// The explicit one-step methods and their stability polynomials.
#include "support/procedures_one_step.h"

#include <cmath>

#include "handwritten/expressions.h"
#include "numeric/pymath.h"
#include "runtime/py_arith.h"
#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "support/procedures_guards.h"
#include "support/procedures_kit.h"
#include "symbolic/pysym_compile.h"

namespace procedures {
namespace {

// One step of the method from (t, y); t_next is t0 + ((i + 1) * h).
py::Result<py::Value> one_step(std::string_view method, const py::Value& f, const py::Value& t,
                               const py::Value& t_next, const py::Value& y, const py::Value& h) {
    VN_TRY(py::Value k1, eval(call(f, t, y)));
    VN_TRY(py::Value hk1, eval(h * k1));
    if (method == "euler") return eval(y + hk1);
    if (method == "heun") {
        VN_TRY(py::Value k2, eval(call(f, t_next, y + hk1)));
        return eval(y + h * (k1 + k2) / 2);
    }
    VN_TRY(py::Value t_mid, eval(t + h / 2));
    VN_TRY(py::Value k2, eval(call(f, t_mid, y + hk1 / 2)));
    if (method == "midpoint") return eval(y + h * k2);
    // rk4
    VN_TRY(py::Value k3, eval(call(f, t_mid, y + h * k2 / 2)));
    VN_TRY(py::Value k4, eval(call(f, t_next, y + h * k3)));
    return eval(y + h * (k1 + 2 * k2 + 2 * k3 + k4) / 6);
}

// ---- One-step methods on doubles
//
// For a FloatFunction f and Float t0, y0 and h every value of the loop above
// is a Float, so each runtime operator is one IEEE operation (an Int operand
// i, i + 1, 2 or 6 converts exactly). The loop below does those operations in
// the same order, charges the work budget the steps of the value loop, and
// stops before any step that could fail: a budget too short for the whole
// step, f failing or not finite, or the new state past the bound. The value
// loop takes over there and reports exactly what it always does.

enum class OneStep : std::uint8_t { Euler, Heun, Midpoint, Rk4 };

OneStep one_step_kind(std::string_view method) {
    if (method == "euler") return OneStep::Euler;
    if (method == "heun") return OneStep::Heun;
    if (method == "midpoint") return OneStep::Midpoint;
    return OneStep::Rk4;
}

// The budget steps of one iteration of the value loop: four for the times,
// the method's operators, one for the bound test.
std::uint64_t iteration_steps(OneStep kind) {
    switch (kind) {
    case OneStep::Euler:
        return 4 + 2 + 1;
    case OneStep::Heun:
        return 4 + 6 + 1;
    case OneStep::Midpoint:
        return 4 + 7 + 1;
    case OneStep::Rk4:
        return 4 + 18 + 1;
    }
    return 4 + 18 + 1;
}

struct DoubleState {
    std::int64_t next = 0;  // the first step not taken
    double y = 0.0;
};

DoubleState one_step_doubles(std::string_view method, const pysym::FloatProgram& f, double t0,
                             double y0, double h, std::int64_t count) {
    const OneStep kind = one_step_kind(method);
    const std::uint64_t charge = iteration_steps(kind);
    // Only whole steps that fit the budget run here; nothing else counts
    // while they run, so their steps are counted together at the end.
    const std::uint64_t counter = py::budget_counter(), limit = py::budget_limit();
    const std::uint64_t room = counter > limit ? 0 : (limit - counter) / charge;
    const std::int64_t steps =
        room < static_cast<std::uint64_t>(count) ? static_cast<std::int64_t>(room) : count;
    bool ok = true;
    auto call = [&f, &ok](double t, double y) {
        const double args[2] = {t, y};
        double v = 0.0;
        pysym::EvalFailure failure = pysym::EvalFailure::Undefined;
        if (!f.try_run(args, pysym::FloatMode::Guarded, v, failure) || !std::isfinite(v)) {
            ok = false;
            return 0.0;
        }
        return v;
    };
    DoubleState s{0, y0};
    for (std::int64_t i = 0; i < steps; ++i) {
        const double y = s.y;
        const double t = t0 + static_cast<double>(i) * h;
        const double t_next = t0 + static_cast<double>(i + 1) * h;
        const double k1 = call(t, y);
        const double hk1 = h * k1;
        double y_new = 0.0;
        switch (kind) {
        case OneStep::Euler:
            y_new = y + hk1;
            break;
        case OneStep::Heun: {
            const double k2 = call(t_next, y + hk1);
            y_new = y + (h * (k1 + k2)) / 2.0;
            break;
        }
        case OneStep::Midpoint:
        case OneStep::Rk4: {
            const double t_mid = t + h / 2.0;
            const double k2 = call(t_mid, y + hk1 / 2.0);
            if (kind == OneStep::Midpoint) {
                y_new = y + h * k2;
                break;
            }
            const double k3 = call(t_mid, y + (h * k2) / 2.0);
            const double k4 = call(t_next, y + h * k3);
            y_new = y + (h * (((k1 + 2.0 * k2) + 2.0 * k3) + k4)) / 6.0;
            break;
        }
        }
        if (!ok || !std::isfinite(y_new) || 1e100 < std::fabs(y_new)) break;
        s = {i + 1, y_new};
    }
    py::budget_take(charge * static_cast<std::uint64_t>(s.next));
    return s;
}

py::Value make_stability_table() {
    auto list = [](std::initializer_list<py::Value> xs) {
        return py::new_list(std::vector<py::Value>(xs));
    };
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str("euler"), list({py::new_int(1), py::new_int(1)})});
    e.push_back({py::new_str("heun"), list({py::new_int(1), py::new_int(1), py::new_float(0.5)})});
    e.push_back(
        {py::new_str("midpoint"), list({py::new_int(1), py::new_int(1), py::new_float(0.5)})});
    e.push_back({py::new_str("rk4"),
                 list({py::new_int(1), py::new_int(1), py::new_float(0.5),
                       py::new_float(0.16666666666666666), py::new_float(0.041666666666666664)})});
    return py::new_dict(std::move(e));
}

}  // namespace

py::Result<py::Value> one_step_solve(const py::Value& method, const py::Value& f,
                                     const py::Value& t0, const py::Value& y0, const py::Value& h,
                                     const py::Value& n) {
    VN_CHECK(check_inputs_finite(py::new_tuple({t0, y0, h})));
    VN_CHECK(require({positive(h)}, "the step h must be positive"));
    VN_CHECK(require({inside(1, n, 10000)}, "the number of steps n must be between 1 and 10000"));
    VN_TRY(std::int64_t count, py::to_i64(n));
    std::string_view name;
    for (std::string_view m : {"euler", "heun", "midpoint", "rk4"}) {
        if (py::eq(method, py::new_str(m))) {
            name = m;
            break;
        }
    }
    if (name.empty()) return py::fail(py::PyError::other("unknown one-step method"));
    py::Value y = y0;
    std::int64_t first = 0;
    const pysym::FloatProgram* program = handwritten::float_function_program(f);
    if (program && t0.is(py::Kind::Float) && y0.is(py::Kind::Float) && h.is(py::Kind::Float)) {
        const DoubleState done =
            one_step_doubles(name, *program, t0.as_float(), y0.as_float(), h.as_float(), count);
        first = done.next;
        if (first > 0) y = py::new_float(done.y);
    }
    py::Value t;
    for (std::int64_t i = first; i < count; ++i) {
        VN_TRY(t, eval(t0 + i * h));
        VN_TRY(py::Value t_next, eval(t0 + (i + 1) * h));
        VN_TRY(y, one_step(name, f, t, t_next, y, h));
        VN_CHECK(require({finite_value(y), at_least(1e100, abs(y))},
                         "the numerical solution overflows"));
    }
    return out_dict({out_clean("y_n", y), out_clean("t_n", t0 + n * h)});
}

const py::Value& stability_coefficients() {
    thread_local py::Value table = make_stability_table();
    return table;
}

py::Value stability_boundary_gap(const py::Value& coefficients) {
    return py::new_function([coefficients](py::Args args) -> py::Result<py::Value> {
        py::Value x = first_arg(args);
        VN_TRY(py::Value pairs, py::builtin_enumerate(coefficients));
        std::vector<py::Value> terms;
        for (const py::Value& pair : pairs.as_list().items) {
            const py::Tuple& kc = pair.as_tuple();
            VN_TRY(py::Value term, eval(kc.items[1] * pow(-x, kc.items[0])));
            terms.push_back(std::move(term));
        }
        VN_TRY(py::Value s, sum(std::move(terms)));
        return eval(abs(s) - 1);
    });
}

}  // namespace procedures
