// The command reader's value readers: input matching, unit checks, change
// verbs, set phrases, the question test and the input sentence.
//
// Index: [input matching] [units] [set actions] [change verbs] [set phrases]
// [questions]
#include "intent/intent_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/utf8.h"
#include "capability/units.h"
#include "exact/sym_rational.h"
#include "modules/py_str.h"
#include "search/ask_declared.h"
#include "search/ask_numbers.h"
#include "search/ask_words.h"
#include "symbolic/pysym.h"
#include "symbolic/symparse.h"

namespace intent {

namespace {

using SV = std::string_view;
using pack::InputType;

std::vector<std::string> symbols_of(std::span<const ScreenInput> inputs) {
    std::vector<std::string> out;
    for (const ScreenInput& in : inputs) out.push_back(in.symbol);
    return out;
}

std::string no_input_message(std::span<const Word> name, std::span<const ScreenInput> inputs) {
    return "the open capability has no input \"" + join_typed_words(name) + "\": its inputs are " +
           join_names(symbols_of(inputs));
}

std::string which_input_message(std::span<const ScreenInput> inputs) {
    return "which input? The inputs are " + join_names(symbols_of(inputs));
}

const ScreenInput* input_by_symbol(std::span<const ScreenInput> inputs, SV symbol) {
    for (const ScreenInput& in : inputs)
        if (in.symbol == symbol) return &in;
    return nullptr;
}

std::string one_of_message(const ScreenInput& in) {
    std::string list =
        in.input_type() == InputType::Boolean ? std::string("true, false") : join_names(in.choices);
    return in.symbol + " is one of: " + list;
}

// A value text read as a float: a plain decimal with an optional sign, or
// inf, infinity and nan in any case.
std::optional<double> read_float(SV text) {
    text = utf8::trim_white_space(text);
    SV body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    std::string lower = lower_text(body);
    bool special = lower == "inf" || lower == "infinity" || lower == "nan";
    std::string whole(text);
    if (!special) {
        if (body.empty() || body.find_first_not_of("0123456789.eE+-") != SV::npos)
            return std::nullopt;
        bool digits =
            std::any_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) return std::nullopt;
    }
    char* end = nullptr;
    double v = std::strtod(whole.c_str(), &end);
    if (end != whole.c_str() + whole.size()) return std::nullopt;
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// [input matching]
// ---------------------------------------------------------------------------

namespace {

std::vector<std::string> split_text(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(sep, start);
        std::string_view piece = text.substr(start, at == std::string_view::npos ? at : at - start);
        if (!piece.empty()) out.emplace_back(piece);
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

// The input whose role the words name ("the room temperature", "the
// starting temperature"): every significant word is a word of one of its
// role's cue phrases or quantity names, compared in the model's normal form
// and by stem. One such input is the answer; none or several name nothing.
InputMatch match_by_role(std::span<const ScreenInput> inputs, std::span<const Word> words) {
    std::vector<std::string> pieces;
    for (const std::string& w : significant_words(words))
        for (std::string& piece : split_text(w, '-'))
            if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.empty()) return NoInput{};
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::vector<std::string> role;
        for (const std::string& phrase : inputs[i].role_words)
            for (std::string& w : split_text(phrase, ' ')) role.push_back(std::move(w));
        if (role.empty()) continue;
        const bool all = std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) {
            const std::string normal = ask::normalize_word(p);
            const std::string stem = word_stem(p);
            return std::any_of(role.begin(), role.end(), [&](const std::string& r) {
                return r == normal || r == p || word_stem(r) == stem;
            });
        });
        if (!all) continue;
        if (found) return NoInput{};
        found = i;
    }
    if (!found) return NoInput{};
    return *found;
}

}  // namespace

