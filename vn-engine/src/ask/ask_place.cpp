// Value placement: the order of the steps, values given to a symbol, free
// numbers placed by the words around them (a capability that declares no
// roles), and the collection of the placed values into the reading.
//
// Index: [question words and state] [the order of the steps] [values given
// to a symbol] [free numbers] [the reading's inputs and needs]
#include "ask/ask_place.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "ask/ask_grammar.h"
#include "ask/ask_roles.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

QuestionWords question_words(const SearchIndex& index, std::span<const Token> tokens) {
    QuestionWords q;
    q.tokens = tokens;
    for (const std::string& w : token_words(tokens)) q.words.insert(normalize_word(w));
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
      soft(q.tokens.size(), false),
      worded(q.tokens.size(), false) {
    reading.key = p.key;
}

bool is_distinctive(const SearchIndex& index, std::string_view word) {
    auto weight = index.idf.find(word);
    return weight != index.idf.end() &&
           weight->second >= std::log(static_cast<float>(index.entries.size()) / 15.0f + 1.0f);
}

std::vector<std::string> capabilities_with_same_inputs(const SearchIndex& index,
                                                       std::span<const pack::InputSpec> inputs) {
    InputSignature all = input_signature(inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string> out;
    for (const InputSignature& sig : {all, input_signature(inputs, true)}) {
        auto it = index.signatures.find(sig);
        if (it == index.signatures.end()) continue;
        for (const std::string& key : it->second) add_once(out, key);
    }
    return out;
}

bool placed_all_but_doubted(const Reading& r) {
    return r.unread == 0 && r.needs.empty() && !r.inputs.empty() && !r.doubts.empty();
}

void doubts_to_notes(Reading& r, const pack::Procedure* procedure) {
    if (!r.target && procedure != nullptr) r.target = procedure->primary;
    for (const Doubt& d : r.doubts) {
        if (d.kind == DoubtKind::NoResultNamed) r.result_unnamed = true;
        r.notes.push_back(d.text());
    }
    r.doubts.clear();
}

namespace {

// Everything stated was placed and every required input has a value, and the
// only doubts are about which result is asked: the capability's primary
// output answers, and the doubts stay as notes.
void settle_result_doubts(Reading& r, const pack::Procedure& procedure) {
    if (placed_all_but_doubted(r) && std::all_of(r.doubts.begin(), r.doubts.end(), is_result_doubt))
        doubts_to_notes(r, &procedure);
}

// The reading of the question's words; `settle` makes doubts only about
// the asked result notes of a complete reading.
Reading place_part(const engine::Engine& engine, const SearchIndex& index,
                   const pack::Procedure& procedure, const QuestionWords& question, bool settle) {
    PlaceState state(engine, index, procedure, question);
    state.decl = index.declared.capability(procedure.key);
    // The mathematics the capability's declarations read comes first: its
    // numbers are no values to place by words.
    read_written_math(state);
    fold_written_numbers(state);
    place_declared_shapes(state);
    // A value the capability assumes ("u = 0 on the other sides") is read
    // before a symbol takes it.
    place_assumed_values(state);
    place_stated_conditions(state);
    // A component's start given to its letter ("x = 1") is read before the
    // symbols, which take no unknown's letter.
    place_vector_start(state);
    place_by_symbol(state);
    place_lists(state);
    if (state.decl != nullptr) {
        place_linked_values(state);
        place_declared_terms(state);
        place_expressions_by_role(state);
        place_numbers_by_role(state);
        place_linked_values(state);  // the links that waited for a value
        place_implied_values(state);
        place_toward_start(state);
        place_pending_points(state);
        note_unread_terms(state);
        note_unread_expressions(state);
    } else {
        place_numbers(state);
    }
    place_choices(state);
    collect_inputs(state);
    check_target_qualifiers(state);
    check_foreign_words(state);
    check_sibling_words(state);
    check_asked_quantity(state);
    check_asked_words(state);
    check_result_words(state);
    if (settle) settle_result_doubts(state.reading, procedure);
    return std::move(state.reading);
}

// The token a follow-up starts at ("... y(0) = 0. What if y(0) = 5 instead?"):
// the first word of a declared follow-up phrase after a written number; none
// when the question has no such phrase.
std::optional<std::size_t> follow_up_at(const Declarations& d, std::span<const Token> t) {
    bool number = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        number = number || t[k].kind == TokenKind::Number || t[k].kind == TokenKind::List;
        if (!number) continue;
        for (const Phrase& p : d.words[static_cast<std::size_t>(WordClass::FollowUp)])
            if (k + p.size() <= t.size() &&
                std::equal(p.begin(), p.end(), t.begin() + static_cast<std::ptrdiff_t>(k),
                           [](const std::string& w, const Token& x) { return x.lower == w; }))
                return k;
    }
    return std::nullopt;
}

// The words of the tokens [from, to) of a question, with its pieces of
// mathematics that stand there.
QuestionWords part_of(const SearchIndex& index, const QuestionWords& q, std::size_t from,
                      std::size_t to) {
    QuestionWords part = question_words(index, q.tokens.subspan(from, to - from));
    part.cue_scores = q.cue_scores;
    for (MathPiece piece : q.math)
        if (piece.start >= from && piece.end <= to) {
            piece.start -= from;
            piece.end -= from;
            part.math.push_back(std::move(piece));
        }
    return part;
}

// The numbers of a list at every depth, in order.
void add_list_numbers(const json::Value& list, std::vector<double>& out) {
    for (const json::Value& item : list.items()) {
        if (auto x = item.to_f64()) out.push_back(*x);
        if (item.is_array()) add_list_numbers(item, out);
    }
}

// The numbers written in the question's pieces of mathematics and lists.
std::vector<double> math_numbers(const QuestionWords& q) {
    std::vector<double> out;
    for (std::size_t k = 0; k < q.tokens.size(); ++k) {
        const Token& t = q.tokens[k];
        if (t.kind == TokenKind::Number && piece_holding(q.math, k) != nullptr)
            out.push_back(t.value);
        if (t.kind != TokenKind::List) continue;
        if (std::optional<json::Value> list = read_number_list(t.text))
            add_list_numbers(*list, out);
    }
    return out;
}

// A follow-up's reading: its values replace the example's before it, which
// gives the rest; what each part leaves unread or doubts stays, but for the
// example's doubts about what it asks (the follow-up asks).
Reading follow_up_reading(Reading now, Reading example, const pack::Procedure& procedure) {
    auto placed = [&](const std::string& symbol) {
        return std::any_of(now.inputs.begin(), now.inputs.end(),
                           [&](const engine::NamedInput& in) { return in.name == symbol; });
    };
    for (engine::NamedInput& in : example.inputs)
        if (!placed(in.name)) now.inputs.push_back(std::move(in));
    auto order = [&](const engine::NamedInput& in) {
        return std::find_if(procedure.inputs.begin(), procedure.inputs.end(),
                            [&](const pack::InputSpec& spec) { return spec.symbol == in.name; }) -
               procedure.inputs.begin();
    };
    std::stable_sort(now.inputs.begin(), now.inputs.end(),
                     [&](const auto& a, const auto& b) { return order(a) < order(b); });
    std::erase_if(now.needs, placed);
    std::erase_if(now.doubts, [&](const Doubt& d) {
        return d.kind == DoubtKind::OptionalMentioned && placed(d.other);
    });
    for (Doubt& d : example.doubts)
        if (!is_word_doubt(d) && d.kind != DoubtKind::OptionalMentioned &&
            std::find(now.doubts.begin(), now.doubts.end(), d) == now.doubts.end())
            now.doubts.push_back(std::move(d));
    for (std::string& note : example.notes) add_once(now.notes, note);
    if (!now.target) now.target = example.target;
    now.unread += example.unread;
    for (std::size_t Reading::*count :
         {&Reading::equations, &Reading::zero_terms, &Reading::pieces, &Reading::slots,
          &Reading::scale_assumed, &Reading::renamed, &Reading::derived})
        now.*count += example.*count;
    settle_result_doubts(now, procedure);
    return now;
}

}  // namespace

Reading place_values(const engine::Engine& engine, const SearchIndex& index,
                     const pack::Procedure& procedure, const QuestionWords& question) {
    const std::optional<std::size_t> at = follow_up_at(index.declared, question.tokens);
    if (!at) return place_part(engine, index, procedure, question, true);
    QuestionWords now = part_of(index, question, *at, question.tokens.size()),
                  example = part_of(index, question, 0, *at);
    now.restated = example.restated = math_numbers(question);
    return follow_up_reading(place_part(engine, index, procedure, now, false),
                             place_part(engine, index, procedure, example, false), procedure);
}

// ---- Values given to a symbol --------------------------------------------------------------

namespace {

// The pack's kind when it is listed with a dimension that is not all zero.
const pack::KindSpec* dimensioned_kind(const pack::Pack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    return it == pack.kinds.end() || is_dimensionless(it->second.dim) ? nullptr : &it->second;
}

bool ends_value(const Token& t) { return is_mark(t, "!,.;?") || t.lower == "and"; }

// The end (one past) of an expression written from token `from` after a
// symbol's "=": the tokens glued to it or joined by operators, up to a
// clause mark or the next "name =".
std::size_t expression_end(std::span<const Token> t, std::size_t from) {
    auto is_operator = [](const Token& x) { return is_mark(x, "*+-/^()"); };
    std::size_t end = from + 1;
    while (end < t.size() && !ends_value(t[end])) {
        const Token& x = t[end];
        if (end + 1 < t.size() && t[end + 1].text == "=") break;  // "t0 = 0" begins
        const bool joined = !x.space_before || is_operator(x) || is_operator(t[end - 1]);
        if (!joined) break;
        ++end;
    }
    return end;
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

std::string without_underscores(std::string_view text) {
    std::string out(text);
    std::erase(out, '_');
    return lower_text(out);
}

// The exact symbol first (T and t, T1 and t1 are different quantities); a
// match without letter case and underscores ("T_a" for Ta, "ta" for Ta) only
// when exactly one input or output has it; a Greek letter written by name
// or sign for the one input that declares it as a cue ("lambda" for lam),
// and any one-word cue given a value with "=" or ":" ("dt = 0.1"). `at` is
// the name's place in the question's tokens.
SymbolTarget symbol_target(const PlaceState& s, std::size_t at) {
    // "Δt", "Δx": a step written with the capital delta is the "dt", "dx"
    // symbol.
    Token name = s.tokens()[at];
    if (name.text.starts_with("Δ") && name.text.size() > std::string_view("Δ").size()) {
        name.text = "d" + name.text.substr(std::string_view("Δ").size());
        name.lower = lower_text(name.text);
    }
    const pack::Procedure& p = s.procedure;
    if (const pack::InputSpec* in = input_named(p, name.text)) return {in, false};
    if (output_of(p, name.text) != nullptr) return {nullptr, true};
    // The unknown of a written equation ("dT/dt = ..., at what t is T = 40")
    // is never another input of its letter in the other case.
    if (std::any_of(s.question.math.begin(), s.question.math.end(),
                    [&](const MathPiece& m) { return has(m.unknowns, name.text); }))
        return {};
    auto same = [&](std::string_view symbol) {
        return without_underscores(symbol) == without_underscores(name.lower);
    };
    SymbolTarget found;
    std::size_t count = 0;
    for (const pack::InputSpec& in : p.inputs)
        if (same(in.symbol)) {
            found = {&in, false};
            ++count;
        }
    for (const pack::OutputSpec& out : p.outputs)
        if (same(out.symbol)) {
            found = {nullptr, true};
            ++count;
        }
    if (count == 1) return found;
    if (count > 1) return {};
    if (s.decl == nullptr) return {};
    // Only a Greek letter, by sign or by name, names an input through its cues.
    const std::string word = normalize_word(name.lower);
    const std::span<const Token> t = s.tokens();
    const bool assigned = at + 1 < t.size() && (t[at + 1].text == "=" || t[at + 1].text == ":");
    if (!assigned && (!is_greek_name(word) || word == "pi")) return {};
    const pack::InputSpec* by_cue = nullptr;
    for (const InputDecl& in : s.decl->inputs)
        for (const CuePhrase& cue : in.cues)
            if (cue.words.size() == 1 && cue.words[0] == word)
                if (const pack::InputSpec* spec = input_named(p, in.symbol)) {
                    if (by_cue != nullptr && by_cue != spec) return {};
                    by_cue = spec;
                }
    return {by_cue, false};
}

// The separator after a symbol at i + 1: "=", ":", "equals", "equal to",
// "is equal to" or "is" before a number or a list. Its token count, or 0.
std::size_t separator_length(std::span<const Token> tokens, std::size_t at) {
    auto word = [&](std::size_t k, std::string_view w) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].lower == w;
    };
    if (tokens[at].text == "=" || tokens[at].text == ":" || word(at, "equals")) return 1;
    if (word(at, "equal") && word(at + 1, "to")) return 2;
    if (word(at, "is") && word(at + 1, "equal") && word(at + 2, "to")) return 3;
    if (word(at, "is") && at + 1 < tokens.size() &&
        (tokens[at + 1].kind == TokenKind::Number || tokens[at + 1].kind == TokenKind::List))
        return 1;
    return 0;
}

// Two placed values that say the same (numbers within relative 1e-9, the
// same text, the same list).
bool same_value(const engine::InputValue& a, const engine::InputValue& b) {
    auto x = placed_number(a), y = placed_number(b);
    if (x && y) return std::fabs(*x - *y) <= 1e-9 * std::max({1.0, std::fabs(*x), std::fabs(*y)});
    return a.v == b.v;
}

}  // namespace

