// The capability engine: the request and answer records, `engine::solve` with
// its procedure path (through the model's dispatcher hook) and its formula path
// over the pack's relations, and the accessors through which figure code
// solves again. Every solve gives an Answer; failures are answers, not errors.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "base/json.h"
#include "capability/coerce_input.h"
#include "capability/engine_input.h"
#include "capability/expr.h"
#include "capability/pack.h"
#include "exact/sym_rational.h"

// The figure record lives here, below the figure kit, because the engine's
// figure hook returns it and the engine holds that hook.
namespace figures {
// One finished figure: a stable slug, the kind of drawing, the title shown
// above it, the complete SVG document and the caption shown under it, and
// whether it was drawn with fewer solutions than asked because the time limit
// ran out (its caption then ends with a sentence that says so).
struct Figure {
    std::string slug;
    std::string kind;
    std::string title;
    std::string svg;
    std::string caption;
    bool simplified = false;
};
}  // namespace figures

namespace engine {

// The request records InputValue and NamedInput are in capability/engine_input.h.

// --- Answers ----------------------------------------------------------------

struct AnswerValue {
    std::string name;
    json::Value value;
    std::string unit;
};

struct GivenValue {
    std::string name;
    std::string unit;
    double value = 0.0;
    std::string text;
};

// The outcome of a solve or a reading, written in JSON, logs and the window
// as its code ("SOLVED", "NEEDS_INPUT", ...; see outcome_text).
enum class Outcome : std::uint8_t {
    Solved,
    NeedsInput,
    MissingInput,
    InvalidInput,
    NoSolution,
    Ambiguous,
    OutOfScope,
    InternalError,
    UnrecognizedFormat,
};

// The outcome's code: "SOLVED", "NEEDS_INPUT", "MISSING_INPUT",
// "INVALID_INPUT", "NO_SOLUTION", "AMBIGUOUS", "OUT_OF_SCOPE",
// "INTERNAL_ERROR", "UNRECOGNIZED_FORMAT".
std::string_view outcome_text(Outcome outcome);

// The outcome whose code is exactly the text (case-sensitive); none for any
// other text, the empty text included.
std::optional<Outcome> outcome_of(std::string_view text);

// The outcome's code as a JSON text.
json::Value outcome_json(Outcome outcome);

struct Answer {
    Outcome outcome = Outcome::InternalError;
    std::string message;
    std::optional<double> value;
    std::optional<std::string> unit;
    std::optional<std::string> solved_for;
    std::vector<std::pair<std::string, double>> si;
    std::vector<AnswerValue> values;
    std::optional<std::string> target;
    std::string phrase;
    std::vector<std::string> assumptions;
    std::string name;
    std::string equation;
    std::vector<GivenValue> given;  // not written to JSON
};

// --- The engine and its hooks -------------------------------------------------

struct OutputEntry {
    std::string symbol;
    json::Value value;
};

// What the procedure dispatcher answers: outputs with the residual of the
// procedure's self-check, a refusal text for the user, or not handled.
struct NativeSolveResult {
    enum class Kind : std::uint8_t { Outputs, Message, NotHandled };
    Kind kind = Kind::NotHandled;
    std::vector<OutputEntry> outputs;
    double residual = 0.0;
    std::string message;
};

// The inputs handed to the procedure dispatcher: symbol to input after reading,
// numeric inputs in SI units. `typed_ratios` holds, for each plain number typed as
// the ratio of two decimals ("5/9"), that ratio exactly (coerce::typed_ratio): the
// number itself is the double nearest it, the ratio is what cases decided on the
// numbers as typed read.
struct InputTable : std::unordered_map<std::string, coerce::CoercedInput> {
    using std::unordered_map<std::string, coerce::CoercedInput>::unordered_map;
    std::unordered_map<std::string, sym::Rational> typed_ratios;
};
using NativeSolveFn = std::function<NativeSolveResult(std::string_view key, const InputTable&)>;

struct SolveContext;
// The model's figure hook: the model's own figures of a solved answer, made
// with figkit::build_model_figure; the answer figures call it once per request.
using FigureFn = std::function<std::vector<figures::Figure>(SolveContext& ctx)>;

// A number no Engine built before in this process has carried (from 1).
inline std::uint64_t next_engine_generation() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct Engine {
    pack::Pack pack;
    NativeSolveFn native_solve;  // empty until the model library sets it
    FigureFn native_figures;     // empty until the model library sets it
    // The model's reading table (what it declares for the question reader),
    // or null when the model declares none; set by the model library.
    json::Value reading;
    // Caches keyed by an engine's address also compare this number, so that an
    // engine built where a dropped one stood is never taken for it.
    std::uint64_t generation = next_engine_generation();
};

// The handle through which figure code solves the capability again.
struct SolveContext {
    const Engine* engine = nullptr;
    std::string_view key;
    const std::vector<NamedInput>* inputs = nullptr;
    const Answer* answer = nullptr;
    std::optional<std::string_view> target;
    std::uint64_t solves = 0;
    std::uint64_t limit = 400;
};

// --- Engine start ------------------------------------------------------------------

// Starts the engine: the owners of the value runtime's payloads (multiprecision
// floats and the complex norm, patterns and matches, expressions and
// polynomials) fill its table of payload operations, and the numeric diff gets
// its symbolic services. Every program calls it before its first value
// operation (velnor's main, the model's registration, the test and benchmark
// programs); only the first call does the work, and it is safe from any thread.
void start();

// --- Solve entry (answer record, input reading) ----------------------------------

// Solves a capability by key; never fails (the outcome carries failures).
Answer solve(const Engine& engine, std::string_view key, const std::vector<NamedInput>& inputs,
             std::optional<std::string_view> target);

// The answer carrying only an outcome code and a message.
Answer failure_answer(Outcome outcome, std::string_view message);

// An input as a number and a unit text (the default unit for a bare number),
// or none.
std::optional<std::pair<double, std::string>> read_number_with_unit(const InputValue& value,
                                                                    std::string_view default_unit);
// The INVALID_INPUT answer "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}')."
Answer unreadable_input_answer(const InputValue& value, const pack::KindSpec& kind,
                               std::string_view name);

// The answer as one JSON object, members in the fixed order.
json::Value answer_to_json(const Answer& a);
// Writes ,"assumptions":[...] (no comma when first) into a compact object text.
void serialize_assumptions(std::string& out, const std::vector<std::string>& texts);

Answer clone_answer(const Answer& a);
void drop_answer(Answer& a);
// A thread's last answer with its request text.
using KeptAnswer = std::optional<std::pair<Answer, std::string>>;
void drop_answer_with_key(KeptAnswer& kept);

// The first record (procedure or relation) whose key equals `key`, or null.
template <class Record>
const Record* find_procedure(const std::vector<Record>& records, std::string_view key) {
    for (const Record& r : records)
        if (r.key == key) return &r;
    return nullptr;
}

// A procedure's input or output whose symbol is `symbol`, or null.
const pack::InputSpec* input_named(const pack::Procedure& p, std::string_view symbol);
const pack::OutputSpec* output_of(const pack::Procedure& p, std::string_view symbol);

// --- Procedure path and answers ------------------------------------------------

Answer solve_procedure(const Engine& engine, std::string_view key,
                       const std::vector<NamedInput>& inputs);

using SiList = std::vector<std::pair<std::string, double>>;
using TextTable = std::unordered_map<std::string, std::string>;

Answer procedure_error_answer(const pack::Procedure& proc, const SiList& si, std::string_view text);
Answer internal_error_answer();
// "" for the kind "number" or an unknown kind, else the kind's unit.
std::string output_unit(const Engine& engine, std::string_view kind);
std::vector<AnswerValue> outputs_to_answer_values(std::vector<OutputEntry> entries,
                                                  const pack::Procedure& proc,
                                                  const Engine& engine);
Answer finish_procedure_answer(const pack::Procedure& proc, std::vector<AnswerValue> values,
                               SiList si, const std::vector<std::string>& order, double residual,
                               const expr::NamedValues& numbers, const TextTable& texts,
                               const Engine& engine);

// --- Solve-context accessors -----------------------------------------------------

using Override = std::pair<std::string, InputValue>;

std::optional<Answer> solve_with_overrides(SolveContext& ctx,
                                           const std::vector<Override>& overrides);
std::optional<Answer> solve_with_numbers(SolveContext& ctx,
                                         const std::vector<std::pair<std::string, double>>& pairs);
std::optional<Answer> solve_with_inputs(SolveContext& ctx, std::string_view key,
                                        const std::vector<Override>& pairs);
std::optional<coerce::CoercedInput> coerced_input(const SolveContext& ctx, std::string_view name);
std::optional<std::string> text_input(const SolveContext& ctx, std::string_view name);
std::optional<std::vector<double>> number_list_input(const SolveContext& ctx,
                                                     std::string_view name);
std::optional<std::vector<std::vector<double>>> matrix_input(const SolveContext& ctx);
std::optional<double> answer_number(const Answer& answer, std::string_view name);
std::optional<std::vector<double>> answer_number_list(const std::vector<AnswerValue>& values,
                                                      std::string_view name);
std::optional<std::string> answer_text(const std::vector<AnswerValue>& values,
                                       std::string_view name);
const json::Value* answer_value(const std::vector<AnswerValue>& values, std::string_view name);
bool has_finite_si_value(const SiList& si, std::string_view name);
// The number of the first si entry of that name when it is finite; none when
// there is no entry or its number is not finite.
std::optional<double> finite_si_value(const SiList& si, std::string_view name);
// The request's input of that name as numbers: what number_list_input gives,
// and for an input of the number type a one-item list of its value in the SI
// unit of its kind; none when the input is missing, does not read or is not
// finite.
std::optional<std::vector<double>> number_or_list_input(const SolveContext& ctx,
                                                        std::string_view name);
std::vector<NamedInput> clone_inputs(const std::vector<NamedInput>& inputs);
InputValue clone_input_value(const InputValue& value);

// --- Relation solver and formula path ----------------------------------------------

struct SolveFailure {
    enum class Kind : std::uint8_t {
        InputSign,
        ValueSign,
        NoRealValue,
        SeveralValues,
        OutOfRange,
        Cancellation,
        OutOfRangeWrongSign,
    };
    Kind kind = Kind::NoRealValue;
    std::string name;
    double value = 0.0;          // InputSign
    std::vector<double> values;  // ValueSign, SeveralValues
    double exponent = 0.0;       // OutOfRange, OutOfRangeWrongSign
    double sign = 1.0;           // OutOfRangeWrongSign
};

struct Solution {
    double x = 0.0;
    double error = 0.0;
};

vn::Result<Solution, SolveFailure> solve_relation(const pack::Relation& rel,
                                                  const std::string& target,
                                                  const expr::NamedValues& known);
// The relative residual and its relative rounding bound, or none.
std::optional<std::pair<double, double>> relative_residual(const pack::Relation& rel,
                                                           const expr::NamedValues& values);

Answer solve_formula(const Engine& engine, const pack::Relation& rel, std::string_view key,
                     const std::vector<NamedInput>& inputs, std::optional<std::string_view> target);
std::optional<std::string> resolve_quantity(const std::vector<pack::SymbolSpec>& symbols,
                                            const Engine& engine, std::string_view text);
const pack::SymbolSpec* find_symbol(const std::vector<pack::SymbolSpec>& symbols,
                                    std::string_view name);
std::string unit_of_kind(const Engine& engine, std::string_view kind);
std::vector<std::string> spaced_texts(const std::vector<std::string>& texts);
// "{name} ({desc or kind}, {unit})" for each name.
std::vector<std::string> needs_list(const std::vector<std::string>& names,
                                    const pack::Relation& rel, const Engine& engine);
// "{name}='... {unit}'" for every symbol other than `excluded`.
std::vector<std::string> example_arguments(const std::vector<pack::SymbolSpec>& symbols,
                                           std::string_view excluded, const Engine& engine);
// The names without the target (all of them without a target).
std::vector<std::string> others_than_target(const std::vector<std::string>& names,
                                            const std::optional<std::string>& target);
// (name, SI value) in given order.
SiList given_si_values(const std::vector<std::string>& given_order, const expr::NamedValues& known);
// The inputs as read, in given order, with the SI unit of each symbol's kind.
std::vector<GivenValue> given_values(const std::vector<std::string>& given_order,
                                     const pack::Relation& rel, const Engine& engine,
                                     const expr::NamedValues& known, const TextTable& given_texts);

// The sentence for a solver failure, or "" when it names no symbol.
std::string solve_failure_message(const std::vector<pack::SymbolSpec>& symbols,
                                  const Engine& engine, const SolveFailure& failure,
                                  const TextTable& given_texts);
std::string value_with_unit(double x, const std::optional<std::string>& unit);
std::vector<std::string> number_texts(const std::vector<double>& xs);

}  // namespace engine

// The request triple that keys the last solved answer of a thread (capability/lib.h
// holds the request reader itself).
namespace figures {
// The compact text [key, inputs, target] of a request object; "" on failure.
std::string request_triple_json(const json::Value& request);
}  // namespace figures