InputMatch match_input(std::span<const ScreenInput> inputs, std::span<const Word> words) {
    if (inputs.empty() || words.empty()) return NoInput{};
    std::vector<std::string> stems;
    for (const std::string& w : significant_words(words)) {
        std::size_t start = 0;
        while (start <= w.size()) {
            std::size_t dash = w.find('-', start);
            std::string piece =
                w.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
            if (!piece.empty()) {
                std::string stem = word_stem(piece);
                if (!stem.empty()) stems.push_back(std::move(stem));
            }
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
    }
    // Symbol pass: the first word that names an input decides; the symbol as
    // typed first, then the only input with it in another letter case.
    for (const Word& w : words) {
        std::optional<std::size_t> hit;
        for (std::size_t i = 0; i < inputs.size() && !hit; ++i)
            if (w.text == inputs[i].symbol) hit = i;
        if (!hit) {
            std::size_t count = 0;
            for (std::size_t i = 0; i < inputs.size(); ++i)
                if (utf8::count(inputs[i].symbol) > 1 && w.lower == lower_text(inputs[i].symbol)) {
                    hit = i;
                    ++count;
                }
            if (count != 1) hit.reset();
        }
        if (!hit) continue;
        const std::size_t i = *hit;
        const std::string& symbol = inputs[i].symbol;
        std::vector<std::string> meaning = text_stems(inputs[i].meaning);
        std::string symbol_stem = word_stem(symbol);
        for (const std::string& s : stems)
            if (s != symbol_stem && s != "input" && s != "value" &&
                std::find(meaning.begin(), meaning.end(), s) == meaning.end())
                return NoInput{};
        return i;
    }
    // Meaning pass.
    if (stems.empty()) return NoInput{};
    std::vector<std::size_t> candidates, exact;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::vector<std::string> meaning = text_stems(inputs[i].meaning);
        bool all = std::all_of(stems.begin(), stems.end(), [&](const std::string& s) {
            return std::find(meaning.begin(), meaning.end(), s) != meaning.end();
        });
        if (!all) continue;
        candidates.push_back(i);
        if (meaning == stems) exact.push_back(i);
    }
    if (candidates.empty()) return match_by_role(inputs, words);
    if (candidates.size() == 1) return candidates[0];
    if (exact.size() == 1) return exact[0];
    // "20 steps": the meaning that ends with the words in the plural
    // ("number of steps") rather than one that only holds them ("step
    // size"). "the step" in the singular may be either, and is asked.
    const std::vector<std::string> significant = significant_words(words);
    const std::string last = significant.empty() ? std::string() : significant.back();
    const bool plural = last.size() > 3 && last.back() == 's' && !last.ends_with("ss");
    std::vector<std::size_t> ending;
    for (std::size_t i : plural ? candidates : std::vector<std::size_t>{}) {
        std::vector<std::string> meaning = text_stems(inputs[i].meaning);
        if (meaning.size() >= stems.size() &&
            std::equal(stems.begin(), stems.end(),
                       meaning.end() - static_cast<std::ptrdiff_t>(stems.size())))
            ending.push_back(i);
    }
    if (ending.size() == 1) return ending[0];
    std::vector<std::string> listed;
    for (std::size_t i : candidates)
        listed.push_back(inputs[i].symbol + " (" + inputs[i].meaning + ")");
    return Message{"\"" + join_typed_words(words) + "\" fits more than one input: " +
                   join_names(listed) + "; name it by its symbol"};
}

// ---------------------------------------------------------------------------
// [units]
// ---------------------------------------------------------------------------

namespace {

// The quantity an input measures, named for a message ("a stiffness"), and
// whether it is a pure number (a count, a fraction, a ratio).
struct Measured {
    std::string name;
    bool pure = false;
};

// What the input measures, when the unit is one the engine's unit reader
// reads and its dimension is none of the input's quantities'; none when the
// unit fits, or when either side is unknown.
std::optional<Measured> other_quantity(const ScreenInput& in, const std::string& unit) {
    if (in.quantities.empty()) return std::nullopt;
    const std::string lower = lower_text(unit);
    for (const InputQuantity& q : in.quantities)
        if (std::find(q.unit_words.begin(), q.unit_words.end(), lower) != q.unit_words.end())
            return std::nullopt;
    auto parsed = units::parse_unit(unit);
    if (!parsed.ok()) return std::nullopt;
    for (const InputQuantity& q : in.quantities)
        if (q.dim == parsed.value().dim) return std::nullopt;
    std::string name = in.quantities.front().name;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (name == "number" || name == "count" || name == "fraction") return Measured{"", true};
    const bool vowel = !name.empty() && std::string_view("aeiou").find(name[0]) != SV::npos;
    return Measured{std::string(vowel ? "an " : "a ") + name, false};
}

}  // namespace

vn::Result<SetValue, std::string> check_value_unit(const ScreenInput& in,
                                                   const NumberPhrase& phrase) {
    const bool plain = !in.takes_unit && (in.input_type() == InputType::Number ||
                                          in.input_type() == InputType::Integer);
    if (!phrase.unit) {
        std::optional<std::string> unit;
        if (in.takes_unit && !in.unit.empty()) unit = in.unit;
        return SetValue{phrase.text, unit, std::nullopt};
    }
    std::string unit = *phrase.unit;
    if (unit == "%") {
        // "40%" of a fraction is 0.4; any other input takes its value as typed.
        if (plain && in.fraction)
            return SetValue{ask::shortest_text(phrase.value / 100.0), std::nullopt, std::nullopt};
        return vn::Err{in.symbol + " takes a value, not a percentage (say \"increase " + in.symbol +
                       " by 10%\")"};
    }
    if (unit == "k" || unit == "M") {
        auto base = parse_unit_abbreviation(in.unit);
        if (!base) return vn::Err{in.symbol + " has no unit to put \"" + unit + "\" in front of"};
        std::string joined = unit + base->first;
        if (!parse_unit_abbreviation(joined)) return vn::Err{joined + " is not a unit"};
        unit = joined;
    }
    if (plain) {
        // The number is taken and the unit said to be left out, once the unit
        // is one of the quantity the input measures.
        if (auto other = other_quantity(in, unit)) {
            if (other->pure)
                return vn::Err{in.symbol + " is a pure number: it takes no unit (" + unit + ")"};
            return vn::Err{in.symbol + " (" + in.meaning + ") is " + other->name + "; " +
                           phrase.text + " " + unit + " is another quantity"};
        }
        return SetValue{phrase.text, std::nullopt, ask::unit_not_used(unit)};
    }
    auto said = parse_unit_abbreviation(unit);
    auto own = parse_unit_abbreviation(in.unit);
    if (said && own && said->first != own->first)
        return vn::Err{in.symbol + " (" + in.meaning + ") is in " + in.unit + "; " + phrase.text +
                       " " + unit + " is another quantity"};
    return SetValue{phrase.text, unit, std::nullopt};
}