bool tokens_free(const PlaceState& s, std::size_t from, std::size_t end) {
    for (std::size_t j = from; j < end && j < s.used.size(); ++j)
        if (s.used[j]) return false;
    return true;
}

void use_tokens(PlaceState& s, std::size_t from, std::size_t end) {
    for (std::size_t j = from; j < end && j < s.used.size(); ++j) s.used[j] = true;
}

std::string written_text(std::span<const Token> t, std::size_t from, std::size_t end) {
    std::string out;
    for (std::size_t k = from; k < end; ++k) {
        if (k > from && t[k].space_before) out += ' ';
        out += t[k].text;
    }
    return out;
}

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

std::optional<double> placed_number(const engine::InputValue& value) {
    if (const double* x = std::get_if<double>(&value.v)) return *x;
    if (const std::int64_t* n = std::get_if<std::int64_t>(&value.v)) return static_cast<double>(*n);
    return std::nullopt;
}

void place_value(PlaceState& s, const pack::InputSpec& in, engine::InputValue value) {
    auto it = s.placed.find(in.symbol);
    if (it != s.placed.end() && !same_value(it->second, value))
        s.reading.doubts.push_back({DoubtKind::GivenTwice, in.symbol});
    s.placed.insert_or_assign(in.symbol, std::move(value));
}

