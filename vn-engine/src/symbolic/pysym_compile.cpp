// Compiled expressions and the float evaluators behind them.
//
// Sections:
//   [Tree walks]     eval_f64_accurate (the core's Guarded mode), find_undefined_node
//   [Programs]       the flattened postfix form and its interpreter
//   [Functions]      CompiledFunction, the call, the per-thread table
//   [Diff services]  the derivative of a compiled function for the numeric diff
#include "symbolic/pysym_compile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>

#include "exact/sym_diff.h"
#include "exact/sym_rational.h"
#include "exact/sym_walk.h"
#include "numeric/pymp.h"
#include "numeric/pympf.h"
#include "runtime/py_builtins.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "symbolic/pympf_eval.h"

namespace pysym {

// ---------------------------------------------------------------- [Tree walks]

namespace {

using F64 = vn::Result<double, EvalFailure>;

// The test is on the exact rational, so only an exponent equal to 1/2 passes; emit uses it to pick
// kSqrt over the general power.
bool is_half(const sym::Expr& e) {
    return e.is_number() && e.number() == sym::small_rational(1, 2);
}

// The correctly rounded sum of a sum's terms (math.fsum over Float values);
// Overflow when fsum refuses (an intermediate overflow, infinities of both
// signs) or its result is no float.
F64 fsum_terms(std::span<const double> terms) {
    std::vector<py::Value> items;
    items.reserve(terms.size());
    for (double t : terms) items.push_back(py::Value::from_float(t));
    auto s = py::fsum(py::new_list(std::move(items)));
    // Whatever made fsum refuse, the caller sees Overflow; the runtime's own error text is dropped
    // here.
    if (!s.ok()) return vn::Err{EvalFailure::Overflow};
    auto f = py::into_float(std::move(s).value());
    if (!f.ok()) return vn::Err{EvalFailure::Overflow};
    return f.value();
}

}  // namespace

vn::Result<double, EvalFailure> eval_f64_accurate(const sym::Expr& e,
                                                  const sym::SymbolLookup& lookup, bool accurate) {
    // Without accurate no summing function is handed over, and eval_double adds the terms itself;
    // the mode is Guarded in both cases.
    return sym::eval_double(e, lookup, FloatMode::Guarded, accurate ? fsum_terms : nullptr);
}

// The views refer to string literals, so the result stays valid after e is gone. compile_function
// calls this to refuse an expression before anything is compiled from it.
std::optional<std::string_view> find_undefined_node(const sym::Expr& e) {
    std::optional<std::string_view> hit;
    sym::any_node(e, [&](const sym::Expr& n) {
        if (n.is(sym::ExprKind::ComplexInfinity)) hit = "ComplexInfinity";
        if (n.is(sym::ExprKind::NaN)) hit = "NaN";
        return hit.has_value();
    });
    return hit;
}

// ---------------------------------------------------------------- [Programs]

namespace {

// The order matters for the two-term groups: emit_binary reaches the argument form as stack form +
// 1 and the constant form as stack form + 2. Keep each of kAdd2, kFsum2 and kMul2 directly
// followed by its Arg and then its Const form. The values must also fit the one-byte code field of
// Op.
enum Code : std::uint8_t {
    kConst,
    kArg,
    kUnbound,
    kUndef,
    kAdd,
    kFsum,
    kMul,
    // Two-term sums and products, the second term on the stack, an argument
    // (index n) or a constant (c): the common binary nodes in one operation.
    kAdd2,
    kAdd2Arg,
    kAdd2Const,
    kFsum2,
    kFsum2Arg,
    kFsum2Const,
    kMul2,
    kMul2Arg,
    kMul2Const,
    kPowInt,
    kSqrt,
    kPowGen,
    kFunc
};

// The two-term operation of an Add or Mul node whose second term was just
// emitted as ops.back(): an argument or constant term is folded into it.
void emit_binary(Code stack_form, std::vector<FloatProgram::Op>& ops) {
    // A compound term ends in its own operator, so a plain kArg or kConst at the back means that
    // the whole second term is that one leaf. The reference is not used after the push_back below,
    // which may move the vector's storage.
    FloatProgram::Op& last = ops.back();
    if (last.code == kArg) {
        // Only the code changes; the argument index in n, or the constant in c, is already where
        // the folded operation reads it. With names x, y the sum x + y is first kArg 0, kArg 1 and
        // ends as kArg 0, kAdd2Arg 1.
        last.code = static_cast<std::uint8_t>(stack_form + 1);
    } else if (last.code == kConst) {
        last.code = static_cast<std::uint8_t>(stack_form + 2);
    } else {
        ops.push_back({stack_form, 0, 0, 0.0});
    }
}

// Appends e in postfix order, operands before their operator, so that running the operations
// leaves exactly one more value on the stack. depth is the number of values already lying below e,
// and max_depth collects the stack size needed. With names x, y, z and the children in that order,
// x + y*z becomes kArg 0, kArg 1, kMul2Arg 2, kAdd2. max_depth is then 3 although two slots are
// used, because a folded term is still counted; it is an upper bound.
void emit(const sym::Expr& e, std::span<const std::string> names, SumRule sums,
          std::vector<FloatProgram::Op>& ops, std::size_t depth, std::size_t& max_depth) {
    max_depth = std::max(max_depth, depth + 1);
    switch (e.kind()) {
    case sym::ExprKind::Number:
        ops.push_back({kConst, 0, 0, sym::rational_to_f64(e.number())});
        return;
    case sym::ExprKind::Pi:
        ops.push_back({kConst, 0, 0, 3.141592653589793});
        return;
    case sym::ExprKind::E:
        ops.push_back({kConst, 0, 0, 2.718281828459045});
        return;
    case sym::ExprKind::Symbol: {
        auto it = std::find(names.begin(), names.end(), e.name());
        if (it == names.end()) {
            // An unknown name is no error at compile time; the program fails with Undefined when
            // it reaches this operation. compile_function checks the names beforehand, but a
            // direct caller of FloatProgram::compile gets this behaviour.
            ops.push_back({kUnbound, 0, 0, 0.0});
        } else {
            ops.push_back({kArg, 0, static_cast<std::int32_t>(it - names.begin()), 0.0});
        }
        return;
    }
    case sym::ExprKind::Add:
    case sym::ExprKind::Mul: {
        std::size_t d = depth;
        // The child at position i runs with the results of its i earlier siblings below it, hence
        // the growing depth.
        for (const sym::ExprRef& c : e.children()) emit(*c, names, sums, ops, d++, max_depth);
        const bool add = e.is(sym::ExprKind::Add);
        // The summing rule touches sums only; products are compiled the same way under both rules.
        const bool exact = add && sums == SumRule::Exact;
        if (e.children().size() == 2) {
            emit_binary(!add ? kMul2 : exact ? kFsum2 : kAdd2, ops);
            return;
        }
        ops.push_back({!add    ? kMul
                       : exact ? kFsum
                               : kAdd,
                       0, static_cast<std::int32_t>(e.children().size()), 0.0});
        return;
    }
    case sym::ExprKind::Pow: {
        emit(*e.base(), names, sums, ops, depth, max_depth);
        const sym::Expr& x = *e.exponent();
        // An integer exponent travels in the operation's n and takes no stack slot. Only the
        // general case below emits the exponent as a second operand, one level deeper because the
        // base lies under it.
        if (x.is_number() && sym::is_integer(x.number())) {
            ops.push_back({kPowInt, 0, sym::saturate_i32(x.number()), 0.0});
        } else if (is_half(x)) {
            ops.push_back({kSqrt, 0, 0, 0.0});
        } else {
            emit(x, names, sums, ops, depth + 1, max_depth);
            ops.push_back({kPowGen, 0, 0, 0.0});
        }
        return;
    }
    case sym::ExprKind::Function:
        emit(*e.arg(), names, sums, ops, depth, max_depth);
        // The function kind is stored in one byte, and the interpreter casts it back to FuncKind
        // before applying it.
        ops.push_back({kFunc, static_cast<std::uint8_t>(e.func()), 0, 0.0});
        return;
    case sym::ExprKind::ComplexInfinity:
    case sym::ExprKind::NaN:
        ops.push_back({kUndef, 0, 0, 0.0});
        return;
    }
}

// fsum of two terms: the one IEEE addition is already the correctly rounded
// sum, and with an infinity or NaN term it is the sum that fsum keeps apart;
// only finite terms whose sum overflows fail.
inline bool fsum2(double a, double b, double& out) {
    // a and b are copies, so out may be the very slot that a came from, as in the interpreter's
    // calls, and the test below still sees the original terms. 1e308 + 1e308 gives infinity from
    // finite terms and fails, while infinity + 1 gives infinity and succeeds.
    out = a + b;
    return !(std::isinf(out) && std::isfinite(a) && std::isfinite(b));
}

// The program's value in out, or false with the failure in fail. The sums and
// products of two terms are commutative in IEEE arithmetic, so a folded
// second term gives the bits of the stacked one.
template <FloatMode mode>
[[gnu::always_inline]] inline bool interpret(const FloatProgram::Op* op,
                                             const FloatProgram::Op* end, const double* args,
                                             std::size_t nargs, double* stack, double& out,
                                             EvalFailure& fail) {
    // An empty stack is top one below slot 0, so a push is an increment followed by a store.
    double* top = stack - 1;  // the topmost value
    auto arg = [&](std::int32_t n, double& v) {
        // This is where a name without a passed argument shows up: its index is at or beyond
        // nargs, and the run ends with Undefined instead of reading past the arguments.
        if (static_cast<std::size_t>(n) >= nargs) {
            fail = EvalFailure::Undefined;
            return false;
        }
        v = args[static_cast<std::size_t>(n)];
        return true;
    };
    // Stores a power's or function's result over its operand in the top slot. For a general power
    // the exponent must be popped first, so that top is the base's slot.
    auto apply = [&](F64 r) {
        if (!r.ok()) {
            fail = r.error();
            return false;
        }
        *top = r.value();
        return true;
    };
    for (; op != end; ++op) {
        switch (op->code) {
        case kConst:
            *++top = op->c;
            break;
        case kArg:
            if (!arg(op->n, *++top)) return false;
            break;
        case kUnbound:
        case kUndef:
            fail = EvalFailure::Undefined;
            return false;
        case kAdd: {
            const std::size_t n = static_cast<std::size_t>(op->n);
            // The n terms lie in order from base up to top, and the result replaces the first of
            // them. With n = 3 and top at slot 4, base is slot 2, and slot 2 is the new top.
            double* base = top - (n - 1);
            double s = base[0];
            for (std::size_t i = 1; i < n; ++i) s += base[i];
            top = base;
            *top = s;
            break;
        }
        case kFsum: {
            // The terms' own slots hold the partials: each term is read
            // before any partial is written over it.
            const std::size_t n = static_cast<std::size_t>(op->n);
            double* base = top - (n - 1);
            py::FsumPartials partials{base};
            for (std::size_t i = 0; i < n; ++i) {
                // Adding a term leaves at most one partial more than before, so after i terms the
                // partials reach no further than base[i - 1] and the terms still to come are
                // intact.
                if (!py::fsum_add(partials, base[i])) {
                    fail = EvalFailure::Overflow;
                    return false;
                }
            }
            top = base;
            *top = py::fsum_result(partials);
            break;
        }
        case kMul: {
            const std::size_t n = static_cast<std::size_t>(op->n);
            double* base = top - (n - 1);
            double p = base[0];
            for (std::size_t i = 1; i < n; ++i) p *= base[i];
            top = base;
            *top = p;
            break;
        }
        case kAdd2:
            // The popped slot keeps its value until the next push, so top[1] is still the second
            // operand.
            --top;
            *top += top[1];
            break;
        case kAdd2Const:
            *top += op->c;
            break;
        case kMul2:
            --top;
            *top *= top[1];
            break;
        case kMul2Const:
            *top *= op->c;
            break;
        case kAdd2Arg:
        case kMul2Arg:
        case kFsum2Arg: {
            double v;
            // The three argument forms share this case because each needs the same bounds check
            // before its arithmetic.
            if (!arg(op->n, v)) return false;
            if (op->code == kAdd2Arg) {
                *top += v;
            } else if (op->code == kMul2Arg) {
                *top *= v;
            } else if (!fsum2(*top, v, *top)) {
                fail = EvalFailure::Overflow;
                return false;
            }
            break;
        }
        case kFsum2:
            --top;
            if (!fsum2(top[0], top[1], *top)) {
                fail = EvalFailure::Overflow;
                return false;
            }
            break;
        case kFsum2Const:
            if (!fsum2(*top, op->c, *top)) {
                fail = EvalFailure::Overflow;
                return false;
            }
            break;
        case kPowInt:
            if (!apply(sym::pow_int_f64<mode>(*top, op->n))) return false;
            break;
        case kSqrt:
            if (!apply(sym::pow_half_f64<mode>(*top))) return false;
            break;
        case kPowGen: {
            // The exponent was emitted after the base, so it is on top; popping it leaves the base
            // as the slot that apply reads and overwrites.
            const double y = *top--;
            if (!apply(sym::pow_general_f64<mode>(*top, y))) return false;
            break;
        }
        case kFunc:
            if (!apply(sym::apply_f64<mode>(static_cast<sym::FuncKind>(op->func), *top)))
                return false;
            break;
        default:
            fail = EvalFailure::Undefined;
            return false;
        }
    }
    // A compiled expression nets exactly one value, which ends in the bottom slot.
    out = stack[0];
    return true;
}

// Up to these sizes a call works in local arrays; a deeper program or a longer argument list costs
// a heap allocation on each call.
constexpr std::size_t kInlineStack = 64;
constexpr std::size_t kInlineArgs = 16;

}  // namespace

FloatProgram FloatProgram::compile(const sym::Expr& e, std::span<const std::string> names,
                                   SumRule sums) {
    FloatProgram p;
    // The names are needed only during this call; the operations keep positions, so the program
    // holds no reference to the caller's strings.
    emit(e, names, sums, p.ops_, 0, p.max_stack_);
    return p;
}

bool FloatProgram::try_run(std::span<const double> args, FloatMode mode, double& out,
                           EvalFailure& fail) const {
    const Op* begin = ops_.data();
    const Op* end = begin + ops_.size();
    // Left uninitialised on purpose of speed in the hot path: the operations write a slot by a
    // push before they read it. The stack belongs to the call, and the program itself is not
    // modified by a run.
    std::array<double, kInlineStack> inline_stack;
    std::vector<double> more;
    double* stack = inline_stack.data();
    if (max_stack_ > kInlineStack) [[unlikely]] {
        more.resize(max_stack_);
        stack = more.data();
    }
    // The mode is chosen once here and is a template argument from then on, so the interpreter
    // loop never tests it. A mode other than Guarded runs as Plain.
    if (mode == FloatMode::Guarded) {
        return interpret<FloatMode::Guarded>(begin, end, args.data(), args.size(), stack, out,
                                             fail);
    }
    return interpret<FloatMode::Plain>(begin, end, args.data(), args.size(), stack, out, fail);
}

vn::Result<double, EvalFailure> FloatProgram::run(std::span<const double> args,
                                                  FloatMode mode) const {
    double out = 0.0;
    EvalFailure fail = EvalFailure::Undefined;
    if (!try_run(args, mode, out, fail)) return vn::Err{fail};
    return out;
}

// ---------------------------------------------------------------- [Functions]

struct CompiledFunction : vn::RcBase {
    std::vector<std::string> names;
    // Kept beside the flattened program because call_mp evaluates the tree itself; the program
    // works in doubles only.
    sym::ExprRef expr;
    // Taken from the working precision when compile_function runs, and passed on to eval_mp by
    // call_mp.
    std::uint64_t precision = 53;
    // Decides more than the multiprecision path: in double precision it also selects Plain instead
    // of Guarded evaluation and the separate message for a result that is not real.
    bool follow_precision = false;
    FloatProgram program;
    // Lives exactly as long as this closure: the table's weak reference.
    std::shared_ptr<const char> alive = std::make_shared<const char>(0);
};

namespace {

// The entry owns the expression and the names but not the function, so being listed here does not
// keep a compiled function alive.
struct CompiledEntry {
    sym::ExprRef expr;
    std::weak_ptr<const char> function;
    // Only compared, never dereferenced. Once the function is dead its address may belong to a new
    // one, so a match counts only while the weak reference has not expired.
    const py::Function* identity = nullptr;
    std::vector<std::string> names;
};

// A function compiled while the table is full still works, but compiled_source cannot find it, so
// compiled_diff declines it.
constexpr std::size_t kTableLimit = 4096;

std::vector<CompiledEntry>& compiled_functions() {
    // Being per thread, the table needs no lock; in return, a function compiled on one thread is
    // not found from another.
    static thread_local std::vector<CompiledEntry> table;
    return table;
}

py::Result<py::Value> call_mp(const CompiledFunction& f, py::Args args) {
    std::vector<pympf::Mpf> values;
    values.reserve(args.size());
    for (const py::Value& a : args) {
        // The arguments are converted directly rather than through a double, which would already
        // round them to 53 bits.
        std::optional<pympf::Mpf> m = pympf::value_to_mpf(a);
        if (!m) return py::fail(py::PyError::type("a number is required"));
        values.push_back(std::move(*m));
    }
    pympf::MpLookup lookup = [&](std::string_view name) -> std::optional<pympf::Mpf> {
        for (std::size_t i = 0; i < f.names.size(); ++i) {
            // Takes the first equal name, as emit does, so that both evaluation paths bind a
            // repeated name to the same argument.
            if (f.names[i] == name) {
                if (i < values.size()) return values[i];
                return std::nullopt;
            }
        }
        return std::nullopt;
    };
    auto r = pympf::eval_mp(*f.expr, lookup, f.precision);
    if (!r.ok()) return py::fail(failure_error(r.error()));
    return pympf::mpf_result(r.value());
}

}  // namespace

py::Result<py::Value> call_compiled(const CompiledFunction& f, py::Args args) {
    // The precision is looked at on each call, so one function can answer with a float at 53 bits
    // and with an mpf above that.
    if (f.follow_precision && pympf::working_precision() > 53) return call_mp(f, args);
    std::array<double, kInlineArgs> inline_args;
    std::vector<double> more;
    double* xs = inline_args.data();
    if (args.size() > kInlineArgs) {
        more.resize(args.size());
        xs = more.data();
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        VN_TRY(xs[i], py::next_as_float(args[i]));
    }
    // Surplus arguments are converted, and can fail there, but are then ignored. Missing ones
    // matter only if the expression needs them: x + y with names x, y and one argument runs kArg
    // 0, then fails at kAdd2Arg 1 with Undefined.
    std::size_t bound = std::min(args.size(), f.names.size());
    auto r = f.program.run(std::span<const double>(xs, bound),
                           f.follow_precision ? FloatMode::Plain : FloatMode::Guarded);
    if (r.ok()) return py::Value::from_float(r.value());
    if (r.error() == EvalFailure::NotReal && f.follow_precision) {
        return py::fail(py::PyError::value("the expression is not real there"));
    }
    return py::fail(py::PyError::value("the expression is not defined there (" +
                                       std::string(eval_failure_name(r.error())) + ")"));
}

py::Result<py::Value> compile_function(const sym::ExprRef& e, std::vector<std::string> names,
                                       bool follow_precision) {
    std::vector<std::string> symbols;
    sym::collect_symbols(*e, symbols);
    // Only symbols that occur in e are checked; a name that e does not use is accepted and simply
    // keeps its argument position.
    for (const std::string& s : symbols) {
        if (std::find(names.begin(), names.end(), s) == names.end()) {
            return py::fail(py::PyError::value("unexpected variable " + s));
        }
    }
    if (auto hit = find_undefined_node(*e)) {
        return py::fail(py::PyError::value("cannot evaluate " + std::string(*hit)));
    }
    vn::Rc<CompiledFunction> cf = vn::make_rc<CompiledFunction>();
    // A copy, because names itself is moved into the table entry at the end.
    cf->names = names;
    cf->expr = e;
    cf->precision = pympf::working_precision();
    cf->follow_precision = follow_precision;
    cf->program = FloatProgram::compile(*e, cf->names);
    // Taken from the closure's own marker, so it expires when the last reference to the closure
    // goes, not when this function returns.
    std::weak_ptr<const char> alive = cf->alive;
    vn::Rc<const CompiledFunction> closure(cf.get());
    // The lambda's captured reference keeps the closure, and with it the expression and the
    // program, alive as long as the Function value.
    auto fn = vn::make_rc<const py::Function>([closure](py::Args args) -> py::Result<py::Value> {
        return call_compiled(*closure, args);
    });
    const py::Function* identity = fn.get();

    std::vector<CompiledEntry>& table = compiled_functions();
    // Dead entries go first, so they do not count against the limit and their expressions are
    // released. This is the only place that removes entries.
    std::erase_if(table, [](const CompiledEntry& entry) { return entry.function.expired(); });
    if (table.size() < kTableLimit) {
        table.push_back(CompiledEntry{e, std::move(alive), identity, std::move(names)});
    }
    return py::Value::from_function(std::move(fn));
}

std::optional<std::pair<sym::ExprRef, std::vector<std::string>>> compiled_source(
    const py::Value& f) {
    if (!f.is(py::Kind::Function)) return std::nullopt;
    const py::Function* identity = &f.as_function();
    for (const CompiledEntry& entry : compiled_functions()) {
        if (entry.identity == identity && !entry.function.expired()) {
            // Copies are returned, not references into the table: compiled_diff compiles the
            // derivative while it still holds them, and that prunes and extends this same table.
            return std::make_pair(entry.expr, entry.names);
        }
    }
    return std::nullopt;
}

std::size_t compiled_table_size() { return compiled_functions().size(); }

// ---------------------------------------------------------------- [Diff services]

namespace {

// The most symbolic differentiations one multiprecision diff performs.
constexpr std::uint64_t kMaxSymbolicOrder = 1000;

// Returning nothing means that this service does not handle f, which is different from a returned
// error. That happens when f is not a live compiled function of this thread or when the point has
// another number of coordinates than f has names.
std::optional<py::Result<py::Value>> compiled_diff(const py::Value& f,
                                                   std::span<const double> point,
                                                   std::span<const std::uint64_t> orders,
                                                   const py::Value& point_value) {
    auto source = compiled_source(f);
    if (!source || source->second.size() != point.size()) return std::nullopt;
    const auto& [expr, names] = *source;
    if (pympf::working_precision() <= 53) {
        auto d = diff_at_point(*expr, names, point, orders);
        if (!d.ok()) return py::Result<py::Value>(py::fail(std::move(d).error()));
        return py::Result<py::Value>(py::Value::from_float(d.value()));
    }
    // Above double precision: the exact derivative, compiled to follow the
    // working precision and called with the caller's own point values.
    std::uint64_t total = 0;
    for (std::uint64_t o : orders) {
        // Compared by subtraction so that huge orders cannot wrap the sum; total never exceeds the
        // limit, so the difference does not go below zero. Orders 600 and 500 stop at the second,
        // since 500 > 1000 - 600.
        if (o > kMaxSymbolicOrder - total) {
            return py::Result<py::Value>(
                py::fail(py::PyError::value("the derivative order is too high")));
        }
        total += o;
    }
    sym::ExprRef d = expr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // orders[i] belongs to names[i], so orders needs an entry for each name. For names x, y
        // and orders 2, 1 this differentiates twice in x, then once in y.
        for (std::uint64_t k = 0; k < orders[i]; ++k) d = sym::derivative(d, names[i]);
    }
    // Differentiation is given the same names, so the argument positions still match the point.
    // The temporary function also enters the table; its entry is dead once g is gone, and the next
    // compilation removes it.
    auto g = compile_function(d, names, true);
    if (!g.ok()) return py::Result<py::Value>(py::fail(std::move(g).error()));
    std::vector<py::Value> args;
    // A list or tuple holds one coordinate per argument, and another value is the single argument.
    // The doubles in point are not used here because they would limit the result to double
    // precision.
    if (point_value.is(py::Kind::List) || point_value.is(py::Kind::Tuple)) {
        const auto& items = point_value.is(py::Kind::List) ? point_value.as_list().items
                                                           : point_value.as_tuple().items;
        args.assign(items.begin(), items.end());
    } else {
        args.push_back(point_value);
    }
    return py::call(g.value(), args);
}

}  // namespace

void install_diff_services() {
    pymp::DiffServices services;
    services.compiled_diff = compiled_diff;
    services.ridders = [](const py::Value& f, double x) { return diff_ridders(f, x); };
    pymp::set_diff_services(std::move(services));
}

}  // namespace pysym
