// Compiled expressions: an expression in named variables made into a callable
// Function value of the runtime, the per-thread table that traces a live
// compiled function back to its expression, and the guarded float evaluator.
//
// A compiled call is the hot path of quadrature, root finding and the one-step
// methods: the expression is flattened once into a postfix program with its
// symbols resolved to argument positions, so a call neither looks names up nor
// allocates.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "exact/sym.h"
#include "exact/sym_eval.h"
#include "runtime/py.h"
#include "symbolic/pysym_jet.h"

namespace pysym {

// How a flattened program treats domain edges (sym::FloatMode): Plain is the
// fast evaluator (infinities are values, log(0) is -inf); Guarded refuses
// overflows of finite inputs and functions of infinite arguments. A program
// runs in these two modes only.
using sym::FloatMode;
// How a flattened program adds the terms of a sum: left to right in doubles, or
// exactly with one rounding (math.fsum over the terms, as eval_f64_accurate
// does with accurate set).
enum class SumRule : std::uint8_t { Sequential, Exact };

// An expression flattened into postfix operations over a value stack.
class FloatProgram {
  public:
    // Symbols are bound to the position of their first equal name in names; a
    // symbol not in names evaluates as without a value. Exact constants are
    // rounded to doubles here, once.
    static FloatProgram compile(const sym::Expr& e, std::span<const std::string> names,
                                SumRule sums = SumRule::Sequential);
    // The value with args[i] bound to names[i]; names beyond args have no value.
    vn::Result<double, EvalFailure> run(std::span<const double> args, FloatMode mode) const;
    // run for the hot loops: true with the value in out, or false with the
    // failure in fail.
    bool try_run(std::span<const double> args, FloatMode mode, double& out,
                 EvalFailure& fail) const;

    struct Op {
        std::uint8_t code;
        std::uint8_t func;
        std::int32_t n;  // argument index, child count or integer exponent
        double c;        // constant
    };

  private:
    std::vector<Op> ops_;
    std::size_t max_stack_ = 0;
};

// The guarded float evaluator; with accurate set, sums are added exactly
// (correctly rounded). Failures: ZeroDivision, Overflow, Undefined.
vn::Result<double, EvalFailure> eval_f64_accurate(const sym::Expr& e,
                                                  const sym::SymbolLookup& lookup, bool accurate);

// "ComplexInfinity" or "NaN" for the first undefined node, depth first.
std::optional<std::string_view> find_undefined_node(const sym::Expr& e);

// The closure behind a compiled expression (immutable).
struct CompiledFunction;

// A Function value evaluating e with its i-th argument bound to names[i].
// Value "unexpected variable {}" for a symbol not in names; Value "cannot
// evaluate {}" for zoo or nan in e. follow_precision: above 53 bits the call
// evaluates in multiprecision and returns an mpf.
py::Result<py::Value> compile_function(const sym::ExprRef& e, std::vector<std::string> names,
                                       bool follow_precision);

// The call operation of a compiled function. Errors: those of float() of an
// argument (Type "a number is required" on the multiprecision path); Value "the
// expression is not real there"; Value "the expression is not defined there
// ({})".
py::Result<py::Value> call_compiled(const CompiledFunction& f, py::Args args);

// The expression and names of a live compiled function made on this thread;
// nothing for any other value.
std::optional<std::pair<sym::ExprRef, std::vector<std::string>>> compiled_source(
    const py::Value& f);

// Number of entries in this thread's table (dead ones included until the next
// compilation prunes them).
std::size_t compiled_table_size();

// Hands the numeric library's diff the compiled-function derivative and
// Ridders' rule, replacing what it held. The engine's start calls it (through
// register_operations), before any thread runs a diff.
void install_diff_services();

}  // namespace pysym