namespace {

// A value written for the capability's variable ("x = 1") that an input
// already placed has: the same point said again.
bool said_again(const PlaceState& s, const std::string& name, const Token& value) {
    if (s.decl == nullptr || value.kind != TokenKind::Number) return false;
    if (!has(unknown_letters(*s.decl).variables, name)) return false;
    for (const auto& [symbol, placed] : s.placed)
        if (const double* x = std::get_if<double>(&placed.v);
            x != nullptr && std::fabs(*x - value.value) <= 1e-12 * std::max(1.0, std::fabs(*x)))
            return true;
    return false;
}

// The inputs a value given to the unknown's letter may be: the one its start
// condition sets ("x(0) = x0"), then those that no declared equation,
// condition, asked value or interval names, which the words alone tie to the
// unknown (the value a time is asked for: "when is T = 30").
std::vector<const InputDecl*> unknown_value_inputs(const CapabilityDecl& d,
                                                   const std::string& letter) {
    std::vector<const InputDecl*> out;
    std::vector<std::string> texts = d.asks;
    texts.push_back(d.interval);
    for (const std::vector<std::string>& equations : d.equations)
        texts.insert(texts.end(), equations.begin(), equations.end());
    const std::string start = letter + "(0) = ";
    for (const GivenDecl& group : d.given)
        for (const std::string& condition : group.given) {
            texts.push_back(condition);
            if (const InputDecl* in = condition.starts_with(start)
                                          ? d.input(condition.substr(start.size()))
                                          : nullptr)
                out.push_back(in);
        }
    for (const InputDecl& in : d.inputs)
        if (std::none_of(texts.begin(), texts.end(),
                         [&](const std::string& text) { return has(math_names(text), in.symbol); }))
            out.push_back(&in);
    return out;
}

// "starts at x = 2", "when is T = 30": a value given to the letter of the
// capability's unknown, or of the one unknown the question's equation is
// written in ("1.2x'' + ... = 0. It starts at x = 0.02"), right after a cue
// phrase of one of its unknown_value_inputs is that input's, unless a time
// follows it ("x = 2 when t = 1").
const pack::InputSpec* start_input(const PlaceState& s, std::size_t at, std::size_t vi) {
    if (s.decl == nullptr) return nullptr;
    const UnknownLetters letters = unknown_letters(*s.decl);
    const std::span<const Token> t = s.tokens();
    std::string letter = t[at].text;
    const bool written = letters.letters.size() == 1 &&
                         std::any_of(s.question.math.begin(), s.question.math.end(),
                                     [&](const MathPiece& p) { return has(p.unknowns, letter); });
    if (written) letter = letters.letters[0];
    if (!has(letters.letters, letter)) return nullptr;
    for (std::size_t k = vi + 1; k < vi + 4 && k < t.size(); ++k)
        if (has(letters.variables, t[k].text)) return nullptr;
    const std::vector<StreamWord> stream = word_stream(t);
    for (const InputDecl* in : unknown_value_inputs(*s.decl, letter))
        for (const CuePhrase& cue : in->cues)
            if (phrase_before(stream, at, cue.words))
                if (const pack::InputSpec* spec = input_named(s.procedure, in->symbol)) return spec;
    return nullptr;
}

// Every quantity of the role has a dimension: the input is a physical
// quantity, not a plain number.
bool physical_role(const Declarations& d, const RoleDecl& role) {
    return !role.quantities.empty() &&
           std::none_of(role.quantities.begin(), role.quantities.end(), [&](std::size_t k) {
               return d.quantities[k].dim == units::DimensionVector{};
           });
}

// A number given to a symbol's input: a unit of the input's kind with it, a
// percentage, a whole number, or the number as written, its unit noted as
// not used. `unit_tokens` counts the tokens read after it.
std::optional<engine::InputValue> symbol_number(PlaceState& s, const pack::InputSpec& in,
                                                std::size_t vi, std::size_t& unit_tokens) {
    std::span<const Token> tokens = s.tokens();
    const Token& v = tokens[vi];
    if (in.input_type() == pack::InputType::Text) {
        // A number for an expression: that constant, or the expression it
        // begins ("f = -2*t*y").
        const std::size_t end = expression_end(tokens, vi);
        unit_tokens = end - 1 - vi;
        return engine::InputValue::str(written_text(tokens, vi, end));
    }
    if (!is_number_type(in.input_type())) return std::nullopt;
    std::optional<UnitReading> unit = read_unit_after_number(tokens, vi);
    if (const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, in.kind); dim != nullptr) {
        if (unit && same_dimension(unit->unit.dim, dim->dim)) {
            unit_tokens = unit->tokens_used;
            return engine::InputValue::str(v.text + " " + unit->text);
        }
        s.reading.doubts.push_back({DoubtKind::NeedsUnit, in.symbol});
        return std::nullopt;
    }
    if (vi + 1 < tokens.size() && tokens[vi + 1].text == "%") {
        unit_tokens = 1;
        return engine::InputValue::real(v.value / 100.0);
    }
    if (in.input_type() == pack::InputType::Integer && is_whole(v.value))
        return engine::InputValue::integer(static_cast<std::int64_t>(v.value));
    // "beta 8/3": a fraction written after the symbol is one number, never
    // its numerator alone.
    if (vi + 2 < tokens.size() && tokens[vi + 1].text == "/" && !tokens[vi + 1].space_before &&
        tokens[vi + 2].kind == TokenKind::Number && !tokens[vi + 2].space_before &&
        tokens[vi + 2].value != 0.0) {
        unit_tokens = 2;
        return engine::InputValue::real(v.value / tokens[vi + 2].value);
    }
    if (s.decl != nullptr) {
        // A unit the declarations read ("95 degrees", "3 hours") is part of
        // the value; a value given to a symbol is taken as written, so its
        // unit is noted as not used.
        NumberQuantity q = number_quantity(s.index.declared, tokens, vi);
        if (q.tokens > 0) {
            unit_tokens = q.tokens;
            // A time or a rate per a time unit is counted in the question's
            // one time unit, as the values placed by their words are ("k =
            // 0.1 per minute" beside "t = 2 hours": t is 120); so is a value
            // in a unit of the input's kind ("dx = 5 mm" beside "m^2/s").
            const Declarations& d = s.index.declared;
            const InputDecl* decl = s.decl->input(in.symbol);
            const bool timed = q.time_factor > 0.0 && !q.compound;
            const bool fits = decl != nullptr && q.quantity &&
                              role_has_quantity(d, d.role_of(*decl), *q.quantity);
            // A one-letter symbol the question gives a value in a unit of
            // another kind than its input's physical quantity ("c = 2 N·s/m"
            // where c is the spring) is the question's own letter: its value
            // is left to be read by its unit and words.
            if (decl != nullptr && in.symbol.size() == 1 && q.quantity && !timed && !fits &&
                physical_role(d, d.role_of(*decl)))
                return std::nullopt;
            if (timed || fits) return engine::InputValue::real(role_value(s, q, v.value, false));
            if (!is_pure(unit)) s.reading.notes.push_back(unit_not_used(unit->text));
            return engine::InputValue::real(v.value);
        }
    }
    if (!is_pure(unit)) {
        // A unit on a plain number: the number is taken, the unit noted.
        unit_tokens = unit->tokens_used;
        s.reading.notes.push_back(unit_not_used(unit->text));
    }
    return engine::InputValue::real(v.value);
}

