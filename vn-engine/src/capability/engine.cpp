// The solve entry, the answer record, the procedure path with its answer
// builders, and the solve-context accessors.
//
// [SECTION] Answers and their JSON form
// [SECTION] Reading inputs
// [SECTION] Dispatch
// [SECTION] Procedure answers
// [SECTION] Procedure path
// [SECTION] Solve-context accessors
// [SECTION] Request JSON routines
#include "capability/engine.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "base/num.h"
#include "base/utf8.h"
#include "capability/coerce.h"
#include "capability/units.h"
#include "modules/pyre.h"
#include "numeric/pymath.h"
#include "numeric/pympf.h"
#include "symbolic/pysym.h"

namespace engine {

// Solves one request against the engine's pack and records the outcome as an Answer. A key is
// looked up among the procedures first, then among the relations. A procedure's inputs are read
// into shared working tables and checked for missing names and broken conditions, then go to the
// native dispatcher or to the pack's expressions. Computed values from either way meet in one
// finishing step that withholds them when the residual is too large. The context accessors run
// further solves under a limit and read inputs and answers back as plain values. The runtime
// operations are registered here once, even with concurrent callers.
void start() {
    static std::once_flag once;
    std::call_once(once, [] {
        pympf::register_operations();
        pymath::register_operations();
        pyre::register_operations();
        pysym::register_operations();
    });
}

namespace {

// Marks a number that does not exist, such as the value of a failed evaluation. Ordered
// comparisons with it are false, so checks written as "must be at most" or "must be above" fail on
// it without a separate test.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kInternalError =
    "Internal error: this is a defect in the engine, not a property of your question. Please "
    "report it with the question.";

std::string underscores_to_spaces(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

// A JSON number's text read as a finite double.
std::optional<double> finite_json_number(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    // A text that does not read and one that reads as infinite both end as none, so callers can
    // use the result without testing it again.
    auto d = units::read_decimal(v.number_text());
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

json::Value number_or_null(double d) {
    // JSON has no notation for NaN or infinity, so such a number is written as null.
    return std::isfinite(d) ? json::Value::number(d) : json::Value::null();
}

// How a raw value is shown in messages; a request number beyond the double
// range is shown as it was written.
std::string shown_value(const InputValue& v) {
    if (auto j = std::get_if<json::Value>(&v.v); j != nullptr && j->is_number()) {
        auto d = j->to_f64();
        if (!d || !std::isfinite(*d)) return coerce::shortened(j->number_text());
    }
    return coerce::shortened(coerce::input_repr(v));
}

}  // namespace

// [SECTION] Answers and their JSON form ----------------------------------------------

namespace {

// Indexed by the numeric value of Outcome, so the texts must stand in the order of the
// enumerators.
constexpr std::string_view kOutcomeTexts[] = {
    "SOLVED",    "NEEDS_INPUT",  "MISSING_INPUT",  "INVALID_INPUT",       "NO_SOLUTION",
    "AMBIGUOUS", "OUT_OF_SCOPE", "INTERNAL_ERROR", "UNRECOGNIZED_FORMAT",
};
// Compares only the count with the last enumerator. A new outcome without a text stops the build,
// but two swapped texts do not, and a new last enumerator has to be named here.
static_assert(std::size(kOutcomeTexts) ==
              static_cast<std::size_t>(Outcome::UnrecognizedFormat) + 1);

}  // namespace

std::string_view outcome_text(Outcome outcome) {
    return kOutcomeTexts[static_cast<std::size_t>(outcome)];
}

std::optional<Outcome> outcome_of(std::string_view text) {
    // The match is exact, including case: "SOLVED" is found and "solved" gives none.
    for (std::size_t i = 0; i < std::size(kOutcomeTexts); ++i)
        if (kOutcomeTexts[i] == text) return static_cast<Outcome>(i);
    return std::nullopt;
}

json::Value outcome_json(Outcome outcome) {
    return json::Value::string(std::string(outcome_text(outcome)));
}

Answer failure_answer(Outcome outcome, std::string_view message) {
    Answer a;
    a.outcome = outcome;
    a.message = message;
    return a;
}

// The outcome, message, value and unit members are written for every answer, with null for an
// absent value or unit. The later members appear only when they hold something, so a reader must
// accept their absence. The given list is not written.
json::Value answer_to_json(const Answer& a) {
    json::Value o = json::Value::object();
    o.append("outcome", outcome_json(a.outcome));
    o.append("message", json::Value::string(a.message));
    o.append("value", a.value ? number_or_null(*a.value) : json::Value::null());
    o.append("unit", a.unit ? json::Value::string(*a.unit) : json::Value::null());
    if (a.solved_for) o.append("solved_for", json::Value::string(*a.solved_for));
    if (!a.si.empty()) {
        json::Value si = json::Value::array();
        // Pairs in an array, [name, number], keep the order of the list, which is the order in
        // which the inputs were supplied.
        for (const auto& [name, x] : a.si)
            si.push_back(json::Value::array({json::Value::string(name), number_or_null(x)}));
        o.append("si", std::move(si));
    }
    if (!a.values.empty()) {
        json::Value vs = json::Value::array();
        // Each entry is a triple [name, value, unit]. The value is JSON already and may be a list
        // or a text, so it is copied as it is.
        for (const AnswerValue& v : a.values)
            vs.push_back(json::Value::array(
                {json::Value::string(v.name), v.value, json::Value::string(v.unit)}));
        o.append("values", std::move(vs));
    }
    if (a.target) o.append("target", json::Value::string(*a.target));
    if (!a.phrase.empty()) o.append("phrase", json::Value::string(a.phrase));
    if (!a.assumptions.empty()) {
        json::Value as = json::Value::array();
        for (const std::string& t : a.assumptions) as.push_back(json::Value::string(t));
        o.append("assumptions", std::move(as));
    }
    if (!a.name.empty()) o.append("name", json::Value::string(a.name));
    if (!a.equation.empty()) o.append("equation", json::Value::string(a.equation));
    return o;
}

// Appends one member to an object text that is still being built; the caller writes the closing
// brace. An empty list is still written, as [], whereas answer_to_json leaves the member out.
void serialize_assumptions(std::string& out, const std::vector<std::string>& texts) {
    // A comma is due only after an earlier member: "{" gets none, while {"a":1 becomes
    // {"a":1,"assumptions":[ and so on.
    if (!out.empty() && out.back() != '{') out += ',';
    out += "\"assumptions\":[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ',';
        out += json::quote(texts[i]);
    }
    out += ']';
}

Answer clone_answer(const Answer& a) { return a; }

void drop_answer(Answer& a) { a = Answer{}; }

void drop_answer_with_key(KeptAnswer& kept) { kept.reset(); }

// [SECTION] Reading inputs -------------------------------------------------------

std::optional<std::pair<double, std::string>> read_number_with_unit(const InputValue& value,
                                                                    std::string_view default_unit) {
    // Splits a value into a number and a unit text without checking that the unit exists; callers
    // pass the text to units::parse_unit. Values that are numbers already carry no unit and take
    // the default one.
    switch (value.kind()) {
    case InputValue::Kind::Int:
        // An integer beyond 2^53 in magnitude may be rounded to a neighbouring double here.
        return std::make_pair(static_cast<double>(std::get<std::int64_t>(value.v)),
                              std::string(default_unit));
    case InputValue::Kind::Float:
        return std::make_pair(std::get<double>(value.v), std::string(default_unit));
    case InputValue::Kind::Json:
        // No JSON value is read as a quantity, not even a boolean, which plain_number does accept
        // as 1 or 0.
        return std::nullopt;
    case InputValue::Kind::Str:
        break;
    }
    // The end of the number is found by hand so that the rest of the text can serve as the unit:
    // "3.5 kg" gives 3.5 and "kg".
    const std::string& s = std::get<std::string>(value.v);
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t k = i;
        // decode moves k past one code point. Copying k to i only after white space leaves i on
        // the first byte that is not blank.
        if (!utf8::is_white_space(utf8::decode(s, k))) break;
        i = k;
    }
    if (i == s.size()) return std::nullopt;
    std::size_t start = i;
    // The number must follow its sign directly: "-3 m" is read, "- 3 m" is refused below because a
    // blank is neither a digit nor a point.
    if (s[i] == '+' || s[i] == '-') ++i;
    if (i == s.size()) return std::nullopt;
    // The bounds test comes first, so this may be asked about a position past the end of the text.
    auto digit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    if (digit(i)) {
        while (digit(i)) ++i;
        // Digits after the point are optional when some stand before it, so "3." is a number. A
        // point with no digit on either side is refused.
        if (i < s.size() && s[i] == '.') {
            ++i;
            while (digit(i)) ++i;
        }
    } else if (s[i] == '.' && digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
    } else {
        return std::nullopt;
    }
    // An "e" belongs to the number only when digits follow it, with or without a sign. "2e3m" is
    // 2000 with unit "m", while in "3eV" the scan stops before the "e" and the unit is "eV".
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (digit(k)) {
            while (digit(k)) ++k;
            i = k;
        }
    }
    auto x = units::read_decimal(std::string_view(s).substr(start, i - start));
    if (!x) return std::nullopt;
    // A text that ends after its number takes the default unit: "5" with default "m" is read as "5
    // m" would be.
    std::string_view unit = utf8::trim_white_space(std::string_view(s).substr(i));
    return std::make_pair(*x, unit.empty() ? std::string(default_unit) : std::string(unit));
}