vn::Result<double, std::string> amount_in_input_unit(const ScreenInput& in,
                                                     const NumberPhrase& phrase) {
    if (!phrase.unit) return phrase.value;
    auto said = parse_unit_abbreviation(*phrase.unit);
    if (!said) return vn::Err{"\"" + *phrase.unit + "\" is not a unit for " + in.symbol};
    auto own = parse_unit_abbreviation(in.unit);
    if (!own) return vn::Err{in.symbol + " has no unit to compare " + *phrase.unit + " with"};
    if (said->first != own->first)
        return vn::Err{in.symbol + " is in " + in.unit + "; " + *phrase.unit +
                       " is another quantity"};
    return phrase.value * said->second / own->second;
}

// ---------------------------------------------------------------------------
// [polynomials]
// ---------------------------------------------------------------------------

namespace {

// The distinct ASCII letters of a text outside the exponents of written
// numbers ("2e3").
std::string letters_of(SV text) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
        if ((c == 'e' || c == 'E') && i > 0 && (digit(text[i - 1]) || text[i - 1] == '.')) {
            std::size_t j = i + 1;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
            if (j < text.size() && digit(text[j])) continue;
        }
        if (out.find(c) == std::string::npos) out += c;
    }
    return out;
}

}  // namespace

bool is_polynomial_input(const ScreenInput& input) {
    return !input.coefficient_order.empty() && input.input_type() == InputType::Vector;
}

vn::Result<std::string, std::string> polynomial_coefficients(const ScreenInput& input, SV text) {
    const std::string letters = letters_of(text);
    const std::string refusal = "\"" + std::string(text) +
                                "\" is not a polynomial in one variable; " + input.symbol +
                                " takes its coefficients, e.g. s^3 + 2s + 8";
    if (letters.size() != 1) return vn::Err{refusal};
    const std::string variable(1, letters[0]);
    auto parsed = symparse::parse_expression(text, {variable});
    if (!parsed.ok()) return vn::Err{refusal};
    auto coeffs = pysym::poly_coeffs(parsed.value(), variable);
    if (!coeffs) return vn::Err{refusal};
    std::vector<double> values;  // lowest power first
    for (const sym::ExprRef& c : *coeffs) {
        if (!c->is_number()) return vn::Err{refusal};
        values.push_back(sym::rational_to_f64(c->number()));
    }
    while (values.size() > 1 && values.back() == 0.0) values.pop_back();
    if (input.coefficient_order == "descending") std::reverse(values.begin(), values.end());
    std::string out;
    for (double v : values) out += (out.empty() ? "" : ", ") + ask::shortest_text(v + 0.0);
    return out;
}

// ---------------------------------------------------------------------------
// [set actions]
// ---------------------------------------------------------------------------

