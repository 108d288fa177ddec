// Value placement: the order of the steps, values given to a symbol, free
// numbers placed by unit kind and words, and the collection of the placed
// values into the reading.
//
// Index: [question words and state] [the order of the steps] [step 1: values
// given to a symbol, values of a function at a point] [step 5: free numbers,
// fractions] [step 7: the reading's inputs and needs]
#include "ask/ask_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "ask/ask_meanings.h"
#include "base/text.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

std::string without_spaces(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

QuestionWords question_words(const SearchIndex& index, std::span<const Token> tokens) {
    QuestionWords q;
    q.tokens = tokens;
    for (const std::string& w : token_words(tokens)) q.words.insert(normalize_word(w));
    // "how old" says age, "how long" and "when" say time, "how much ... left"
    // says amount: the word the question means without writing it.
    struct Implied {
        std::string_view first, second, word;
    };
    static constexpr Implied kImplied[] = {
        {"how", "old", "age"},     {"how", "long", "time"},     {"when", "", "time"},
        {"how", "much", "amount"}, {"how", "fast", "velocity"}, {"how", "high", "height"},
    };
    for (std::size_t i = 0; i < tokens.size(); ++i)
        for (const Implied& m : kImplied)
            if (tokens[i].lower == m.first &&
                (m.second.empty() || (i + 1 < tokens.size() && tokens[i + 1].lower == m.second)))
                q.words.insert(std::string(m.word));
    for (const std::string& name : index.input_names) q.input_symbols.insert(lower_text(name));
    return q;
}

PlaceState::PlaceState(const engine::Engine& e, const SearchIndex& ix, const pack::Procedure& p,
                       const QuestionWords& q)
    : engine(e),
      index(ix),
      procedure(p),
      question(q),
      words(q.tokens.begin(), q.tokens.end()),
      used(q.tokens.size(), false),
      soft(q.tokens.size(), false) {
    reading.key = p.key;
}

const pack::KindSpec* dimensioned_kind(const pack::Pack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    if (it == pack.kinds.end() || is_dimensionless(it->second.dim)) return nullptr;
    return &it->second;
}

float distinctive_threshold(const SearchIndex& index) {
    return std::log(static_cast<float>(index.entries.size()) / 15.0f + 1.0f);
}

std::vector<std::string> capabilities_with_same_inputs(const SearchIndex& index,
                                                       std::span<const pack::InputSpec> inputs) {
    InputSignature all = input_signature(inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string> out;
    for (const InputSignature& sig : {all, input_signature(inputs, true)}) {
        auto it = index.signatures.find(sig);
        if (it == index.signatures.end()) continue;
        for (const std::string& key : it->second)
            if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

Reading place_values(const engine::Engine& engine, const SearchIndex& index,
                     const pack::Procedure& procedure, const QuestionWords& question) {
    PlaceState state(engine, index, procedure, question);
    place_written_equations(state);
    fold_written_numbers(state);
    place_by_symbol(state);
    std::vector<ListCandidate> lists = find_written_lists(state);
    // Steps 3 and 4 share one list of the open list inputs.
    std::vector<const pack::InputSpec*> open;
    std::size_t cursor = 0;
    while (const pack::InputSpec* in = next_open_list_input(procedure.inputs, cursor, state.placed))
        open.push_back(in);
    lists = place_lists_by_words(state, std::move(lists), open);
    place_lists_in_order(state, std::move(lists), open);
    place_numbers(state);
    place_choices(state);
    collect_inputs(state);
    check_target_qualifiers(state);
    check_foreign_words(state);
    check_sibling_words(state);
    check_asked_quantity(state);
    check_asked_words(state);
    check_result_words(state);
    // Everything stated was placed and every required input has a value, and
    // the only doubts are about which result is asked: the capability's
    // primary output answers, and the doubts stay as notes.
    Reading& r = state.reading;
    if (r.unread == 0 && r.needs.empty() && !r.inputs.empty() && !r.doubts.empty() &&
        std::all_of(r.doubts.begin(), r.doubts.end(),
                    [](const Doubt& d) { return is_result_doubt(d); })) {
        if (!r.target) r.target = procedure.primary;
        for (const Doubt& d : r.doubts) r.notes.push_back(d.text());
        r.doubts.clear();
    }
    return std::move(state.reading);
}

// ---- Step 1: values given to a symbol ------------------------------------------------------

namespace {

bool ends_value(const Token& t) {
    return t.text == "!" || t.text == "," || t.text == "." || t.text == ";" || t.text == "?" ||
           t.lower == "and";
}

bool is_pure(const std::optional<UnitReading>& unit) {
    return !unit || is_dimensionless(unit->unit.dim);
}

// What a written symbol names: one of the procedure's inputs, one of its
// outputs (a result, which no stated value can fill), or nothing.
struct SymbolTarget {
    const pack::InputSpec* input = nullptr;
    bool output = false;
};

// The exact symbol first (T and t, T1 and t1 are different quantities); a
// match without letter case only when exactly one input or output has it.
SymbolTarget symbol_target(const pack::Procedure& p, const Token& name) {
    for (const pack::InputSpec& in : p.inputs)
        if (in.symbol == name.text) return {&in, false};
    for (const pack::OutputSpec& out : p.outputs)
        if (out.symbol == name.text) return {nullptr, true};
    SymbolTarget found;
    std::size_t count = 0;
    for (const pack::InputSpec& in : p.inputs)
        if (lower_text(in.symbol) == name.lower) {
            found = {&in, false};
            ++count;
        }
    for (const pack::OutputSpec& out : p.outputs)
        if (lower_text(out.symbol) == name.lower) {
            found = {nullptr, true};
            ++count;
        }
    if (count == 1) return found;
    if (count > 1) return {};
    // A Greek letter written by name for an input that its meaning names first
    // ("lambda = -25" for the input lam, "lambda (< 0)").
    static constexpr std::string_view kGreek[] = {"alpha", "beta",  "gamma", "delta", "lambda",
                                                  "mu",    "sigma", "rho",   "omega", "theta"};
    if (std::find(std::begin(kGreek), std::end(kGreek), name.lower) == std::end(kGreek)) return {};
    const pack::InputSpec* by_meaning = nullptr;
    for (const pack::InputSpec& in : p.inputs) {
        std::vector<Token> m = tokenize(in.meaning);
        if (m.empty() || m[0].lower != name.lower) continue;
        if (by_meaning) return {};
        by_meaning = &in;
    }
    return {by_meaning, false};
}

// The separator after a symbol at i + 1: "=", ":", "equals", "equal to",
// "is equal to" or "is" before a number or a list. Its token count, or 0.
std::size_t separator_length(std::span<const Token> tokens, std::size_t at) {
    auto word = [&](std::size_t k, std::string_view w) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    if (at >= tokens.size()) return 0;
    if (tokens[at].text == "=" || tokens[at].text == ":") return 1;
    if (word(at, "equals")) return 1;
    if (word(at, "equal") && word(at + 1, "to")) return 2;
    if (word(at, "is") && word(at + 1, "equal") && word(at + 2, "to")) return 3;
    if (word(at, "is") && at + 1 < tokens.size() &&
        (tokens[at + 1].kind == TokenKind::Number || tokens[at + 1].kind == TokenKind::List))
        return 1;
    return 0;
}

// The meaning without blanks, where "y(0)" and "y'(t0)" are looked for.
bool all_free(const PlaceState& s, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < s.used.size(); ++k)
        if (s.used[k]) return false;
    return to <= s.used.size();
}

void place_value(PlaceState& s, const pack::InputSpec& in, engine::InputValue value) {
    if (s.placed.count(in.symbol) != 0)
        s.reading.doubts.push_back({DoubtKind::GivenTwice, in.symbol});
    s.placed.insert_or_assign(in.symbol, std::move(value));
}

// The number input whose meaning holds the phrase.
const pack::InputSpec* input_meaning_of(const pack::Procedure& p, std::string_view phrase) {
    for (const pack::InputSpec& in : p.inputs)
        if (is_number_type(in.input_type()) &&
            lower_text(in.meaning).find(phrase) != std::string::npos)
            return &in;
    return nullptr;
}

// A value written as the value of a function at a point: "y(0) = 1" and
// "y'(0) = 0" give an initial value and slope (the input whose meaning names
// "y(0)", or "y(t0)" with t0 taking the point, or at 0 the initial value
// x0 of x), and "y(1)" without "=" gives the point to the input that the
// output's meaning names as its argument ("value y(t)"). True when placed.
bool place_function_value(PlaceState& s, std::size_t i) {
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    const Token& w = tokens[i];
    if (w.kind != TokenKind::Word || w.text.size() > 2) return false;
    std::size_t k = i + 1;
    std::string primes;
    while (k < n && tokens[k].text == "'" && !tokens[k].space_before) {
        primes += '\'';
        ++k;
    }
    if (k + 2 >= n || tokens[k].text != "(" || tokens[k + 1].kind != TokenKind::Number ||
        tokens[k + 2].text != ")")
        return false;
    const Token& point = tokens[k + 1];
    std::size_t after = k + 3;
    if (!all_free(s, i, after)) return false;
    const pack::Procedure& p = s.procedure;
    const std::string call = w.text + primes + "(";
    auto input_named = [&](std::string_view symbol) -> const pack::InputSpec* {
        for (const pack::InputSpec& in : p.inputs)
            if (in.symbol == symbol && is_number_type(in.input_type())) return &in;
        return nullptr;
    };
    if (after < n && tokens[after].text == "=" && after + 1 < n &&
        (tokens[after + 1].kind == TokenKind::Number ||
         tokens[after + 1].kind == TokenKind::List) &&
        !s.used[after + 1]) {
        const Token& v = tokens[after + 1];
        const bool list = v.kind == TokenKind::List;
        auto fits = [&](const pack::InputSpec& in) {
            return list ? is_list_type(in.input_type()) : is_number_type(in.input_type());
        };
        const pack::InputSpec* target = nullptr;
        const pack::InputSpec* at = nullptr;
        for (const pack::InputSpec& in : p.inputs) {
            if (!fits(in)) continue;
            std::string m = without_spaces(in.meaning);
            if (m.find(call + point.text + ")") != std::string::npos) {
                target = &in;
                break;
            }
            std::size_t open = m.find(call);
            if (open == std::string::npos || target) continue;
            std::size_t close = m.find(')', open);
            if (close == std::string::npos) continue;
            if (const pack::InputSpec* x =
                    input_named(m.substr(open + call.size(), close - open - call.size()))) {
                target = &in;
                at = x;
            }
        }
        if (target == nullptr && point.value == 0.0) {
            for (const pack::InputSpec& in : p.inputs) {
                if (!fits(in)) continue;
                std::string m = lower_text(in.meaning);
                bool initial = primes.empty() ? in.symbol == w.text + "0" &&
                                                    m.find("initial") != std::string::npos
                                              : m.find("initial velocity") != std::string::npos ||
                                                    m.find("initial slope") != std::string::npos;
                if (initial) {
                    target = &in;
                    // "x(0) = 2" of a system starts at time 0, as "y(0)" of one
                    // equation does.
                    const pack::InputSpec* t0 = input_meaning_of(p, "initial time");
                    if (t0 != nullptr && s.placed.count(t0->symbol) == 0) at = t0;
                    break;
                }
            }
        }
        if (target == nullptr) return false;
        if (list) {
            auto values = read_number_list(v.text);
            if (!values) return false;
            place_value(s, *target, engine::InputValue::json(std::move(*values)));
        } else {
            place_value(s, *target, engine::InputValue::real(v.value));
        }
        if (at != nullptr) place_value(s, *at, engine::InputValue::real(point.value));
        for (std::size_t m = i; m <= after + 1; ++m) s.used[m] = true;
        return true;
    }
    // "y(3) = ?" asks for the value at 3, as "y(3)" does.
    const bool asked = after + 1 < n && tokens[after].text == "=" && tokens[after + 1].text == "?";
    if (!primes.empty() || (after < n && tokens[after].text == "=" && !asked)) return false;
    // A stepping method asked for y at a point: the steps end there.
    if (primes.empty() && input_meaning_of(p, "step size") != nullptr &&
        input_meaning_of(p, "number of steps") != nullptr) {
        s.end_point = point.value;
        for (std::size_t m2 = i; m2 < (asked ? after + 2 : after); ++m2) s.used[m2] = true;
        return true;
    }
    for (const pack::OutputSpec& out : p.outputs) {
        std::string m = without_spaces(out.meaning);
        std::size_t open = m.find(w.text + "(");
        if (open == std::string::npos) continue;
        std::size_t close = m.find(')', open);
        if (close == std::string::npos) continue;
        std::string arg = m.substr(open + w.text.size() + 1, close - open - w.text.size() - 1);
        const pack::InputSpec* x = input_named(arg);
        if (x == nullptr) continue;
        place_value(s, *x, engine::InputValue::real(point.value));
        for (std::size_t m2 = i; m2 < after; ++m2) s.used[m2] = true;
        return true;
    }
    return false;
}

}  // namespace

namespace {

// "200 at t = 1 h and 1,600 at t = 4 h", "from 3 grams at t = 2 to 12 grams
// at t = 5": two measurements, each a value at a time, for the inputs whose
// meanings are the first and second time and the values at them. Both or
// nothing are placed.
void place_two_points(PlaceState& s) {
    const pack::Procedure& p = s.procedure;
    const pack::InputSpec* t1 = input_meaning_of(p, "first time");
    const pack::InputSpec* t2 = input_meaning_of(p, "second time");
    if (t1 == nullptr || t2 == nullptr) return;
    const pack::InputSpec* y1 = input_meaning_of(p, "value at " + lower_text(t1->symbol));
    const pack::InputSpec* y2 = input_meaning_of(p, "value at " + lower_text(t2->symbol));
    if (y1 == nullptr || y2 == nullptr) return;
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    struct Point {
        std::size_t value, time, end;  // token positions; end is past the last token read
    };
    std::vector<Point> points;
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens[i].kind != TokenKind::Number || s.used[i]) continue;
        std::size_t k = i + 1;
        if (auto unit = read_unit_after_number(tokens, i))
            k += unit->tokens_used;
        else if (k < n && tokens[k].kind == TokenKind::Word && tokens[k].lower != "at")
            ++k;
        if (k + 1 >= n || tokens[k].lower != "at") continue;
        ++k;
        if (tokens[k].lower == "t" || tokens[k].lower == "time") {
            ++k;
            if (k < n && (tokens[k].text == "=" || tokens[k].lower == "of")) ++k;
        }
        if (k >= n || tokens[k].kind != TokenKind::Number || !all_free(s, i, k + 1)) continue;
        std::size_t end = k + 1;
        if (auto unit = read_unit_after_number(tokens, k)) end += unit->tokens_used;
        points.push_back({i, k, end});
        i = end - 1;
    }
    if (points.size() != 2 || s.placed.count(t1->symbol) != 0 || s.placed.count(t2->symbol) != 0)
        return;
    const std::array<std::pair<const pack::InputSpec*, const pack::InputSpec*>, 2> inputs = {
        {{y1, t1}, {y2, t2}}};
    for (std::size_t k = 0; k < 2; ++k) {
        const Point& pt = points[k];
        s.placed.insert_or_assign(inputs[k].first->symbol,
                                  engine::InputValue::real(tokens[pt.value].value));
        s.placed.insert_or_assign(inputs[k].second->symbol,
                                  engine::InputValue::real(tokens[pt.time].value));
        for (std::size_t j = pt.value; j < pt.end; ++j) s.used[j] = true;
    }
}

}  // namespace

void place_by_symbol(PlaceState& s) {
    place_two_points(s);
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    if (n < 3) return;
    for (std::size_t i = 0; i + 3 <= n; ++i) {
        if (s.used[i]) continue;
        if (place_function_value(s, i)) continue;
        const Token& name = tokens[i];
        std::size_t sep = separator_length(tokens, i + 1);
        if (name.kind != TokenKind::Word || sep == 0 || i + 1 + sep >= n) continue;
        const std::size_t vi = i + 1 + sep;
        if (!all_free(s, i, vi + 1)) continue;
        const Token& v = tokens[vi];
        SymbolTarget named = symbol_target(s.procedure, name);
        const pack::InputSpec* in = named.input;
        if (in == nullptr) {
            bool elsewhere = named.output || s.question.input_symbols.count(name.lower) != 0;
            if (elsewhere && (v.kind == TokenKind::Number || v.kind == TokenKind::List)) {
                s.used[vi] = true;
                ++s.reading.unread;
            }
            continue;
        }
        const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, in->kind);
        std::optional<engine::InputValue> value;
        std::size_t unit_tokens = 0;
        switch (v.kind) {
        case TokenKind::Word:
            if (in->input_type() != pack::InputType::Choice &&
                in->input_type() != pack::InputType::Text)
                break;
            if (vi + 1 >= n || ends_value(tokens[vi + 1])) {
                value = engine::InputValue::str(v.text);
            } else {
                s.reading.doubts.push_back({DoubtKind::ExpressionUnread, in->symbol});
            }
            break;
        case TokenKind::Number: {
            if (in->input_type() ==
                pack::InputType::Text) {  // a number for an expression: that constant
                value = engine::InputValue::str(v.text);
                break;
            }
            if (!is_number_type(in->input_type())) break;
            std::optional<UnitReading> unit = read_unit_after_number(tokens, vi);
            if (dim != nullptr) {
                if (unit && same_dimension(unit->unit.dim, dim->dim)) {
                    unit_tokens = unit->tokens_used;
                    value = engine::InputValue::str(v.text + " " + unit->text);
                } else {
                    s.reading.doubts.push_back({DoubtKind::NeedsUnit, in->symbol});
                }
            } else if (vi + 1 < n && tokens[vi + 1].text == "%") {
                value = engine::InputValue::real(v.value / 100.0);
                unit_tokens = 1;
            } else {
                value = engine::InputValue::real(v.value);
                if (!is_pure(unit)) {
                    // A unit on a plain number: the number is taken, the unit noted.
                    unit_tokens = unit->tokens_used;
                    s.reading.notes.push_back(unit_not_used(unit->text));
                }
            }
            break;
        }
        case TokenKind::List:
            if (is_number_type(in->input_type())) break;
            if (auto list = read_number_list(v.text)) value = engine::InputValue::json(*list);
            break;
        case TokenKind::Punct:
            break;
        }
        if (!value) continue;
        place_value(s, *in, std::move(*value));
        s.stated_symbols.insert(name.text);
        for (std::size_t k = i; k <= vi + unit_tokens && k < n; ++k) s.used[k] = true;
    }
}