Answer unreadable_input_answer(const InputValue& value, const pack::KindSpec& kind,
                               std::string_view name) {
    return failure_answer(Outcome::InvalidInput,
                          "cannot read " + std::string(name) + "=" + shown_value(value) +
                              ": give a number and a unit of " + underscores_to_spaces(kind.name) +
                              " (e.g. '3 " + kind.unit + "').");
}

// [SECTION] Dispatch -------------------------------------------------------------

Answer solve(const Engine& engine, std::string_view key, const std::vector<NamedInput>& inputs,
             std::optional<std::string_view> target) {
    // The one boundary where an exhausted memory becomes an answer.
    try {
        // A key found in both tables is solved as a procedure. The target goes to solve_formula
        // only; a procedure's target is its declared primary output.
        if (find_procedure(engine.pack.procedures, key) != nullptr)
            return solve_procedure(engine, key, inputs);
        if (const pack::Relation* rel = find_procedure(engine.pack.relations, key))
            return solve_formula(engine, *rel, key, inputs, target);
        return failure_answer(Outcome::InvalidInput,
                              "unknown capability '" + std::string(key) + "'");
    } catch (const std::bad_alloc&) {
        // Only bad_alloc is caught, and any other exception passes on to the caller. Unwinding has
        // destroyed the failed solve's local tables before this message is allocated.
        return internal_error_answer();
    }
}

// [SECTION] Procedure answers ------------------------------------------------------

Answer procedure_error_answer(const pack::Procedure& proc, const SiList& si,
                              std::string_view text) {
    // The name goes in front and the full stop behind, so callers pass the text without either.
    Answer a = failure_answer(Outcome::InvalidInput, proc.name + ": " + std::string(text) + ".");
    // The inputs are kept with the refusal, so the answer still shows which SI values led to it.
    a.si = si;
    a.solved_for = proc.primary;
    return a;
}