namespace {

// What the words name among a choice or boolean input's values: the value,
// or, for a choice input, whether they name a value the input does not
// offer ("implicit euler" where the methods are euler, heun, midpoint and
// rk4).
struct ChoiceRead {
    std::optional<std::string> value;
    bool not_offered = false;
};

ChoiceRead read_choice(const ScreenInput& in, std::span<const Word> words) {
    static constexpr SV kYes[] = {"on", "true", "yes"};
    static constexpr SV kNo[] = {"false", "off", "no"};
    if (in.input_type() == InputType::Boolean) {
        if (has_any(words, kYes)) return {"true", false};
        if (has_any(words, kNo)) return {"false", false};
        return {};
    }
    if (in.choices.empty()) return {};
    // A choice's own text and the names the model declares for choice
    // values, the longest first: "improved euler" names heun before "euler"
    // names euler, and a name of a value the input does not offer ("implicit
    // euler") names nothing rather than the shorter value inside it.
    struct Name {
        std::size_t letters = 0;
        const std::string* choice = nullptr;  // null: a value the input does not offer
        std::string plain;                    // an own text without blanks, "-" and "_"
        ask::Phrase phrase;                   // a declared name's words
    };
    std::vector<Name> names;
    for (const std::string& c : in.choices) {
        Name n{0, &c, {}, {}};
        for (char ch : lower_text(c))
            if (ch != ' ' && ch != '-' && ch != '_') n.plain += ch;
        n.letters = n.plain.size();
        names.push_back(std::move(n));
    }
    for (const ChoiceName& declared : in.choice_names) {
        Name n{0, nullptr, {}, ask::phrase_of(declared.name)};
        if (n.phrase.empty()) continue;
        for (const std::string& w : n.phrase) n.letters += w.size();
        for (const std::string& c : in.choices)
            if (lower_text(c) == declared.value) n.choice = &c;
        names.push_back(std::move(n));
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const Name& a, const Name& b) { return a.letters > b.letters; });
    // An own text is found in the words joined without blanks, where spaces,
    // hyphens and underscores count on neither side ("dirichlet-neumann" and
    // "dirichlet neumann" both name "dirichlet-neumann"); a declared name as
    // whole words, in the form the question reader compares them.
    std::string joined, lower;
    for (const Word& w : words) {
        lower += (lower.empty() ? "" : " ") + w.lower;
        for (char c : w.lower)
            if (c != '-' && c != '_') joined += c;
    }
    const ask::Phrase typed = ask::phrase_of(lower);
    bool shadowing = false;  // a longer name of a value not offered was found
    for (const Name& n : names) {
        const bool found = n.phrase.empty()
                               ? joined.find(n.plain) != std::string::npos
                               : std::search(typed.begin(), typed.end(), n.phrase.begin(),
                                             n.phrase.end()) != typed.end();
        if (!found) continue;
        if (n.choice == nullptr) {
            shadowing = true;
            continue;
        }
        // A value of the input inside the name of one it does not offer
        // ("euler" in "implicit euler") is not the value meant.
        if (shadowing) return {std::nullopt, true};
        return {*n.choice, false};
    }
    return {};
}

}  // namespace

std::optional<std::string> read_choice_value(const ScreenInput& in, std::span<const Word> words) {
    return read_choice(in, words).value;
}

step::Step set_action(std::string symbol, std::string value, std::optional<std::string> unit) {
    return step::make(action::kind::Set{std::move(symbol), std::move(value), std::move(unit)});
}

bool number_follows(std::span<const Word> words, std::size_t p) {
    return p + 1 < words.size() && read_number_at(words, p + 1).has_value();
}

// ---------------------------------------------------------------------------
// [change verbs]
// ---------------------------------------------------------------------------

namespace {

struct FactorRow {
    SV word;
    double factor;
};
constexpr FactorRow kFactors[] = {{"double", 2}, {"twice", 2},     {"triple", 3},
                                  {"treble", 3}, {"quadruple", 4}, {"halve", 0.5}};
constexpr SV kFactorWords[] = {"double", "twice", "triple", "treble", "quadruple", "halve"};
constexpr SV kMultiply[] = {"multiplied", "multiply", "times"};
constexpr SV kDivide[] = {"divided", "divide"};
constexpr SV kAdd[] = {"add", "plus"};
constexpr SV kSubtract[] = {"minus", "subtract", "take"};
constexpr SV kIncrease[] = {"up",    "more",   "grow",   "lift",   "bump",    "raise",
                            "boost", "bigger", "larger", "higher", "greater", "increase"};
constexpr SV kDecrease[] = {"cut",    "less",   "drop",    "down",     "lower",    "reduce",
                            "shrink", "lessen", "smaller", "decrease", "decrement"};
constexpr SV kSmall[] = {"bit", "little", "slightly", "somewhat"};
constexpr SV kLarge[] = {"much", "lot", "way"};
constexpr SV kChangeFiller[] = {
    "make",
    "set",
    "change",
    "the",
    "a",
    "bit",
    "little",
    "slightly",
    "much",
    "lot",
    "way",
    "by",
    "to",
    "it",
    "times",
    "multiply",
    "multiplied",
    "divide",
    "divided",
    "add",
    "plus",
    "subtract",
    "minus",
    "take",
    "from",
    "in",
    "half",
    "of",
    "and",
    "please",
    "value",
    "some",
    "more",
    "less",
    "than",
    "is",
    "be",
    "should",
    "turn",
    "go",
    "push",
    "pull",
    "can",
    "you",
    "would",
    "could",
    "get",
    "rather",
    "somewhat",
    "even",
    "percent",
    "%",
    "factor",
    "fold",
    "away",
    "off",
    "x",
    // "twice as big", "three times as large"
    "as",
    "big",
    "large",
};
static_assert(std::size(kChangeFiller) == 60);
constexpr SV kPointing2[] = {"it", "that"};

}  // namespace