// ---- Step 5: free numbers ---------------------------------------------------------------------

namespace {

constexpr float kNumberMargin = 1.5f;

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

std::int64_t truncated(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(x));
}

// Every content word of the meaning is a collection word or shorter than 2
// characters: the input is "the value", nothing a context could name.
bool meaning_says_nothing(std::string_view meaning) {
    for (const std::string& w : content_words(meaning))
        if (!is_collection_word(w) && char_count(w) >= 2) return false;
    return true;
}

struct NumberRow {
    std::size_t position = 0;
    double x = 0.0;
    std::optional<UnitReading> unit;
    bool percentage = false;
    bool soft = false;  // an ordinal or a lone "one": only whole-number inputs, never unread
    std::vector<ContextWord> context;
    std::vector<ContextWord> meaning;  // the context with the meaning words it implies
};

}  // namespace

namespace {

// "4 steps", "30 terms", "10000 iterates": a whole number before the word
// that an integer input counts ("number of steps", "number of series
// terms") is that count, whatever the words before it say.
void place_counted_numbers(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    for (std::size_t p = 0; p + 1 < tokens.size(); ++p) {
        const Token& t = tokens[p];
        if (t.kind != TokenKind::Number || s.used[p] || s.used[p + 1] || !is_whole(t.value) ||
            t.value < 1.0 || tokens[p + 1].kind != TokenKind::Word ||
            (p > 0 && tokens[p - 1].text == "^"))
            continue;
        const std::string noun = normalize_word(without_apostrophes(tokens[p + 1].lower));
        const pack::InputSpec* found = nullptr;
        std::size_t count = 0;
        for (const pack::InputSpec& in : s.procedure.inputs) {
            if (in.input_type() != pack::InputType::Integer || s.placed.count(in.symbol) != 0)
                continue;
            std::string m = lower_text(in.meaning);
            std::size_t at = m.find("number of ");
            if (at == std::string::npos) continue;
            for (const std::string& w : content_words(m.substr(at + 10)))
                if (w == noun) {
                    found = &in;
                    ++count;
                    break;
                }
        }
        if (count != 1) continue;
        s.placed.insert_or_assign(found->symbol, engine::InputValue::integer(truncated(t.value)));
        s.used[p] = true;
    }
}

// The end point of a stepping method ("approximate y(2) with h = 0.5") gives
// the number of steps from the initial time and the step size, or the step
// size from the number of steps; a point that neither gives is unread.
void place_end_point(PlaceState& s) {
    if (!s.end_point) return;
    const pack::Procedure& p = s.procedure;
    const pack::InputSpec* h = input_meaning_of(p, "step size");
    const pack::InputSpec* n = input_meaning_of(p, "number of steps");
    const pack::InputSpec* t0 = input_meaning_of(p, "initial time");
    auto number = [&](const pack::InputSpec* in) -> std::optional<double> {
        if (in == nullptr) return std::nullopt;
        auto it = s.placed.find(in->symbol);
        if (it == s.placed.end()) return std::nullopt;
        const engine::InputValue& v = it->second;
        if (v.kind() == engine::InputValue::Kind::Float) return std::get<double>(v.v);
        if (v.kind() == engine::InputValue::Kind::Int)
            return static_cast<double>(std::get<std::int64_t>(v.v));
        return std::nullopt;
    };
    std::optional<double> start = number(t0), step = number(h), steps = number(n);
    if (start && step && !steps && *step > 0.0) {
        double count = (*s.end_point - *start) / *step;
        double whole = std::round(count);
        if (whole >= 1.0 && std::fabs(count - whole) <= 1e-9 * std::max(1.0, whole)) {
            s.placed.insert_or_assign(n->symbol, engine::InputValue::integer(truncated(whole)));
            return;
        }
    } else if (start && steps && !step && *steps >= 1.0 && *s.end_point > *start) {
        s.placed.insert_or_assign(h->symbol,
                                  engine::InputValue::real((*s.end_point - *start) / *steps));
        return;
    } else if (start && step && steps &&
               std::fabs(*start + *step * *steps - *s.end_point) <=
                   1e-9 * std::max(1.0, std::fabs(*s.end_point))) {
        return;  // the point agrees with what is stated
    }
    ++s.reading.unread;
}

// The number input whose meaning holds the words of `phrase` in their order,
// other words allowed between them ("initial velocity" is also the meaning
// "initial downward velocity").
const pack::InputSpec* input_meaning_words_of(const pack::Procedure& p, std::string_view phrase) {
    // The runs of letters of a lower-case text.
    const auto letter_runs = [](std::string_view text) {
        std::vector<std::string> out;
        std::string word;
        for (char c : text) {
            if (text::is_letter(c)) {
                word += c;
            } else if (!word.empty()) {
                out.push_back(std::move(word));
                word.clear();
            }
        }
        if (!word.empty()) out.push_back(std::move(word));
        return out;
    };
    const std::vector<std::string> words = letter_runs(phrase);
    if (words.empty()) return nullptr;
    for (const pack::InputSpec& in : p.inputs) {
        if (!is_number_type(in.input_type())) continue;
        std::size_t at = 0;
        for (const std::string& m : letter_runs(lower_text(in.meaning)))
            if (at < words.size() && m == words[at]) ++at;
        if (at == words.size()) return &in;
    }
    return nullptr;
}

// "starting from rest", "holds pure water": a required input whose meaning
// the question gives as zero without a number is 0 when nothing else filled it.
void place_stated_zeros(PlaceState& s) {
    for (std::string_view phrase : zero_meanings(s.tokens())) {
        const pack::InputSpec* in = input_meaning_words_of(s.procedure, phrase);
        if (in == nullptr || !in->required || s.placed.count(in->symbol) != 0) continue;
        s.placed.insert_or_assign(in->symbol, engine::InputValue::real(0.0));
    }
}

}  // namespace