// The value written at vi for a symbol's input, by the kind of its token:
// a word for a choice or text (a whole expression for a text), a number, a
// list. None when it does not fit the input.
std::optional<engine::InputValue> symbol_value(PlaceState& s, const pack::InputSpec& in,
                                               std::size_t vi, std::size_t& unit_tokens) {
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    const Token& v = tokens[vi];
    if (v.kind == TokenKind::Number) return symbol_number(s, in, vi, unit_tokens);
    if (v.kind == TokenKind::List) {
        if (is_number_type(in.input_type())) return std::nullopt;
        if (auto list = read_number_list(v.text)) return engine::InputValue::json(*list);
        return std::nullopt;
    }
    if (v.kind != TokenKind::Word ||
        (in.input_type() != pack::InputType::Choice && in.input_type() != pack::InputType::Text))
        return std::nullopt;
    if (vi + 1 >= n || ends_value(tokens[vi + 1])) return engine::InputValue::str(v.text);
    const std::size_t end = expression_end(tokens, vi);
    if (in.input_type() == pack::InputType::Text && end > vi + 1 &&
        (end >= n || ends_value(tokens[end]) || (end + 1 < n && tokens[end + 1].text == "="))) {
        // "f = t*y" up to the next "t0 = 0": the whole expression.
        unit_tokens = end - 1 - vi;
        return engine::InputValue::str(written_text(tokens, vi, end));
    }
    s.reading.doubts.push_back({DoubtKind::ExpressionUnread, in.symbol});
    return std::nullopt;
}

}  // namespace