namespace {

// The words of a change phrase: its factor or verbs, the number it holds and
// the words left to name the input ("halve the step size" names "step size").
struct ChangePhrase {
    std::optional<double> factor;
    bool multiply = false, divide = false, add = false, subtract = false;
    bool increase = false, decrease = false;
    std::optional<NumberPhrase> number;
    Words name;
};

std::optional<ChangePhrase> read_change_phrase(std::span<const Word> words) {
    ChangePhrase c;
    for (const auto& row : kFactors)
        if (has_any(words, std::span<const SV>(&row.word, 1))) {
            c.factor = row.factor;
            break;
        }
    if (!c.factor && (phrase_position(words, "in half") || phrase_position(words, "by half")))
        c.factor = 0.5;
    c.multiply = has_any(words, kMultiply);
    c.divide = has_any(words, kDivide);
    c.add = has_any(words, kAdd);
    c.subtract = has_any(words, kSubtract);
    c.increase = has_any(words, kIncrease);
    c.decrease = has_any(words, kDecrease);
    if (c.increase && c.decrease) return std::nullopt;
    if (!c.factor && !c.multiply && !c.divide && !c.add && !c.subtract && !c.increase &&
        !c.decrease)
        return std::nullopt;
    for (std::size_t i = 0; i < words.size();) {
        if (auto n = read_number_at(words, i)) {
            i += std::max<std::size_t>(n->words, 1);
            c.number = std::move(n);
            continue;
        }
        SV w = words[i].lower;
        if (!is_one_of(w, kIncrease) && !is_one_of(w, kDecrease) && !is_one_of(w, kFactorWords) &&
            !is_one_of(w, kChangeFiller))
            c.name.push_back(words[i]);
        ++i;
    }
    return c;
}

}  // namespace

ReaderOutcome read_change(std::span<const Word> words, const ScreenContext& context) {
    std::optional<ChangePhrase> phrase = read_change_phrase(words);
    if (!phrase) return NotMine{};
    auto& [factor, multiply, divide, add, subtract, increase, decrease, number, name] = *phrase;
    bool pointing = has_any(words, kPointing2);

    const ScreenInput* input = nullptr;
    InputMatch m = match_input(context.inputs, name);
    if (const auto* msg = std::get_if<Message>(&m)) return *msg;
    if (const auto* at = std::get_if<std::size_t>(&m)) {
        input = &context.inputs[*at];
    } else if (context.last_set && (name.empty() || pointing)) {
        input = input_by_symbol(context.inputs, *context.last_set);
        if (!input) return NotMine{};
    } else if (pointing && name.empty() && !number && context.enlarged_figure && decrease) {
        return CommandPlan{{step::make(action::kind::Close{})}, std::nullopt};
    } else if (name.empty() && (factor || pointing)) {
        if (context.inputs.empty()) return NotMine{};
        return Message{which_input_message(context.inputs)};
    } else if (name.empty()) {
        return NotMine{};
    } else {
        if (!context.inputs.empty() && looks_like_symbol(name[0], name.size()))
            return Message{no_input_message(name, context.inputs)};
        return NotMine{};
    }

    auto x = read_float(input->value);
    if (!x)
        return Message{input->symbol + " is \"" + input->value +
                       "\" now: only a number can be made larger or smaller"};
    double next = 0.0;
    if (factor) {
        next = *x * *factor;
    } else if (multiply && number) {
        next = *x * number->value;
    } else if (divide && number) {
        if (number->value == 0.0) return Message{"dividing by zero is not a value"};
        next = *x / number->value;
    } else if (number) {
        double sign = add ? 1.0 : (subtract || decrease) ? -1.0 : 1.0;
        bool percent = number->unit && *number->unit == "%";
        auto to = phrase_position(words, "to");
        if (to && number_follows(words, *to) && !percent) {
            auto set = check_value_unit(*input, *number);
            if (!set.ok()) return Message{set.error()};
            return CommandPlan{{set_action(input->symbol, set.value().text, set.value().unit)},
                               set.value().note};
        }
        if (percent) {
            next = *x * (1.0 + sign * number->value / 100.0);
        } else {
            auto amount = amount_in_input_unit(*input, *number);
            if (!amount.ok()) return Message{amount.error()};
            next = *x + sign * amount.value();
        }
    } else if (increase || decrease) {
        double f = increase ? 2.0 : 0.5;
        if (has_any(words, kSmall))
            f = increase ? 1.1 : 0.9;
        else if (has_any(words, kLarge))
            f = increase ? 10.0 : 0.1;
        next = *x * f;
    } else {
        return NotMine{};
    }

    std::string text;
    if (input->input_type() == InputType::Integer) {
        double r = std::round(next);
        std::int64_t whole = 0;
        if (std::isnan(r))
            whole = 0;
        else if (r >= 9.2233720368547758e18)
            whole = std::numeric_limits<std::int64_t>::max();
        else if (r <= -9.2233720368547758e18)
            whole = std::numeric_limits<std::int64_t>::min();
        else
            whole = static_cast<std::int64_t>(r);
        text = std::to_string(whole);
    } else {
        text = number_text(next);
    }
    std::optional<std::string> unit;
    if (input->takes_unit && !input->unit.empty()) unit = input->unit;
    return CommandPlan{{set_action(input->symbol, std::move(text), std::move(unit))}, std::nullopt};
}