void place_numbers(PlaceState& s) {
    place_counted_numbers(s);
    std::span<const Token> tokens = s.tokens();
    const WordWeights& weights = s.index.idf;
    std::vector<NumberRow> rows;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || s.used[p]) continue;
        if (p > 0 && tokens[p - 1].text == "^") continue;  // an exponent
        NumberRow r;
        r.position = p;
        r.x = tokens[p].value;
        r.unit = read_unit_after_number(tokens, p);
        r.percentage = p + 1 < tokens.size() && tokens[p + 1].text == "%";
        r.soft = s.soft[p];
        std::size_t span = r.percentage ? 1 : (r.unit ? r.unit->tokens_used : 0);
        r.context = context_words(tokens, p, span);
        r.meaning = meaning_context(tokens, p, span);
        rows.push_back(std::move(r));
    }
    std::vector<const pack::InputSpec*> open;
    std::vector<WordSet> words;
    std::size_t cursor = 0;
    while (const pack::InputSpec* in =
               next_open_number_input(s.procedure.inputs, cursor, s.placed)) {
        open.push_back(in);
        words.push_back(input_words(*in));
    }

    ScoreRows scores(rows.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const NumberRow& row = rows[r];
        for (std::size_t c = 0; c < open.size(); ++c) {
            const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, open[c]->kind);
            // A plain-number input takes a number with a unit too; the unit is noted.
            bool fits =
                dim != nullptr ? row.unit && same_dimension(row.unit->unit.dim, dim->dim) : true;
            if (open[c]->input_type() == pack::InputType::Integer)
                fits = fits && is_whole(row.x) && !row.percentage;
            if (row.soft) fits = fits && open[c]->input_type() == pack::InputType::Integer;
            if (dim == nullptr) {
                std::size_t span = row.percentage ? 1 : (row.unit ? row.unit->tokens_used : 0);
                fits = fits && quantity_fits(tokens, row.position, span, words[c]);
            }
            if (fits) scores[r][c] = context_score(row.meaning, words[c], weights);
        }
    }
    // The same number with the same unit, pointing to the same input as an
    // earlier one, is that number again: it takes no input of its own.
    std::vector<std::optional<std::size_t>> repeat_of(rows.size());
    auto best_column = [&](std::size_t r) -> std::optional<std::size_t> {
        auto it = std::max_element(scores[r].begin(), scores[r].end());
        if (it == scores[r].end() || !(*it > 0.0f)) return std::nullopt;
        return static_cast<std::size_t>(it - scores[r].begin());
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t e = 0; e < r && !repeat_of[r]; ++e) {
            const NumberRow &row = rows[r], &earlier = rows[e];
            if (repeat_of[e] || earlier.x != row.x || earlier.percentage != row.percentage ||
                (earlier.unit ? earlier.unit->text : "") != (row.unit ? row.unit->text : ""))
                continue;
            std::optional<std::size_t> c = best_column(r);
            if (c && c == best_column(e)) repeat_of[r] = e;
        }
        if (repeat_of[r]) std::fill(scores[r].begin(), scores[r].end(), 0.0f);
    }
    Assignment a = assign_by_margin(scores, kNumberMargin);
    // A number whose words point as much to an input that another number
    // took is read again among the numbers and inputs left ("a room at 25
    // degrees" took the ambient temperature: the other temperature is the
    // initial one).
    if (!a.pairs.empty() && !a.rows_left.empty() && !a.columns_left.empty()) {
        ScoreRows rest(a.rows_left.size(), std::vector<float>(a.columns_left.size(), 0.0f));
        for (std::size_t i = 0; i < a.rows_left.size(); ++i)
            for (std::size_t j = 0; j < a.columns_left.size(); ++j)
                rest[i][j] = scores[a.rows_left[i]][a.columns_left[j]];
        Assignment b = assign_by_margin(rest, kNumberMargin);
        for (const auto& [i, j] : b.pairs) a.pairs.emplace_back(a.rows_left[i], a.columns_left[j]);
        std::vector<std::size_t> rows_left, columns_left;
        for (std::size_t i : b.rows_left) rows_left.push_back(a.rows_left[i]);
        for (std::size_t j : b.columns_left) columns_left.push_back(a.columns_left[j]);
        a.rows_left = std::move(rows_left);
        a.columns_left = std::move(columns_left);
    }
    // A number written again for the input that took the same number ("flows
    // in at 10 L/min ... leaves at 10 L/min") says the same thing once more.
    std::erase_if(a.rows_left, [&](std::size_t r) {
        return repeat_of[r] && std::any_of(a.pairs.begin(), a.pairs.end(),
                                           [&](const auto& p) { return p.first == *repeat_of[r]; });
    });

    // A lone number goes to the lone required input that no words describe.
    if (a.rows_left.size() == 1) {
        std::optional<std::size_t> column;
        std::size_t required = 0;
        for (std::size_t c : a.columns_left) {
            if (!open[c]->required) continue;
            ++required;
            column = c;
        }
        std::size_t r = a.rows_left[0];
        const NumberRow& row = rows[r];
        bool lone = required == 1;
        if (lone) {
            const pack::InputSpec& in = *open[*column];
            for (float v : scores[r]) lone = lone && v == 0.0f;
            lone = lone && dimensioned_kind(s.engine.pack, in.kind) == nullptr;
            if (in.input_type() == pack::InputType::Integer) lone = lone && is_whole(row.x);
            if (row.soft) lone = lone && in.input_type() == pack::InputType::Integer;
            lone = lone && is_pure(row.unit) && meaning_says_nothing(in.meaning);
            for (const pack::OutputSpec& out : s.procedure.outputs) {
                if (!lone) break;
                lone = !(context_score(row.context, content_word_set(out.meaning), weights) > 0.0f);
            }
        }
        if (lone) {
            a.pairs.emplace_back(r, *column);
            a.rows_left.clear();
        }
    }

    // A number between 0 and 1 (or a percentage) that no words placed goes to
    // the one open fraction input ("a quarter of its carbon left", "40% left").
    {
        std::vector<std::size_t> fractions;
        for (std::size_t c : a.columns_left)
            if (is_fraction_input(open[c]->meaning, open[c]->symbol)) fractions.push_back(c);
        std::vector<std::size_t> values;
        for (std::size_t r : a.rows_left) {
            const NumberRow& row = rows[r];
            double x = row.percentage ? row.x / 100.0 : row.x;
            if (!row.soft && is_pure(row.unit) && x > 0.0 && x <= 1.0) values.push_back(r);
        }
        if (fractions.size() == 1 && values.size() == 1) {
            a.pairs.emplace_back(values[0], fractions[0]);
            std::erase(a.rows_left, values[0]);
            std::erase(a.columns_left, fractions[0]);
        }
    }
    for (const auto& [r, c] : a.pairs) {
        const NumberRow& row = rows[r];
        float own = context_score(row.meaning, words[c], weights);
        for (const pack::OutputSpec& out : s.procedure.outputs) {
            WordSet set = content_word_set(out.meaning);
            for (std::string& p : symbol_pieces(out.symbol)) set.insert(std::move(p));
            if (context_score(row.meaning, set, weights) > own) {
                s.reading.doubts.push_back(
                    {DoubtKind::DescribesResult, tokens[row.position].text, open[c]->symbol});
                break;
            }
        }
    }
    for (const auto& [r, c] : a.pairs) {
        const NumberRow& row = rows[r];
        const pack::InputSpec& in = *open[c];
        engine::InputValue value = engine::InputValue::real(row.x);
        if (dimensioned_kind(s.engine.pack, in.kind) != nullptr) {
            value = engine::InputValue::str(tokens[row.position].text + " " +
                                            (row.unit ? row.unit->text : std::string()));
        } else if (row.percentage && lower_text(in.meaning).find("percent") == std::string::npos) {
            value = engine::InputValue::real(row.x / 100.0);
        } else if (in.input_type() == pack::InputType::Integer) {
            value = engine::InputValue::integer(truncated(row.x));
        }
        // "decays at 12% per hour" on a rate that is negative for a decay.
        if (value.kind() == engine::InputValue::Kind::Float && negative_for_decrease(in.meaning) &&
            describes_decrease(row.meaning) && std::get<double>(value.v) > 0.0)
            value = engine::InputValue::real(-std::get<double>(value.v));
        if (dimensioned_kind(s.engine.pack, in.kind) == nullptr && !is_pure(row.unit))
            s.reading.notes.push_back(unit_not_used(row.unit->text));
        s.placed.insert_or_assign(in.symbol, std::move(value));
        // "8 minutes", "0.5 per day": the unit written in words was read with
        // the number, so the wording checks do not take it for a word of the question.
        const std::size_t span = row.percentage ? 1 : (row.unit ? row.unit->tokens_used : 0);
        const std::size_t from = row.position + span + 1;
        const std::size_t count = word_unit_length(tokens, row.position, span);
        for (std::size_t k = from; k < from + count && k < s.used.size(); ++k) s.used[k] = true;
    }
    for (std::size_t r : a.rows_left)
        if (!rows[r].soft) ++s.reading.unread;
    place_stated_zeros(s);
    place_end_point(s);
}

// ---- Step 7: the reading's inputs and needs ----------------------------------------------------

void collect_inputs(PlaceState& s) {
    const float threshold = distinctive_threshold(s.index);
    for (const pack::InputSpec& in : s.procedure.inputs) {
        if (auto it = s.placed.find(in.symbol); it != s.placed.end()) {
            s.reading.inputs.push_back({in.symbol, std::move(it->second)});
            s.placed.erase(it);
            continue;
        }
        if (in.required) {
            s.reading.needs.push_back(in.symbol);
            continue;
        }
        if (in.input_type() == pack::InputType::Choice) continue;
        for (const std::string& w : content_words(in.meaning)) {
            if (is_collection_word(w) || s.question.words.count(w) == 0) continue;
            auto weight = s.index.idf.find(std::string_view(w));
            if (weight == s.index.idf.end() || !(weight->second >= threshold)) continue;
            s.reading.doubts.push_back({DoubtKind::OptionalMentioned, w, in.symbol});
            break;
        }
    }
}

}  // namespace ask