void place_by_symbol(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i + 2 <= n; ++i) {
        if (s.used[i]) continue;
        const Token& name = tokens[i];
        if (name.kind != TokenKind::Word) continue;
        std::size_t sep = separator_length(tokens, i + 1);
        SymbolTarget named = symbol_target(s, i);
        // "sigma 10", "beta 8/3": a symbol of two or more characters written
        // right before its number, for a capability that declares its inputs.
        if (sep == 0 &&
            !(s.decl != nullptr && tokens[i + 1].kind == TokenKind::Number &&
              char_count(name.text) >= 2 && !is_stop_word(name.lower) && named.input != nullptr))
            continue;
        const std::size_t vi = i + 1 + sep;
        if (vi >= n || !tokens_free(s, i, vi + 1)) continue;
        const Token& v = tokens[vi];
        if (named.input == nullptr) named.input = start_input(s, i, vi);
        if (named.input == nullptr) {
            bool elsewhere = named.output || s.question.input_symbols.count(name.lower) != 0;
            if (elsewhere && (v.kind == TokenKind::Number || v.kind == TokenKind::List)) {
                s.used[vi] = true;
                // "the end x = 1" where the conditions put the end at L = 1:
                // the value is said again, not left out.
                if (!said_again(s, name.lower, v)) ++s.reading.unread;
            }
            continue;
        }
        std::size_t unit_tokens = 0;
        std::optional<engine::InputValue> value = symbol_value(s, *named.input, vi, unit_tokens);
        if (!value) continue;
        // A letter of the other case ("C = 0.01 F") beside the input's value
        // read from a written equation ("... + 100q") names another quantity.
        if (auto it = s.placed.find(named.input->symbol);
            it != s.placed.end() && lower_text(name.text) == lower_text(named.input->symbol) &&
            name.text != named.input->symbol && !same_value(it->second, *value))
            continue;
        place_value(s, *named.input, std::move(*value));
        s.stated_symbols.insert(name.text);
        use_tokens(s, i, vi + unit_tokens + 1);
    }
}