Answer internal_error_answer() { return failure_answer(Outcome::InternalError, kInternalError); }

// Gives an empty text both for a plain number and for a kind the pack does not define, so callers
// can append or store the result without a test.
std::string output_unit(const Engine& engine, std::string_view kind) {
    if (kind == "number") return std::string();
    auto it = engine.pack.kinds.find(std::string(kind));
    return it == engine.pack.kinds.end() ? std::string() : it->second.unit;
}

// The pointer leads into the procedure's own list and stays valid only as long as the pack is left
// unchanged. Null means the name is not declared.
const pack::InputSpec* input_named(const pack::Procedure& p, std::string_view symbol) {
    for (const pack::InputSpec& in : p.inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

const pack::OutputSpec* output_of(const pack::Procedure& p, std::string_view symbol) {
    for (const pack::OutputSpec& out : p.outputs)
        if (out.symbol == symbol) return &out;
    return nullptr;
}

std::vector<AnswerValue> outputs_to_answer_values(std::vector<OutputEntry> entries,
                                                  const pack::Procedure& proc,
                                                  const Engine& engine) {
    std::vector<AnswerValue> out;
    out.reserve(entries.size());
    for (OutputEntry& e : entries) {
        // The declaration must be found before the symbol is moved out of the entry two lines
        // below. An output that is not declared keeps its value and gets an empty unit.
        const pack::OutputSpec* spec = output_of(proc, e.symbol);
        std::string unit = spec != nullptr ? output_unit(engine, spec->kind) : std::string();
        out.push_back(AnswerValue{std::move(e.symbol), std::move(e.value), std::move(unit)});
    }
    return out;
}

// The last step for native and expression procedures alike. The residual alone decides between
// showing the values and withholding them. The descriptive fields, the SI inputs and the given
// list are filled in both cases.
Answer finish_procedure_answer(const pack::Procedure& proc, std::vector<AnswerValue> values,
                               SiList si, const std::vector<std::string>& order, double residual,
                               const expr::NamedValues& numbers, const TextTable& texts,
                               const Engine& engine) {
    const pack::OutputSpec* primary = output_of(proc, proc.primary);
    std::string primary_kind = primary != nullptr ? primary->kind : std::string();
    std::optional<double> main;
    // The main value must be read before the values are moved into the answer. A primary output
    // that is a list or a text leaves it empty, and the answer still counts as solved, with its
    // result in the values.
    for (const AnswerValue& v : values) {
        if (v.name == proc.primary) {
            main = finite_json_number(v.value);
            break;
        }
    }
    bool solved = residual <= 1e-9;  // NaN fails
    Answer a;
    if (solved) {
        a.outcome = Outcome::Solved;
        a.value = main;
        a.values = std::move(values);
    } else {
        // Neither the value nor the values are set here, so a reader of the answer cannot pick up
        // the number that failed the check.
        a.outcome = Outcome::InternalError;
        a.message = "I computed a value but it did not pass the checks, so I am not showing it.";
    }
    a.unit = output_unit(engine, primary_kind);
    a.solved_for = proc.primary;
    a.target = proc.primary;
    a.si = std::move(si);
    // The phrase describes the main result, so it comes from the primary output
    // (the first declared output when the primary is not declared).
    if (primary != nullptr) {
        a.phrase = primary->meaning;
    } else if (!proc.outputs.empty()) {
        a.phrase = proc.outputs.front().meaning;
    }
    a.name = proc.name;
    a.equation = proc.method;
    a.assumptions = proc.assumptions;
    // The given list holds the numeric inputs first, in the order supplied, then the texts in the
    // order declared. A text entry carries NaN as its number, and a numeric entry carries an empty
    // text.
    for (const std::string& sym : order) {
        const pack::InputSpec* in = input_named(proc, sym);
        auto it = numbers.find(sym);
        a.given.push_back(GivenValue{sym,
                                     in != nullptr ? output_unit(engine, in->kind) : std::string(),
                                     it != numbers.end() ? it->second : kNaN, std::string()});
    }
    for (const pack::InputSpec& in : proc.inputs) {
        auto it = texts.find(in.symbol);
        if (it != texts.end())
            a.given.push_back(GivenValue{in.symbol, std::string(), kNaN, it->second});
    }
    return a;
}

// [SECTION] Procedure path ---------------------------------------------------------

namespace {

// The letter "e" is let through because it may begin an exponent. ASCII is decided by range, and
// only the other characters, such as Greek letters, need the Unicode property lookup.
bool is_letter_other_than_e(char32_t c) {
    if (c == 'e' || c == 'E') return false;
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// A plain number from a text: "1 / 4", "2 000", "3e2". Blanks may group
// thousands ("2 000") but never join two numbers ("1 2" is refused).
std::optional<double> plain_number_text(std::string_view s) {
    auto side = [](std::string_view t) -> std::optional<double> {
        // Blanks are checked before the decimal is read: "2 000" becomes "2000" and gives 2000,
        // while "1 2" has no valid grouping and ends here.
        auto g = coerce::ungroup_digits(t, ' ');
        if (!g) return std::nullopt;
        return units::read_decimal(*g);
    };
    if (auto slash = s.find('/'); slash != std::string_view::npos) {
        // The double nearest the ratio typed: "0.3/0.1" is 3, not 2.9999999999999996,
        // and "1e999999999/1e999999999" is 1, though each side overflows a double.
        if (auto ratio = coerce::typed_ratio(s)) return sym::rational_to_f64(*ratio);
        // Reached when typed_ratio gives none. Both sides are then read as doubles, and a zero
        // denominator is refused, so "1/0" is not a number rather than an infinity.
        auto n = side(s.substr(0, slash));
        auto d = side(s.substr(slash + 1));
        if (!n || !d || *d == 0.0) return std::nullopt;
        return *n / *d;
    }
    // One letter other than "e" refuses the whole text, so "3 m" does not pass as 3, and words
    // such as "inf" and "nan" never reach read_decimal. The loop has no step of its own because
    // decode advances i.
    for (std::size_t i = 0; i < s.size();)
        if (is_letter_other_than_e(utf8::decode(s, i))) return std::nullopt;
    return side(s);
}

std::optional<double> plain_number(const InputValue& v) {
    switch (v.kind()) {
    case InputValue::Kind::Int:
        return static_cast<double>(std::get<std::int64_t>(v.v));
    case InputValue::Kind::Float:
        return std::get<double>(v.v);
    case InputValue::Kind::Json: {
        const json::Value& j = std::get<json::Value>(v.v);
        // A JSON boolean counts as 1 or 0 where a plain number is wanted. Null, lists, objects and
        // numbers still held as JSON are refused.
        if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
        return std::nullopt;
    }
    case InputValue::Kind::Str:
        return plain_number_text(std::get<std::string>(v.v));
    }
    return std::nullopt;
}

std::string declared_list(const pack::Procedure& proc) {
    std::string out;
    for (std::size_t i = 0; i < proc.inputs.size(); ++i) {
        if (i) out += ", ";
        out += proc.inputs[i].symbol + " (" + proc.inputs[i].meaning + ")";
    }
    return out;
}

// A complex value counts as real when its imaginary part is negligible.
double as_real(const vn::Result<expr::Complex, std::string>& r) {
    if (!r.ok()) return kNaN;
    const expr::Complex& z = r.value();
    // The allowance grows with the real part but never falls below 1e-12. A real part of 1e6
    // tolerates an imaginary part up to 1e-6, and a real part of 0.001 still tolerates 1e-12.
    // Rounding inside complex arithmetic thus does not turn a real result into NaN.
    if (std::fabs(z.im) <= 1e-12 * std::max(1.0, std::fabs(z.re))) return z.re;
    return kNaN;
}

// Here v is the left side of the condition minus the right side, so each operator compares it with
// zero. NaN fails each of them, which makes a condition that cannot be evaluated count as not
// holding. An unknown operator fails too.
bool condition_holds(std::string_view op, double v) {
    if (op == ">") return v > 0;
    if (op == "<") return v < 0;
    if (op == ">=") return v >= 0;
    if (op == "<=") return v <= 0;
    // The difference has to exceed rounding error: 0.1 + 0.2 against 0.3 leaves about 5.6e-17 and
    // counts as equal.
    if (op == "!=") return std::fabs(v) > 1e-12;
    return false;
}

// The working tables of one procedure solve: the SI values of the numeric
// inputs, the texts of the text and choice inputs, every input as read (the
// table the dispatcher receives), and the order in which the numeric inputs
// were first supplied.
struct ProcedureInputs {
    // Each name here and in texts also has an entry in table, while booleans, integers, vectors,
    // matrices and edges are in table alone. Conditions and pack expressions see only these
    // numbers.
    expr::NamedValues numbers;
    TextTable texts;
    InputTable table;
    // Lists each name of numbers once, even when the request supplies it several times.
    std::vector<std::string> order;
};

// A numeric input in SI: read with its unit when its kind has one, else as a
// plain number; the refusal when it cannot be read or its unit has another
// dimension than the kind.
vn::Result<double, Answer> numeric_input(const Engine& engine, const pack::InputSpec& spec,
                                         const NamedInput& ni) {
    auto kind_it = engine.pack.kinds.find(spec.kind);
    // A kind the pack does not define is treated like "number", so its value must come without a
    // unit.
    if (spec.kind == "number" || kind_it == engine.pack.kinds.end()) {
        auto x = plain_number(ni.value);
        if (!x)
            return vn::Err{
                failure_answer(Outcome::InvalidInput,
                               ni.name + "=" + shown_value(ni.value) + " is not a number.")};
        return *x;
    }
    const pack::KindSpec& kind = kind_it->second;
    auto read = read_number_with_unit(ni.value, kind.unit);
    if (!read) return vn::Err{unreadable_input_answer(ni.value, kind, ni.name)};
    auto unit = units::parse_unit(read->second);
    if (!unit.ok()) return vn::Err{unreadable_input_answer(ni.value, kind, ni.name)};
    // A unit that parses but measures something else gets its own message, which shows the unit
    // typed: "3 s" for a length is told to use a unit like the kind's own.
    if (!(unit.value().dim == kind.dim))
        return vn::Err{failure_answer(Outcome::InvalidInput,
                                      ni.name + " is a " + underscores_to_spaces(kind.name) +
                                          ": its unit must be like " + kind.unit + ", not '" +
                                          read->second + "'.")};
    // The offset is in SI and is added after scaling. With factor 1 and offset 273.15, a
    // temperature of 20 becomes 293.15, whereas a temperature difference of 20 must stay 20, so
    // the offset is dropped for kinds marked as a difference.
    return read->first * unit.value().factor + (kind.difference ? 0.0 : unit.value().offset);
}

// An input of any other declared type, coerced by that type; the refusal when
// the type needs native code the procedure lacks or the value does not coerce.
vn::Result<coerce::CoercedInput, Answer> coerced_declared_input(const pack::Procedure& proc,
                                                                const pack::InputSpec& spec,
                                                                const NamedInput& ni) {
    // Without native code the outputs come from expressions over the numeric inputs, which cannot
    // use a vector, a matrix or the like. A choice is let through and is recorded among the texts.
    if (spec.input_type() != pack::InputType::Choice && !proc.native)
        return vn::Err{failure_answer(
            Outcome::InvalidInput,
            ni.name + ": a " + spec.type + " input is not supported by this build.")};
    auto c = coerce::coerce_input(spec, ni.value);
    if (c.ok()) return std::move(c).value();
    const coerce::Failure& f = c.error();
    // The coercion's own message says more and is preferred. Without one the value had the wrong
    // shape altogether, and the general message names the declared type.
    if (f) return vn::Err{failure_answer(Outcome::InvalidInput, *f + ".")};
    return vn::Err{failure_answer(
        Outcome::InvalidInput,
        ni.name + ": expected a " + spec.type + ", got " + shown_value(ni.value) + ".")};
}

// Checks one supplied input against its declaration and stores it as read;
// the refusal of an undeclared name or a value that does not read.
std::optional<Answer> read_procedure_input(const Engine& engine, const pack::Procedure& proc,
                                           std::string_view key, const NamedInput& ni,
                                           ProcedureInputs& in) {
    const pack::InputSpec* spec = input_named(proc, ni.name);
    if (spec == nullptr)
        return failure_answer(Outcome::InvalidInput,
                              "'" + ni.name + "' is not an input of " + std::string(key) +
                                  ". It takes: " + declared_list(proc) + ".");
    // A declaration without a type is a number.
    if (spec->type.empty() || spec->input_type() == pack::InputType::Number) {
        auto si = numeric_input(engine, *spec, ni);
        if (!si.ok()) return std::move(si).error();
        // A later value replaces an earlier one; a plain number typed as a
        // ratio keeps its exact value for the cases decided on it.
        in.table.typed_ratios.erase(spec->symbol);
        // The same test by which numeric_input chooses the plain reading. A value read with a unit
        // gets no ratio.
        if (spec->kind == "number" || !engine.pack.kinds.contains(spec->kind))
            if (auto ratio = coerce::typed_ratio(ni.value))
                in.table.typed_ratios[spec->symbol] = std::move(*ratio);
        // A repeated input keeps its first place: x, y, x gives the order x, y with the later
        // value of x.
        if (std::find(in.order.begin(), in.order.end(), spec->symbol) == in.order.end())
            in.order.push_back(spec->symbol);
        in.numbers[spec->symbol] = si.value();
        in.table[spec->symbol] = coerce::CoercedInput{si.value()};
        return std::nullopt;
    }
    auto c = coerced_declared_input(proc, *spec, ni);
    if (!c.ok()) return std::move(c).error();
    // The test is on the coerced value, not on the declared type, so free texts and choices both
    // land here.
    if (auto t = std::get_if<std::string>(&c.value())) in.texts[spec->symbol] = *t;
    in.table[spec->symbol] = std::move(c).value();
    return std::nullopt;
}

// The NEEDS_INPUT answer naming every required input not supplied, in
// declaration order; none when nothing is missing.
std::optional<Answer> missing_inputs_answer(const pack::Procedure& proc, std::string_view key,
                                            const InputTable& table) {
    std::string names, meanings;
    bool missing = false;
    for (const pack::InputSpec& in : proc.inputs) {
        // The table is asked because it holds inputs of all types; looking in numbers would report
        // a supplied vector as missing.
        if (!in.required || table.find(in.symbol) != table.end()) continue;
        if (missing) {
            names += ", ";
            meanings += "; ";
        }
        missing = true;
        names += in.symbol;
        meanings += in.meaning;
    }
    if (!missing) return std::nullopt;
    // All gaps are named in one answer, as "key needs a, b (meaning of a; meaning of b)", so a
    // user need not discover them one at a time.
    return failure_answer(Outcome::NeedsInput, std::string(key) + " needs " + names + " (" +
                                                   meanings +
                                                   "). Example: " + proc.structured_example + ".");
}

// The refusal text of the first integer input that is not a whole number, or
// of the first condition that does not hold; none when all pass.
std::optional<std::string> rule_refusal(const pack::Procedure& proc,
                                        const expr::NamedValues& numbers) {
    for (const pack::InputSpec& in : proc.inputs) {
        // This concerns the kind of a numeric input. An input whose declared type is integer is
        // not in numbers, so the lookup below passes over it.
        if (in.kind != "integer") continue;
        auto it = numbers.find(in.symbol);
        if (it == numbers.end()) continue;
        double x = it->second;
        // Written as a negated equality so that NaN, which equals nothing, is refused. 2.5 differs
        // from its truncation 2 and is refused, -3 passes, and so does an infinity.
        if (!(x == std::trunc(x)) && !std::isinf(x)) return in.symbol + " must be a whole number";
    }
    for (const pack::ConditionSpec& cond : proc.conditions) {
        // A failed evaluation or a result that is not real becomes NaN here, and condition_holds
        // turns that into a refusal. The inputs are in SI, so the numbers in a condition are
        // compared in SI as well.
        double v = as_real(expr::evaluate(cond.diff, numbers));
        if (!condition_holds(cond.op, v))
            return "the condition " + cond.text + " does not hold for these inputs";
    }
    return std::nullopt;
}

// The answer of the model's dispatcher for a native procedure.
Answer native_answer(const Engine& engine, const pack::Procedure& proc, std::string_view key,
                     const ProcedureInputs& in, SiList si) {
    // A procedure marked native cannot fall back on expressions, so an engine without a dispatcher
    // has no way to answer it.
    if (!engine.native_solve) return internal_error_answer();
    NativeSolveResult r = engine.native_solve(key, in.table);
    switch (r.kind) {
    // The dispatcher's message is about the inputs and is shown to the user as an invalid input.
    // NotHandled means that the dispatcher does not know the key, which is a fault of the engine
    // and not of the request.
    case NativeSolveResult::Kind::Message:
        return procedure_error_answer(proc, si, r.message);
    case NativeSolveResult::Kind::NotHandled:
        return internal_error_answer();
    case NativeSolveResult::Kind::Outputs: {
        std::vector<AnswerValue> values =
            outputs_to_answer_values(std::move(r.outputs), proc, engine);
        // The residual reported by the dispatcher has to pass the same limit as that of an
        // expression procedure.
        return finish_procedure_answer(proc, std::move(values), std::move(si), in.order, r.residual,
                                       in.numbers, in.texts, engine);
    }
    }
    return internal_error_answer();
}

// The largest relative residual |lhs - rhs| / max(|lhs| + |rhs|, 1) of the
// procedure's equations over the values (infinity when a side fails to
// evaluate; 0 without equations).
double equations_residual(const pack::Procedure& proc, const expr::NamedValues& values) {
    double residual = 0.0;
    for (const pack::EquationSpec& eq : proc.equations) {
        auto l = expr::evaluate(eq.lhs, values);
        auto r = expr::evaluate(eq.rhs, values);
        if (!l.ok() || !r.ok()) {
            // Infinity survives each later maximum, so one equation that cannot be evaluated is
            // enough to fail the whole check.
            residual = std::numeric_limits<double>::infinity();
            continue;
        }
        const expr::Complex a = l.value(), b = r.value();
        double num = std::hypot(a.re - b.re, a.im - b.im);
        // The floor of 1 makes the measure absolute for small sides and relative for large ones.
        // Sides of 1000 and 1001 give 1/2001, about 5e-4, while 1e-12 against 3e-12 gives 2e-12
        // and passes.
        double den = std::max(std::hypot(a.re, a.im) + std::hypot(b.re, b.im), 1.0);
        double rr = num / den;
        if (!std::isnan(rr)) residual = std::max(residual, rr);
    }
    return residual;
}

// The answer of a procedure without native code: its outputs from the pack's
// expressions, checked against its equations.
Answer pack_expression_answer(const Engine& engine, const pack::Procedure& proc,
                              const ProcedureInputs& in, SiList si) {
    std::vector<AnswerValue> values;
    // Only the equations see inputs and outputs together. Each output is evaluated from the inputs
    // alone, so an output's expression cannot use another output and their order does not affect
    // the values.
    expr::NamedValues with_outputs = in.numbers;
    for (const pack::OutputSpec& out : proc.outputs) {
        if (!out.expr) return internal_error_answer();
        auto r = expr::evaluate(*out.expr, in.numbers);
        // The inputs have passed their conditions by now, so an expression that still fails or
        // overflows is reported as an internal error rather than blamed on the user.
        if (!r.ok() || !std::isfinite(r.value().re) || !std::isfinite(r.value().im))
            return internal_error_answer();
        double re = r.value().re, im = r.value().im;
        // The same allowance as in as_real, but a larger imaginary part is reported with the name
        // of the output: a result of 0 + 1i "has no real value".
        if (std::fabs(im) > 1e-12 * std::max(1.0, std::fabs(re)))
            return procedure_error_answer(proc, si,
                                          out.symbol + " has no real value for these inputs");
        // Zero or a subnormal may be a tiny result that has lost its digits to underflow. The
        // logarithm of the magnitude tells: -320.4 is below -307 and is reported as about 1e-321.
        // Without a finite logarithm the value is kept as it is.
        if (re == 0.0 || std::fpclassify(re) == FP_SUBNORMAL) {
            auto m = expr::log10_magnitude(*out.expr, in.numbers);
            if (m && std::isfinite(*m) && *m < -307) {
                long long p = static_cast<long long>(std::floor(*m));
                return procedure_error_answer(
                    proc, si,
                    "with these inputs, " + out.symbol + " comes out at about 1e" +
                        std::to_string(p) +
                        ", smaller than the smallest number this program can represent (about "
                        "1e-308): it is effectively zero");
            }
        }
        // Negative zero equals 0.0, so this writes it as plain 0.
        json::Value jv = json::Value::number(re == 0.0 ? 0.0 : re);
        // The number is read back from its JSON text, so the equations check the value that is
        // shown and not the double it came from.
        with_outputs[out.symbol] = finite_json_number(jv).value_or(kNaN);
        values.push_back(AnswerValue{out.symbol, std::move(jv), output_unit(engine, out.kind)});
    }
    double residual = equations_residual(proc, with_outputs);
    return finish_procedure_answer(proc, std::move(values), std::move(si), in.order, residual,
                                   in.numbers, in.texts, engine);
}

}  // namespace

// The steps run from reading to missing inputs, then rules, then computing, and the first refusal
// ends the solve. Later steps depend on this order: rules and expressions expect the required
// inputs to be present.
Answer solve_procedure(const Engine& engine, std::string_view key,
                       const std::vector<NamedInput>& inputs) {
    const pack::Procedure* found = find_procedure(engine.pack.procedures, key);
    if (found == nullptr)
        return failure_answer(Outcome::InvalidInput,
                              "unknown capability '" + std::string(key) + "'");
    const pack::Procedure& proc = *found;
    ProcedureInputs in;
    for (const NamedInput& ni : inputs)
        if (auto refusal = read_procedure_input(engine, proc, key, ni, in))
            return std::move(*refusal);
    if (auto refusal = missing_inputs_answer(proc, key, in.table)) return std::move(*refusal);
    SiList si;
    si.reserve(in.order.size());
    // Built after all inputs are read, so a repeated input shows its last value. The lookup cannot
    // throw, since each name in order was stored in numbers as well.
    for (const std::string& sym : in.order) si.emplace_back(sym, in.numbers.at(sym));
    // Conditions are tested before any output is computed, so a user reads which condition failed
    // instead of an error from evaluating outside it.
    if (auto text = rule_refusal(proc, in.numbers)) return procedure_error_answer(proc, si, *text);
    if (proc.native) return native_answer(engine, proc, key, in, std::move(si));
    return pack_expression_answer(engine, proc, in, std::move(si));
}

// [SECTION] Solve-context accessors --------------------------------------------------

namespace {
std::optional<Answer> counted_solve(SolveContext& ctx, std::string_view key,
                                    const std::vector<NamedInput>& inputs,
                                    std::optional<std::string_view> target) {
    if (ctx.solves >= ctx.limit || ctx.engine == nullptr) return std::nullopt;
    // Counted before the solve, so an attempt that fails also uses up one of the allowed solves.
    ++ctx.solves;
    Answer a = solve(*ctx.engine, key, inputs, target);
    // Callers get a solved answer or nothing; the message of a refusal is dropped here.
    if (a.outcome != Outcome::Solved) return std::nullopt;
    return a;
}
}  // namespace

std::optional<Answer> solve_with_overrides(SolveContext& ctx,
                                           const std::vector<Override>& overrides) {
    // counted_solve tests the limit again. Testing it here first avoids copying the inputs for a
    // solve that will not run.
    if (ctx.solves >= ctx.limit) return std::nullopt;
    // The overrides are applied to a copy, so the context keeps the inputs of the original request
    // for the next variation.
    std::vector<NamedInput> inputs =
        ctx.inputs != nullptr ? clone_inputs(*ctx.inputs) : std::vector<NamedInput>{};
    for (const Override& o : overrides) {
        bool replaced = false;
        for (NamedInput& ni : inputs) {
            if (ni.name == o.first) {
                ni.value = clone_input_value(o.second);
                replaced = true;
                break;
            }
        }
        // An override may also supply an input that the request left out.
        if (!replaced) inputs.push_back(NamedInput{o.first, clone_input_value(o.second)});
    }
    return counted_solve(ctx, ctx.key, inputs, ctx.target);
}

std::optional<Answer> solve_with_numbers(SolveContext& ctx,
                                         const std::vector<std::pair<std::string, double>>& pairs) {
    std::vector<Override> overrides;
    for (const auto& [name, x] : pairs) {
        // A NaN or infinity ends the call before anything is solved, so it does not count against
        // the limit.
        if (!std::isfinite(x)) return std::nullopt;
        // A bare number carries no unit, so for a kind with a unit it is read in the kind's own
        // unit, not in the unit the user typed.
        overrides.emplace_back(name, InputValue::real(x));
    }
    return solve_with_overrides(ctx, overrides);
}

std::optional<Answer> solve_with_inputs(SolveContext& ctx, std::string_view key,
                                        const std::vector<Override>& pairs) {
    // Starts from nothing: the inputs and target of the context are not carried over, because the
    // key may name another capability. The solve still counts against the same limit.
    std::vector<NamedInput> inputs;
    for (const Override& o : pairs)
        inputs.push_back(NamedInput{o.first, clone_input_value(o.second)});
    return counted_solve(ctx, key, inputs, std::nullopt);
}

std::optional<coerce::CoercedInput> coerced_input(const SolveContext& ctx, std::string_view name) {
    if (ctx.engine == nullptr || ctx.inputs == nullptr) return std::nullopt;
    const pack::Procedure* proc = find_procedure(ctx.engine->pack.procedures, ctx.key);
    if (proc == nullptr) return std::nullopt;
    const pack::InputSpec* spec = input_named(*proc, name);
    if (spec == nullptr) return std::nullopt;
    for (const NamedInput& ni : *ctx.inputs) {
        if (ni.name != name) continue;
        // The raw value is coerced again by its declaration, since the context holds the inputs as
        // requested. A failure becomes none and its message is lost.
        auto c = coerce::coerce_input(*spec, ni.value);
        if (!c.ok()) return std::nullopt;
        return std::move(c).value();
    }
    return std::nullopt;
}

std::optional<std::string> text_input(const SolveContext& ctx, std::string_view name) {
    auto c = coerced_input(ctx, name);
    if (!c) return std::nullopt;
    if (auto t = std::get_if<std::string>(&*c)) return *t;
    return std::nullopt;
}

std::optional<std::vector<double>> number_list_input(const SolveContext& ctx,
                                                     std::string_view name) {
    auto c = coerced_input(ctx, name);
    if (!c) return std::nullopt;
    // A single integer counts as a list of one item, so callers need only handle lists.
    if (auto i = std::get_if<std::int64_t>(&*c))
        return std::vector<double>{static_cast<double>(*i)};
    if (auto v = std::get_if<std::vector<double>>(&*c)) {
        // One item that is not finite refuses the whole list; dropping it would shift the
        // positions of the others.
        for (double x : *v)
            if (!std::isfinite(x)) return std::nullopt;
        return *v;
    }
    return std::nullopt;
}

std::optional<std::vector<std::vector<double>>> matrix_input(const SolveContext& ctx) {
    // The input name is fixed, so this serves only procedures that declare their matrix as "A".
    auto c = coerced_input(ctx, "A");
    if (!c) return std::nullopt;
    auto m = std::get_if<std::vector<std::vector<double>>>(&*c);
    if (m == nullptr || m->empty()) return std::nullopt;
    for (const auto& row : *m)
        for (double x : row)
            if (!std::isfinite(x)) return std::nullopt;
    return *m;
}

// The result points into the given vector and must not be used after that vector changes or is
// destroyed.
const json::Value* answer_value(const std::vector<AnswerValue>& values, std::string_view name) {
    for (const AnswerValue& v : values)
        if (v.name == name) return &v.value;
    return nullptr;
}

std::optional<double> answer_number(const Answer& answer, std::string_view name) {
    // When an answer lists its values, only they are searched. A name missing there gives none,
    // even if it is the answer's solved_for.
    if (!answer.values.empty()) {
        const json::Value* v = answer_value(answer.values, name);
        return v != nullptr ? finite_json_number(*v) : std::nullopt;
    }
    // Without listed values there is only the single main value, and it is returned only under the
    // name it was solved for or the target's name. Otherwise a caller could take it for another
    // quantity.
    bool named = (answer.solved_for && *answer.solved_for == name) ||
                 (answer.target && *answer.target == name);
    if (named && answer.value && std::isfinite(*answer.value)) return answer.value;
    return std::nullopt;
}

std::optional<std::vector<double>> answer_number_list(const std::vector<AnswerValue>& values,
                                                      std::string_view name) {
    const json::Value* v = answer_value(values, name);
    // An empty list is reported like a missing one, so a returned vector has at least one item. It
    // also has as many items as the JSON list, since one unreadable item refuses all.
    if (v == nullptr || !v->is_array() || v->items().empty()) return std::nullopt;
    std::vector<double> out;
    for (const json::Value& item : v->items()) {
        auto d = finite_json_number(item);
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

std::optional<std::string> answer_text(const std::vector<AnswerValue>& values,
                                       std::string_view name) {
    const json::Value* v = answer_value(values, name);
    if (v == nullptr) return std::nullopt;
    switch (v->kind()) {
    case json::Kind::Null:
        // A null value is treated like an absent one.
        return std::nullopt;
    case json::Kind::Bool:
        return std::string(v->as_bool() ? "yes" : "no");
    case json::Kind::Number: {
        auto d = finite_json_number(*v);
        // Numbers are shortened to six significant digits for display, so 3.14159265 reads
        // 3.14159. One without a finite double gives none.
        if (!d) return std::nullopt;
        return num::format_significant(*d, 6);
    }
    case json::Kind::String:
        return v->as_string();
    case json::Kind::Array:
    case json::Kind::Object:
        // Lists and objects have no plain wording, so they are given in JSON notation.
        return json::write(*v);
    }
    return std::nullopt;
}

bool has_finite_si_value(const SiList& si, std::string_view name) {
    for (const auto& [n, x] : si)
        if (n == name) return std::isfinite(x);
    return false;
}

std::optional<double> finite_si_value(const SiList& si, std::string_view name) {
    // The first entry with the name decides. If its value is not finite the result is none,
    // without a search for a later entry.
    for (const auto& [n, x] : si)
        if (n == name) return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
    return std::nullopt;
}

std::optional<std::vector<double>> number_or_list_input(const SolveContext& ctx,
                                                        std::string_view name) {
    if (ctx.engine == nullptr || ctx.inputs == nullptr) return std::nullopt;
    const pack::Procedure* proc = find_procedure(ctx.engine->pack.procedures, ctx.key);
    const pack::InputSpec* spec = proc != nullptr ? input_named(*proc, name) : nullptr;
    if (spec == nullptr) return std::nullopt;
    // Declared lists and integers are left to number_list_input; the rest of this method handles
    // numeric inputs only.
    if (!spec->type.empty() && spec->input_type() != pack::InputType::Number)
        return number_list_input(ctx, name);
    // A number input is read the way the procedure path reads it: with the
    // unit of its kind (converted to SI), or as a bare number for a kind
    // without one.
    for (const NamedInput& ni : *ctx.inputs) {
        if (ni.name != name) continue;
        std::optional<double> x;
        auto kind_it = ctx.engine->pack.kinds.find(spec->kind);
        if (spec->kind != "number" && kind_it != ctx.engine->pack.kinds.end()) {
            const pack::KindSpec& kind = kind_it->second;
            auto read = read_number_with_unit(ni.value, kind.unit);
            if (!read) return std::nullopt;
            auto unit = units::parse_unit(read->second);
            // Where numeric_input would answer with a refusal, this gives none, so callers cannot
            // tell a wrong unit from an absent input.
            if (!unit.ok() || !(unit.value().dim == kind.dim)) return std::nullopt;
            // The same conversion as in numeric_input. The two must change together, or a value
            // read here would differ from the one the procedure was solved with.
            x = read->first * unit.value().factor + (kind.difference ? 0.0 : unit.value().offset);
        } else {
            x = plain_number(ni.value);
        }
        // Stricter than the procedure path, which lets an infinite number through to its rule
        // checks.
        if (!x || !std::isfinite(*x)) return std::nullopt;
        return std::vector<double>{*x};
    }
    return std::nullopt;
}

std::vector<NamedInput> clone_inputs(const std::vector<NamedInput>& inputs) { return inputs; }

InputValue clone_input_value(const InputValue& value) { return value; }

}  // namespace engine

// [SECTION] Request JSON routines ------------------------------------------------------

namespace figures {

std::string request_triple_json(const json::Value& request) {
    auto take = [&](std::string_view k) {
        const json::Value* m = request.find(k);
        // An absent member becomes null, so the triple has three places for each request, and
        // leaving out the target gives the same text as sending null.
        return m != nullptr ? *m : json::Value::null();
    };
    // The order is fixed whatever the order in the request, so requests that differ only in the
    // order of these members give the same text: a lone key "k" becomes ["k",null,null].
    json::Value triple = json::Value::array({take("key"), take("inputs"), take("target")});
    return json::write(triple);
}

}  // namespace figures