// A change verb before the words of an input the page does not have ("halve
// the step size" where there is no step): no other reader took the words, so
// the page's inputs are named, as for "set k to 3".
ReaderOutcome read_change_of_missing_input(std::span<const Word> words,
                                           const ScreenContext& context) {
    std::optional<ChangePhrase> phrase = read_change_phrase(words);
    if (!phrase || context.inputs.empty() || phrase->name.empty() || phrase->name.size() > 3 ||
        has_any(words, kPointing2) || !is_one_of(words[0].lower, kFactorWords))
        return NotMine{};
    if (!std::holds_alternative<NoInput>(match_input(context.inputs, phrase->name)))
        return NotMine{};
    return Message{no_input_message(phrase->name, context.inputs)};
}

// ---------------------------------------------------------------------------
// [set phrases]
// ---------------------------------------------------------------------------

namespace {

constexpr SV kQuestionStarts[] = {"a",    "an",    "how",     "why",       "what",
                                  "find", "which", "compute", "calculate", "determine"};
// "switch" is a setting verb too: "switch the method to heun" (the window's
// own switches, "switch to dark mode", are read before set phrases).
constexpr SV kPrefixWords[] = {"a",    "an",     "set",    "put",    "use",   "let",
                               "try",  "the",    "enter",  "make",   "type",  "give",
                               "fill", "change", "assign", "update", "switch"};
constexpr SV kSettingVerbs[] = {"set",  "put",  "use",    "let",    "enter",  "make",  "type",
                                "give", "fill", "change", "assign", "update", "switch"};
constexpr SV kConnectors[] = {"to",     "=",  "at",     "as",      "be",   "is",   "equal",
                              "equals", "of", "should", "becomes", "into", "with", "on"};
constexpr SV kNameFillers[] = {"a", "an", "the", "value"};
constexpr SV kTrailingFillers[] = {".", "!", "now", "please", "thanks", "instead"};
constexpr SV kPointing3[] = {"it", "that", "this"};

bool is_list_input(const ScreenInput& in) {
    const InputType t = in.input_type();
    return t == InputType::Vector || t == InputType::Matrix || t == InputType::Edges;
}

// The words of a typed value as one text: a blank between words, none before
// a comma ("[[1", ",", "2]" gives "[[1, 2]").
std::string join_value_words(std::span<const Word> words) {
    std::string out;
    for (const Word& w : words) {
        if (!out.empty() && w.text != ",") out += ' ';
        out += w.text;
    }
    return out;
}

ReaderOutcome set_with_unit(const ScreenInput& in, const NumberPhrase& phrase) {
    auto set = check_value_unit(in, phrase);
    if (!set.ok()) return Message{set.error()};
    return CommandPlan{{set_action(in.symbol, set.value().text, set.value().unit)},
                       set.value().note};
}

}  // namespace

ReaderOutcome read_bare_choice(std::span<const Word> words, std::size_t prefix, bool setting_verb,
                               std::span<const ScreenInput> inputs) {
    if (!setting_verb) return NotMine{};
    std::span<const Word> rest = words.subspan(std::min(prefix, words.size()));
    const ScreenInput* found = nullptr;
    const ScreenInput* not_offered = nullptr;
    std::string value;
    int count = 0, others = 0;
    for (const ScreenInput& in : inputs) {
        if (in.input_type() != InputType::Choice) continue;
        ChoiceRead read = read_choice(in, rest);
        if (read.value) {
            ++count;
            found = &in;
            value = *read.value;
        } else if (read.not_offered) {
            ++others;
            not_offered = &in;
        }
    }
    // "use implicit euler" where the method is euler, heun, midpoint or rk4:
    // the choices are named, never the shorter value inside the name.
    if (count == 0 && others == 1) return Message{one_of_message(*not_offered)};
    if (count != 1) return NotMine{};
    return CommandPlan{{set_action(found->symbol, value, std::nullopt)}, std::nullopt};
}