// ---- Free numbers -----------------------------------------------------------------------------

namespace {

constexpr float kNumberMargin = 1.5f;

std::int64_t truncated(double x) {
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
};

// The free numbers with the unit or percent sign after each and the words
// around them.
std::vector<NumberRow> free_number_rows(const PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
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
        rows.push_back(std::move(r));
    }
    return rows;
}

// A lone number left goes to the lone required input left that no words
// describe, when no words around the number name a result either.
void pair_lone_free_number(const PlaceState& s, std::span<const NumberRow> rows,
                           std::span<const pack::InputSpec* const> open, const ScoreRows& scores,
                           Assignment& a) {
    if (a.rows_left.size() != 1) return;
    std::vector<std::size_t> required;
    for (std::size_t c : a.columns_left)
        if (open[c]->required) required.push_back(c);
    if (required.size() != 1) return;
    const std::size_t r = a.rows_left[0];
    const NumberRow& row = rows[r];
    const pack::InputSpec& in = *open[required[0]];
    const bool integer = in.input_type() == pack::InputType::Integer;
    if (std::any_of(scores[r].begin(), scores[r].end(), [](float v) { return v != 0.0f; }) ||
        dimensioned_kind(s.engine.pack, in.kind) != nullptr || (integer && !is_whole(row.x)) ||
        (row.soft && !integer) || !is_pure(row.unit) || !meaning_says_nothing(in.meaning))
        return;
    for (const pack::OutputSpec& out : s.procedure.outputs)
        if (context_score(row.context, content_word_set(out.meaning), s.index.idf) > 0.0f) return;
    a.pairs.emplace_back(r, required[0]);
    a.rows_left.clear();
}