namespace {

// The word form of a set phrase, without a number: "method to rk4", "set F
// to sin t", "use heun".
ReaderOutcome read_word_value(std::span<const Word> words, std::size_t prefix, bool setting_verb,
                              std::span<const ScreenInput> inputs) {
    std::size_t connector = 0;
    while (connector < words.size() && !is_one_of(words[connector].lower, kConnectors)) ++connector;
    if (connector == words.size()) return read_bare_choice(words, prefix, setting_verb, inputs);
    std::span<const Word> name =
        connector > prefix ? words.subspan(prefix, connector - prefix) : std::span<const Word>();
    InputMatch m = match_input(inputs, name);
    if (const auto* msg = std::get_if<Message>(&m)) return *msg;
    const auto* i = std::get_if<std::size_t>(&m);
    if (!i) {
        ReaderOutcome bare = read_bare_choice(words, prefix, setting_verb, inputs);
        // "set method to heun" on a page without a method: its inputs are
        // named, as for a number ("set R9 to 5").
        static constexpr SV kNamingVerbs[] = {"set", "change", "switch"};
        Words named = value_words(name, kNameFillers);
        if (std::holds_alternative<NotMine>(bare) && is_one_of(words[0].lower, kNamingVerbs) &&
            named.size() == 1 && !inputs.empty())
            return Message{no_input_message(named, inputs)};
        return bare;
    }
    const ScreenInput& input = inputs[*i];
    std::span<const Word> value = words.subspan(connector + 1);
    if (input.input_type() == InputType::Choice || input.input_type() == InputType::Boolean) {
        auto v = read_choice_value(input, value);
        // "set damped on": the connector "on" is the value itself.
        if (!v && value.empty()) v = read_choice_value(input, words.subspan(connector));
        if (v) return CommandPlan{{set_action(input.symbol, *v, std::nullopt)}, std::nullopt};
        return Message{one_of_message(input)};
    }
    if (input.input_type() == InputType::Number || input.input_type() == InputType::Integer)
        return NotMine{};
    if (value.empty()) return NotMine{};
    return CommandPlan{{set_action(input.symbol, join_value_words(value), std::nullopt)},
                       std::nullopt};
}

}  // namespace

ReaderOutcome read_set_value(std::span<const Word> words, const ScreenContext& context) {
    if (words.empty() || is_one_of(words[0].lower, kQuestionStarts)) return NotMine{};
    std::span<const ScreenInput> inputs = context.inputs;
    // The prefix stops at an input's symbol as typed: "set A to ..." names A.
    std::size_t prefix = 0;
    while (prefix < words.size() && is_one_of(words[prefix].lower, kPrefixWords) &&
           !input_by_symbol(inputs, words[prefix].text))
        ++prefix;
    bool setting_verb = prefix > 0 && is_one_of(words[0].lower, kSettingVerbs);

    // Value first: "use 2 for n".
    std::size_t for_at = 0;
    while (for_at < words.size() && words[for_at].lower != "for") ++for_at;
    if (for_at < words.size() && for_at >= prefix) {
        std::span<const Word> before = words.first(for_at);
        for (std::size_t i = prefix; i < for_at; ++i) {
            auto phrase = read_number_at(before, i);
            if (!phrase) continue;
            if (i + phrase->words == for_at) {
                std::span<const Word> after = words.subspan(for_at + 1);
                InputMatch m = match_input(inputs, after);
                if (const auto* msg = std::get_if<Message>(&m)) return *msg;
                if (const auto* at = std::get_if<std::size_t>(&m))
                    return set_with_unit(inputs[*at], *phrase);
                if (setting_verb && !inputs.empty())
                    return Message{no_input_message(after, inputs)};
                return NotMine{};
            }
            break;
        }
    }

    // An expression, a list or a matrix takes everything after the connector
    // ("set f to t + 1", "set coeffs to 1, 2, 3"), numbers in it included.
    {
        std::size_t connector = prefix;
        while (connector < words.size() && !is_one_of(words[connector].lower, kConnectors))
            ++connector;
        if (connector > prefix && connector + 1 < words.size()) {
            InputMatch m = match_input(inputs, words.subspan(prefix, connector - prefix));
            if (const auto* i = std::get_if<std::size_t>(&m);
                i && (is_list_input(inputs[*i]) || inputs[*i].input_type() == InputType::Text)) {
                std::string value = join_value_words(words.subspan(connector + 1));
                // A polynomial typed for its coefficients ("s^3 + 2s + 8").
                if (is_polynomial_input(inputs[*i]) && !letters_of(value).empty()) {
                    auto coeffs = polynomial_coefficients(inputs[*i], value);
                    if (!coeffs.ok()) return Message{coeffs.error()};
                    value = coeffs.value();
                }
                return CommandPlan{{set_action(inputs[*i].symbol, std::move(value), std::nullopt)},
                                   std::nullopt};
            }
        }
    }

    // A number: "set p to 0.5", "K = 1000".
    std::optional<NumberPhrase> phrase;
    std::size_t at = prefix;
    for (; at < words.size(); ++at)
        if ((phrase = read_number_at(words, at))) break;
    if (phrase) {
        // A rate given per a time unit ("k = 0.05 per minute"): the unit is
        // 1/min, which a plain-number input notes and leaves out.
        const std::size_t after = at + phrase->words;
        if (!phrase->unit && after + 1 < words.size() && words[after].lower == "per")
            if (auto time = read_unit_word(words, after + 1);
                time && time->words == 1 && is_time_unit(time->unit)) {
                phrase->unit = "1/" + time->unit;
                phrase->words += 2;
            }
        Words name;
        for (std::size_t i = prefix; i < at; ++i)
            if (!is_one_of(words[i].lower, kConnectors) && !is_one_of(words[i].lower, kNameFillers))
                name.push_back(words[i]);
        // A list input takes everything after the connector: "set coeffs to 1, 2, 3, 10".
        if (!name.empty() && !(name.size() == 1 && is_one_of(name[0].lower, kPointing3))) {
            InputMatch m = match_input(inputs, name);
            if (const auto* i = std::get_if<std::size_t>(&m); i && is_list_input(inputs[*i])) {
                std::size_t from = prefix;
                while (from < at && !is_one_of(words[from].lower, kConnectors)) ++from;
                if (from < at) ++from;
                return CommandPlan{
                    {set_action(inputs[*i].symbol, join_value_words(words.subspan(from)),
                                std::nullopt)},
                    std::nullopt};
            }
        }
        Words trailing;
        for (std::size_t i = at + phrase->words; i < words.size(); ++i)
            if (!is_one_of(words[i].lower, kTrailingFillers)) trailing.push_back(words[i]);
        if (!trailing.empty()) {
            // "use 20 steps": the words after the number name the input.
            if (!name.empty() || !setting_verb) return NotMine{};
            InputMatch m = match_input(inputs, trailing);
            if (const auto* msg = std::get_if<Message>(&m)) return *msg;
            const auto* i = std::get_if<std::size_t>(&m);
            if (i == nullptr) return NotMine{};
            NumberPhrase bare = *phrase;
            bare.unit.reset();  // "20 steps": "steps" is no unit
            return set_with_unit(inputs[*i], bare);
        }
        const ScreenInput* input = nullptr;
        if (name.empty() || (name.size() == 1 && is_one_of(name[0].lower, kPointing3))) {
            const ScreenInput* last =
                context.last_set ? input_by_symbol(inputs, *context.last_set) : nullptr;
            if (last) {
                if (name.empty() && !setting_verb) return NotMine{};
                input = last;
            } else {
                if (name.empty()) return NotMine{};
                return Message{which_input_message(inputs)};
            }
        } else {
            InputMatch m = match_input(inputs, name);
            if (const auto* msg = std::get_if<Message>(&m)) return *msg;
            if (const auto* i = std::get_if<std::size_t>(&m)) {
                input = &inputs[*i];
            } else {
                // A name that is no input of the page: say which inputs there are.
                bool after_equals = at > 0 && words[at - 1].lower == "=";
                if ((setting_verb || after_equals) &&
                    (looks_like_symbol(name[0], name.size()) || name.size() <= 3)) {
                    if (!inputs.empty()) return Message{no_input_message(name, inputs)};
                    return Message{"no capability is open, so there is no input \"" +
                                   join_typed_words(name) + "\" (open one first)"};
                }
                return NotMine{};
            }
        }
        if (input->input_type() == InputType::Choice || input->input_type() == InputType::Boolean)
            return Message{one_of_message(*input)};
        return set_with_unit(*input, *phrase);
    }

    return read_word_value(words, prefix, setting_verb, inputs);
}