// The value a free number gives its input: with its unit for an input of a
// dimensioned kind, a percentage as its hundredth (as the unit table's "%"
// is), a whole number for an integer input.
engine::InputValue free_number_value(const PlaceState& s, const NumberRow& row,
                                     const pack::InputSpec& in) {
    if (dimensioned_kind(s.engine.pack, in.kind) != nullptr)
        return engine::InputValue::str(s.tokens()[row.position].text + " " +
                                       (row.unit ? row.unit->text : std::string()));
    if (row.percentage) return engine::InputValue::real(row.x / 100.0);
    if (in.input_type() == pack::InputType::Integer)
        return engine::InputValue::integer(truncated(row.x));
    return engine::InputValue::real(row.x);
}

}  // namespace

void place_numbers(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    const WordWeights& weights = s.index.idf;
    std::vector<NumberRow> rows = free_number_rows(s);
    const std::vector<const pack::InputSpec*> open =
        open_inputs(s.procedure.inputs, s.placed, is_number_type);
    std::vector<WordSet> words;
    for (const pack::InputSpec* in : open) words.push_back(input_words(*in));
    ScoreRows scores(rows.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const NumberRow& row = rows[r];
        for (std::size_t c = 0; c < open.size(); ++c) {
            const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, open[c]->kind);
            bool fits = dim != nullptr ? row.unit && same_dimension(row.unit->unit.dim, dim->dim)
                                       : is_pure(row.unit);
            if (open[c]->input_type() == pack::InputType::Integer)
                fits = fits && is_whole(row.x) && !row.percentage;
            if (row.soft) fits = fits && open[c]->input_type() == pack::InputType::Integer;
            if (fits) scores[r][c] = context_score(row.context, words[c], weights);
        }
    }
    Assignment a = assign_by_margin(scores, kNumberMargin);
    pair_lone_free_number(s, rows, open, scores, a);
    for (const auto& [r, c] : a.pairs) {
        const NumberRow& row = rows[r];
        // A number whose words name a result more than its input is doubted.
        const float own = context_score(row.context, words[c], weights);
        auto names_more = [&](const pack::OutputSpec& out) {
            WordSet set = content_word_set(out.meaning);
            for (std::string& p : symbol_pieces(out.symbol)) set.insert(std::move(p));
            return context_score(row.context, set, weights) > own;
        };
        if (std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(), names_more))
            s.reading.doubts.push_back(
                {DoubtKind::DescribesResult, tokens[row.position].text, open[c]->symbol});
        s.placed.insert_or_assign(open[c]->symbol, free_number_value(s, row, *open[c]));
    }
    for (std::size_t r : a.rows_left)
        if (!rows[r].soft) ++s.reading.unread;
}

// ---- The reading's inputs and needs ------------------------------------------------------------

void collect_inputs(PlaceState& s) {
    for (const pack::InputSpec& in : s.procedure.inputs) {
        if (auto it = s.placed.find(in.symbol); it != s.placed.end()) {
            s.reading.inputs.push_back({in.symbol, std::move(it->second)});
            s.placed.erase(it);
            continue;
        }
        if (in.required) s.reading.needs.push_back(in.symbol);
        if (in.required || in.input_type() == pack::InputType::Choice) continue;
        for (const std::string& w : content_words(in.meaning)) {
            if (is_collection_word(w) || s.question.words.count(w) == 0 ||
                !is_distinctive(s.index, w))
                continue;
            s.reading.doubts.push_back({DoubtKind::OptionalMentioned, w, in.symbol});
            break;
        }
    }
}

}  // namespace ask