// ---------------------------------------------------------------------------
// [questions]
// ---------------------------------------------------------------------------

bool looks_like_question(std::span<const Word> words) {
    static constexpr SV kAppWords[] = {
        "tab",    "app",    "menu",   "mode",   "page",   "theme",   "click",      "button",
        "window", "screen", "scroll", "figure", "search", "sidebar", "screenshot", "navigation"};
    static constexpr SV kStarts[] = {"a",       "is",      "an",       "if",        "how",
                                     "why",     "can",     "what",     "find",      "when",
                                     "does",    "which",   "solve",    "given",     "derive",
                                     "compute", "explain", "estimate", "calculate", "determine"};
    if (words.empty() || has_any(words, kAppWords)) return false;
    bool value = false;
    for (std::size_t i = 0; i < words.size() && !value; ++i) {
        if (words[i].lower == "=") value = true;
        auto n = read_number_at(words, i);
        if (n && n->unit && *n->unit != "%") value = true;
    }
    bool question = is_one_of(words[0].lower, kStarts);
    std::size_t letters = static_cast<std::size_t>(std::count_if(
        words.begin(), words.end(), [](const Word& w) { return has_letter(w.lower); }));
    if ((question && letters > 3) || (value && letters > 2)) return true;
    static constexpr SV kMark[] = {"?"};
    if (has_any(words, kMark)) return letters > 3;
    return false;
}

std::string describe_input(SV symbol, SV meaning, SV value, SV unit) {
    std::string name(symbol);
    if (!meaning.empty()) {
        std::size_t i = 0;
        utf8::next(meaning, i);
        name = py::str_upper(meaning.substr(0, i)) + std::string(meaning.substr(i)) + " " +
               std::string(symbol);
    }
    std::string unit_part = unit.empty() ? std::string() : " " + std::string(unit);
    return name + " is " + std::string(value) + unit_part + ".";
}

}  // namespace intent
