// Documented questions.
//
// [SECTION] Matching a typed question against a template
// [SECTION] Lead-ins and cores
// [SECTION] Slot confirmation by checks
// [SECTION] Reading a pack form: value matches, resolution, checks, slots
#include "search/ask_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/utf8.h"
#include "capability/lib.h"
#include "capability/units.h"
#include "search/ask_values.h"

namespace ask {

namespace {

// Turns documented questions into templates and reads the inputs of typed questions through them.
// read_documented_form cuts a question to its core tokens, has FormReader collect the tokens that
// state an input's value, picks slots among these matches, and fixes the remaining inputs at their
// documented values. match_documented_form then walks a token list beside the template and reads
// each slot with its stored reader. Checks are tried through that same matcher, so a slot is
// confirmed by the reading it will later give. Slot positions are indices into the core tokens, so
// typed text needs core_tokens before it is matched.
constexpr double kMaxReadInteger = 9e15;

// A null result means the key names no relation of the pack. Callers use that to choose between
// formula inputs, compared by their "si" number, and plain JSON inputs.
const pack::Relation* find_relation(const pack::Pack& pack, std::string_view key) {
    return engine::find_procedure(pack.relations, key);
}

// The pointer refers into r.symbols, so it is good only as long as the relation is.
const pack::SymbolSpec* find_symbol(const pack::Relation& r, std::string_view name) {
    for (const pack::SymbolSpec& s : r.symbols)
        if (s.name == name) return &s;
    return nullptr;
}

const pack::KindSpec* find_kind(const pack::Pack& pack, const std::string& name) {
    auto it = pack.kinds.find(name);
    return it == pack.kinds.end() ? nullptr : &it->second;
}

// A number read by a slot: an integer when the documented one is (none
// when it is not whole or beyond 9e15), else a real; none when not finite.
std::optional<engine::InputValue> slot_number(double v, bool integer) {
    if (!std::isfinite(v)) return std::nullopt;
    if (!integer) return engine::InputValue::real(v);
    // The bound lies just under 2^53 (9007199254740992), so each whole double it admits is exact
    // and fits the 64-bit cast below. 3.0 gives the integer 3, while 2.5 gives none.
    if (v != std::trunc(v) || std::fabs(v) > kMaxReadInteger) return std::nullopt;
    return engine::InputValue::integer(static_cast<std::int64_t>(v));
}

// The inner text of a list token, between its outer brackets.
std::string list_inner(std::string_view text) {
    std::string_view t = utf8::trim_white_space(text);
    // A shorter text cannot hold both brackets, and the subtraction in the next line would wrap
    // around on an empty one.
    if (t.size() < 2) return {};
    return std::string(utf8::trim_white_space(t.substr(1, t.size() - 2)));
}

}  // namespace

// ---- [SECTION] Matching a typed question against a template ---------------------------------

namespace {

// The slot position test for list-element slots: both tokens read as lists of
// the same length whose elements agree except at the slots' indices, and the
// typed list holds only numbers.
bool list_elements_fit(const Token& f, const Token& q, const std::vector<std::size_t>& indices) {
    // With the template "[1, 2, 3]" and a slot at index 1, "[1, 7, 3]" fits and "[4, 7, 3]" does
    // not, because index 0 is no slot and must keep its value. A nested list inside the typed list
    // fails the number test.
    auto a = read_number_list(f.text), b = read_number_list(q.text);
    if (!a || !b || a->items().size() != b->items().size()) return false;
    for (std::size_t k = 0; k < b->items().size(); ++k) {
        if (!b->items()[k].is_number()) return false;
        bool slot = std::find(indices.begin(), indices.end(), k) != indices.end();
        if (!slot && !numbers_agree(a->items()[k], b->items()[k])) return false;
    }
    return true;
}

// Symbol words, on either side, and positions marked exact are compared by their text as written;
// other tokens need only the same kind and the same lower-case text.
bool fixed_position_fits(const Token& f, const Token& q, bool exact) {
    bool same = exact || is_symbol_word(f) || is_symbol_word(q)
                    ? f.text == q.text
                    : f.kind == q.kind && f.lower == q.lower;
    if (same) return true;
    // Lists get a second chance without their white space, so "[1,2]" fits a template's "[1, 2]".
    // This is also tried at positions marked exact.
    return f.kind == TokenKind::List && q.kind == TokenKind::List &&
           strip_white_space(f.lower) == strip_white_space(q.lower);
}

// Reads one typed token the way the documented one was read. None makes the whole match fail in
// match_documented_form. The template token matters only to the two whole-list readers, which take
// the expected nesting depth from it.
std::optional<engine::InputValue> read_slot(const SlotReader& reader, const Token& t,
                                            const Token& template_token) {
    using engine::InputValue;
    switch (reader.kind()) {
    case SlotReader::Kind::Number:
        return slot_number(t.value, std::get<SlotReader::Number>(reader.v).integer);
    case SlotReader::Kind::Percent:
        // The "%" itself is not looked at here: it is a fixed token of the template right after
        // the slot, so the match has already required it. "25" reads as 0.25.
        return InputValue::real(t.value / 100.0);
    case SlotReader::Kind::Text: {
        const auto& r = std::get<SlotReader::Text>(reader.v);
        std::string s = t.text;
        // The question states the opposite sign of the input. A leading "+" is dropped before the
        // minus goes on, so "+5" becomes "-5" and not "-+5".
        if (r.negate) {
            std::size_t plus = s.find_first_not_of('+');
            s = "-" + (plus == std::string::npos ? std::string() : s.substr(plus));
        }
        std::string out;
        for (std::size_t k = 0; k < s.size(); ++k) {
            if (s[k] == '-' && k + 1 < s.size() && s[k + 1] == '-') {
                ++k;  // "--" goes: a negated "-5" reads "5"
                continue;
            }
            out += s[k];
        }
        // The suffix is the documented unit, not a typed one. That works because
        // read_documented_form marks the unit's tokens as exact, so the typed question carries the
        // same unit.
        if (!r.suffix.empty()) out += " " + r.suffix;
        return InputValue::str(std::move(out));
    }
    case SlotReader::Kind::NumberWithUnit: {
        auto unit = units::parse_unit(std::get<SlotReader::NumberWithUnit>(reader.v).unit);
        if (!unit.ok()) return std::nullopt;
        // The offset is added after scaling: with factor 1 and offset 273.15, a typed 20 reads as
        // 293.15.
        return InputValue::real(t.value * unit.value().factor + unit.value().offset);
    }
    case SlotReader::Kind::ListElement: {
        const auto& r = std::get<SlotReader::ListElement>(reader.v);
        auto list = read_number_list(t.text);
        // The index comes from the documented list, so a shorter typed list has to be turned away
        // before the element is accessed.
        if (!list || list->items().size() <= r.index) return std::nullopt;
        return slot_number(number_value(list->items()[r.index]), r.integer);
    }
    case SlotReader::Kind::List:
    case SlotReader::Kind::ListText: {
        auto a = read_number_list(t.text);
        if (!a || template_token.kind != TokenKind::List) return std::nullopt;
        auto b = read_number_list(template_token.text);
        // Depth must agree but length may differ: "[4, 5, 6]" can fill a slot documented as "[1,
        // 2]", while "[[1, 2]]" cannot.
        if (!b || list_depth(*a) != list_depth(*b)) return std::nullopt;
        if (reader.kind() == SlotReader::Kind::List) return InputValue::json(std::move(*a));
        if (t.kind != TokenKind::List) return std::nullopt;
        std::string inner = list_inner(t.text);
        // The documented string either had brackets or had not, and the reading keeps that form:
        // "[4, 5]" is handed on as "[4, 5]" or as "4, 5".
        if (std::get<SlotReader::ListText>(reader.v).bracketed) inner = "[" + inner + "]";
        return InputValue::str(std::move(inner));
    }
    }
    return std::nullopt;
}

}  // namespace

// Works in three passes: gather the slot positions, test every token, then read the slots. Nothing
// is read until all positions fit. The inputs come out in the order of form.slots; an empty vector
// is a match without inputs, whereas none is no match.
std::optional<std::vector<engine::NamedInput>> match_documented_form(
    const DocumentedForm& form, std::span<const Token> tokens) {
    // Tokens are compared pairwise by index, so one word more or less rules the form out.
    if (tokens.size() != form.tokens.size()) return std::nullopt;
    // Slot positions, each with the element indices of its list-element slots.
    std::vector<bool> slot_position(tokens.size(), false);
    std::vector<std::vector<std::size_t>> element_slots(tokens.size());
    std::vector<bool> has_element_slot(tokens.size(), false);
    for (const FormSlot& s : form.slots) {
        if (s.source.kind() != SlotSource::Kind::FromToken) continue;
        const auto& from = std::get<SlotSource::FromToken>(s.source.v);
        if (from.position >= tokens.size()) return std::nullopt;  // a broken form matches nothing
        slot_position[from.position] = true;
        if (from.reader.kind() == SlotReader::Kind::ListElement) {
            has_element_slot[from.position] = true;
            // Several slots may read different elements of one list token. Their indices are
            // pooled so that list_elements_fit leaves all of them free at once; testing the slots
            // one by one would reject a list in which two elements changed.
            element_slots[from.position].push_back(
                std::get<SlotReader::ListElement>(from.reader.v).index);
        }
    }
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        const Token &f = form.tokens[p], &q = tokens[p];
        if (slot_position[p]) {
            // At a slot the value is free but the kind is not: a number cannot stand where the
            // template has a list.
            if (f.kind != q.kind) return std::nullopt;
            if (has_element_slot[p] && !list_elements_fit(f, q, element_slots[p]))
                return std::nullopt;
        } else {
            // exact may be shorter than the token list; positions past its end count as not exact.
            bool exact = p < form.exact.size() && form.exact[p];
            if (!fixed_position_fits(f, q, exact)) return std::nullopt;
        }
    }
    std::vector<engine::NamedInput> out;
    out.reserve(form.slots.size());
    for (const FormSlot& s : form.slots) {
        switch (s.source.kind()) {
        case SlotSource::Kind::Fixed:
            // An input that the question does not state keeps its documented value, whatever was
            // typed.
            out.push_back({s.name, lib::input_value_from_json(
                                       std::get<SlotSource::Fixed>(s.source.v).value)});
            break;
        case SlotSource::Kind::FromToken: {
            const auto& from = std::get<SlotSource::FromToken>(s.source.v);
            auto v = read_slot(from.reader, tokens[from.position], form.tokens[from.position]);
            // A token can have the right kind and still be unreadable, such as 2.5 for an integer
            // slot. The form is then dropped as a whole, so a caller never gets a partial set of
            // inputs.
            if (!v) return std::nullopt;
            out.push_back({s.name, std::move(*v)});
            break;
        }
        }
    }
    return out;
}

// ---- [SECTION] Lead-ins and cores -------------------------------------------------------------

const std::array<std::string_view, 19> LEAD_IN_PHRASES = {
    "please", "can you", "could you", "what is",   "what are", "what's", "whats",
    "find",   "compute", "calculate", "determine", "evaluate", "give",   "get",
    "obtain", "tell me", "work out",  "me",        "the",
};

// Returns the half-open range of tokens that remains. Phrases are peeled off one at a time, and
// the list is searched from its start again after each hit, so they chain in any order: "please
// find the area" loses "please", "find" and "the" and leaves "area". Nothing is copied or changed.
std::pair<std::size_t, std::size_t> trim_lead_in(std::span<const Token> tokens) {
    std::size_t start = 0, end = tokens.size();
    bool moved = true;
    while (moved && start < end) {
        moved = false;
        for (std::string_view phrase : LEAD_IN_PHRASES) {
            std::vector<std::string_view> words;
            // Splits the phrase at its spaces. For the last word sp becomes the phrase's size,
            // which puts b one past it and ends the loop.
            for (std::size_t b = 0; b <= phrase.size();) {
                std::size_t sp = phrase.find(' ', b);
                if (sp == std::string_view::npos) sp = phrase.size();
                words.push_back(phrase.substr(b, sp - b));
                b = sp + 1;
            }
            // The comparison includes equality so that a question made only of the word "find"
            // keeps that token.
            if (words.size() >= end - start) continue;  // a lead-in leaves a token after it
            bool fits = true;
            for (std::size_t k = 0; k < words.size() && fits; ++k) {
                const Token& t = tokens[start + k];
                fits = t.kind == TokenKind::Word && t.lower == words[k];
            }
            if (fits) {
                start += words.size();
                moved = true;
                break;
            }
        }
    }
    // Strips closing marks one by one, so a run of them goes too. The bound keeps one token even
    // when that token is itself a mark.
    while (end > start + 1) {
        const Token& t = tokens[end - 1];
        if (t.kind != TokenKind::Punct || (t.text != "." && t.text != "?" && t.text != "!")) break;
        --end;
    }
    return {start, end};
}

// Documented questions and check questions are both cut here, which is what lets their positions
// be compared by index. The result may be empty when the text has no tokens.
std::vector<Token> core_tokens(std::string_view text) {
    std::vector<Token> all = tokenize(text);
    auto [start, end] = trim_lead_in(all);
    return std::vector<Token>(
        std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(start)),
        std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
}

// ---- [SECTION] Slot confirmation by checks ------------------------------------------------------

namespace {

// The reading of one slot on a check question, or none.
std::optional<json::Value> reading_on_check(const SlotCandidate& slot, const pack::Pack& pack,
                                            std::string_view key,
                                            std::span<const Token> check_tokens) {
    // Builds a form whose template is the check question itself with this one slot. All fixed
    // tokens then agree with themselves, so the outcome depends on the slot's reader alone.
    DocumentedForm one;
    one.tokens.assign(check_tokens.begin(), check_tokens.end());
    one.exact.assign(check_tokens.size(), false);
    one.outcome = engine::Outcome::Solved;
    one.key = std::string(key);
    one.slots.push_back({slot.name, SlotSource{SlotSource::FromToken{slot.reader, slot.position}}});
    auto read = match_documented_form(one, check_tokens);
    if (!read || read->empty()) return std::nullopt;
    const engine::InputValue& v = read->front().value;
    const pack::Relation* relation = find_relation(pack, key);
    if (relation == nullptr) return input_value_to_json(v);
    const pack::SymbolSpec* symbol = find_symbol(*relation, slot.name);
    const pack::KindSpec* kind = symbol ? find_kind(pack, symbol->kind) : nullptr;
    // For a relation only a text reading can be turned into an SI number, and the symbol's kind is
    // needed to know how to treat a unit offset.
    if (kind == nullptr || v.kind() != engine::InputValue::Kind::Str) return std::nullopt;
    std::vector<Token> text = tokenize(std::get<std::string>(v.v));
    if (text.empty() || text.front().kind != TokenKind::Number) return std::nullopt;
    double x = text.front().value;
    if (auto unit = read_unit_after_number(text, 0)) {
        // A kind that is a difference takes the factor but not the offset: with factor 1 and
        // offset 273.15, "20" stays 20 as a difference and is 293.15 otherwise. With no unit after
        // it, the number is taken as it stands.
        x = x * unit->unit.factor + (kind->difference ? 0.0 : unit->unit.offset);
    }
    // Wrapped as an object with "si" because the check lists a formula input in that shape, and
    // values_agree compares the two.
    json::Value r = json::Value::object();
    r.append("si", json_number(x));
    return r;
}

}  // namespace

// True only if each name is among the changed inputs, has a candidate slot, and reads from the
// check question as the value the check lists. The first failure ends it; an empty list of names
// gives true.
bool slots_confirmed_by_check(std::span<const std::string> names,
                              const std::set<std::string>& changed, const SlotMap& slots,
                              const pack::Pack& pack, std::string_view key,
                              std::span<const Token> check_tokens, const json::Value& check_inputs,
                              bool formula) {
    for (const std::string& name : names) {
        if (changed.count(name) == 0) return false;
        const SlotCandidate* slot = nullptr;
        // The search does not stop at a hit, so if a name occurs twice the later candidate is
        // used.
        for (const SlotCandidate& s : slots)
            if (s.name == name) slot = &s;
        if (slot == nullptr) return false;
        auto reading = reading_on_check(*slot, pack, key, check_tokens);
        const json::Value* expected = check_inputs.find(name);
        if (!reading || expected == nullptr || !values_agree(*reading, *expected, formula))
            return false;
    }
    return true;
}

// Compares the text as written, so a change of letter case counts. Positions beyond the shorter
// list are not reported; a caller that cares about added or missing tokens must compare the sizes
// first, as confirmed_by_checks does.
std::vector<std::size_t> differing_positions(std::span<const Token> first,
                                             std::span<const Token> second, std::size_t start,
                                             std::size_t end) {
    std::vector<std::size_t> out;
    for (std::size_t p = start; p < end && p < first.size() && p < second.size(); ++p)
        if (first[p].text != second[p].text) out.push_back(p);
    return out;
}

std::set<std::string> changed_inputs(const json::Value& form_inputs,
                                     const json::Value& check_inputs, bool formula) {
    std::set<std::string> out;
    auto scan = [&](const json::Value& one, const json::Value& other) {
        if (!one.is_object()) return;
        for (const json::Member& m : one.members()) {
            const json::Value* there = other.find(m.key);
            const json::Value& here = *one.find(m.key);  // the first member of the name counts
            if (there == nullptr || !values_agree(here, *there, formula)) out.insert(m.key);
        }
    };
    scan(form_inputs, check_inputs);
    // The second pass finds inputs that only the check lists. An input present on one side alone
    // counts as changed, and the set absorbs those found twice.
    scan(check_inputs, form_inputs);
    return out;
}

// ---- [SECTION] Reading a pack form: value matches, resolution, checks, slots ------------------

namespace {

// One possible pairing of an input with a core token. Neither name nor position is unique among
// the matches: the selection steps sort that out later.
struct ValueMatch {
    std::string name;
    std::size_t position = 0;
    // Set only by the list-element reader, so that matches on different elements of one list do
    // not count as rivals.
    std::optional<std::size_t> element;
    SlotReader reader;
};

// The documented number's text reads as a signed or an unsigned 64-bit integer.
bool integer_text(const json::Value& v) {
    // Judged by spelling and not by value: "5" passes, while "5.0" and "1e3" leave characters
    // unread and fail. The second parse, as unsigned, admits whole numbers above the signed range.
    const std::string& t = v.number_text();
    std::int64_t i = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ec == std::errc() && p == t.data() + t.size()) return true;
    std::uint64_t u = 0;
    auto [q, ec2] = std::from_chars(t.data(), t.data() + t.size(), u);
    return ec2 == std::errc() && q == t.data() + t.size();
}

// Finds all value matches in its constructor and does not change afterwards. It owns its copy of
// the core tokens but keeps references to the pack and the inputs, so both must outlive it.
class FormReader {
  public:
    FormReader(const pack::Pack& pack, std::string key, const json::Value& inputs,
               std::vector<Token> core)
        : pack_(pack), key_(std::move(key)), inputs_(inputs), core_(std::move(core)) {
        // Must come before the loop, because match_value looks at relation_ to decide how an input
        // is compared.
        relation_ = find_relation(pack_, key_);
        // Step B: every value match, in position order, then input order.
        for (std::size_t p = 0; p < core_.size(); ++p) {
            const Token& t = core_[p];
            if (t.kind != TokenKind::Number && t.kind != TokenKind::List) continue;
            if (p > 0 && core_[p - 1].text == "^") continue;  // an exponent is never a slot
            for (const json::Member& m : inputs_.members()) match_value(p, m.key, m.value);
        }
    }

    bool formula() const { return relation_ != nullptr; }
    const std::vector<Token>& core() const { return core_; }
    const std::vector<ValueMatch>& value_matches() const { return matches_; }

    // Step C, for a form without checks: the value matches that are
    // unambiguous (alone at their position and for their input, and on a
    // token that stands only once in the core).
    SlotMap unambiguous_candidates() const {
        const std::vector<ValueMatch>& matches = value_matches();
        SlotMap out;
        for (const ValueMatch& c : matches) {
            // Both counts include the match itself, so 1 means it has no rival. In "p = 1, q = 1"
            // each input matches both numbers, the counts are 2, and neither gets a slot here.
            std::size_t at_position = 0, with_name = 0;
            for (const ValueMatch& d : matches) {
                // A match on a whole list has no element and therefore clashes with every other
                // match on that token; two element matches clash only at the same index.
                if (d.position == c.position &&
                    (!d.element || !c.element || *d.element == *c.element))
                    ++at_position;
                if (d.name == c.name) ++with_name;
            }
            if (at_position != 1 || with_name != 1 || !unique_in_core(c.position)) continue;
            out.push_back({c.name, c.position, c.reader});
        }
        return out;
    }

  private:
    void add(std::string_view name, std::size_t p, SlotReader reader,
             std::optional<std::size_t> element = std::nullopt) {
        matches_.push_back({std::string(name), p, element, std::move(reader)});
    }

    // Tries one input against one token and records each way of reading that gives the documented
    // value. For a relation, only number tokens are considered. Otherwise a number token may state
    // a number or a text, and a list token may state an array, a list written as text, or a number
    // that is one of its elements.
    void match_value(std::size_t p, std::string_view name, const json::Value& value) {
        const Token& t = core_[p];
        if (relation_ != nullptr) {
            if (t.kind == TokenKind::Number) match_formula_value(p, name, value);
            return;
        }
        if (t.kind == TokenKind::Number) {
            if (value.is_number()) match_number(p, name, value);
            if (value.is_string()) match_number_text(p, name, value.as_string());
            return;
        }
        auto list = read_number_list(t.text);
        if (!list) return;
        if (value.is_array() && numbers_agree(*list, value)) add(name, p, {SlotReader::List{}});
        if (value.is_string()) {
            std::string s(utf8::trim_white_space(value.as_string()));
            bool bracketed = !s.empty() && s.front() == '[';
            // The documented text may leave out the brackets, as in "1, 2". They are added just
            // for parsing, and the flag passed to the reader remembers which form was used.
            auto documented = read_number_list(bracketed ? s : "[" + s + "]");
            if (documented && numbers_agree(*list, *documented))
                add(name, p, {SlotReader::ListText{bracketed}});
        }
        if (value.is_number()) {
            double v = number_value(value);
            // There is no stop at the first hit: the value 3 in "[3, 3]" gives two matches, which
            // makes it ambiguous unless checks decide.
            for (std::size_t j = 0; j < list->items().size(); ++j) {
                const json::Value& item = list->items()[j];
                if (item.is_number() && close(number_value(item), v, kTextTolerance))
                    add(name, p, {SlotReader::ListElement{j, integer_text(value)}}, j);
            }
        }
    }

    void match_formula_value(std::size_t p, std::string_view name, const json::Value& value) {
        const pack::SymbolSpec* symbol = find_symbol(*relation_, name);
        const pack::KindSpec* kind = symbol ? find_kind(pack_, symbol->kind) : nullptr;
        const json::Value* si = value.find("si");
        if (kind == nullptr || si == nullptr || !si->is_number()) return;
        double expected = number_value(*si);
        if (!std::isfinite(expected)) return;
        double x = core_[p].value;
        std::string suffix;
        auto unit = read_unit_after_number(core_, p);
        // With a factor of 1000, "5 km" is compared as 5000 and "km" is kept as the suffix. A unit
        // of another dimension is ignored, which leaves a bare number, and that is accepted only
        // for a dimensionless kind.
        if (unit && same_dimension(unit->unit.dim, kind->dim)) {
            x = x * unit->unit.factor + (kind->difference ? 0.0 : unit->unit.offset);
            suffix = unit->text;
        } else if (!is_dimensionless(kind->dim)) {
            return;
        }
        if (close(x, expected, kTextTolerance)) {
            add(name, p, {SlotReader::Text{suffix, false}});
        } else if (close(-x, expected, kTextTolerance)) {
            // The question gives the size and the input has the other sign, such as 5 for an "si"
            // of -5. The reader then negates whatever is typed.
            add(name, p, {SlotReader::Text{suffix, true}});
        }
    }

    void match_number(std::size_t p, std::string_view name, const json::Value& value) {
        double v = number_value(value), t = core_[p].value;
        if (std::isnan(v)) return;
        // The order decides which reader is kept, since the first fit wins. For "25 %" an input of
        // 25 is read as the plain number, and only an input of 0.25 brings in the percent reader.
        if (close(t, v, kTextTolerance)) {
            add(name, p, {SlotReader::Number{integer_text(value)}});
        } else if (p + 1 < core_.size() && core_[p + 1].text == "%" &&
                   close(t / 100.0, v, kTextTolerance)) {
            add(name, p, {SlotReader::Percent{}});
        } else if (auto unit = read_unit_after_number(core_, p);
                   unit && close(t * unit->unit.factor + unit->unit.offset, v, kTextTolerance)) {
            add(name, p, {SlotReader::NumberWithUnit{unit->text}});
        }
    }

    void match_number_text(std::size_t p, std::string_view name, const std::string& s) {
        std::vector<Token> written = tokenize(s);
        if (written.empty() || written.front().kind != TokenKind::Number ||
            !close(written.front().value, core_[p].value, kTextTolerance))
            return;
        std::string_view trimmed = utf8::trim_white_space(s);
        // The length of the number is counted in characters and then turned into a byte offset, so
        // that the cut falls between characters. What follows the number is the unit as
        // documented.
        std::size_t cut = utf8::byte_of_char(trimmed, utf8::count(written.front().text));
        std::string suffix(utf8::trim_white_space(trimmed.substr(cut)));
        if (suffix.empty()) return;
        auto unit = read_unit_after_number(core_, p);
        // The unit must be spelled the same in the question and in the input, because the reader
        // writes this suffix back verbatim behind the typed number.
        if (unit && unit->text == suffix) add(name, p, {SlotReader::Text{suffix, false}});
    }

    // No other core token of the same kind has the same lower-case text
    // (a token right after "^" does not count).
    bool unique_in_core(std::size_t p) const {
        const Token& t = core_[p];
        for (std::size_t k = 0; k < core_.size(); ++k) {
            if (k == p || (k > 0 && core_[k - 1].text == "^")) continue;
            const Token& o = core_[k];
            if (o.kind != TokenKind::Punct && o.kind == t.kind && o.lower == t.lower) return false;
        }
        return true;
    }

    const pack::Pack& pack_;
    std::string key_;
    const json::Value& inputs_;
    std::vector<Token> core_;
    const pack::Relation* relation_ = nullptr;
    std::vector<ValueMatch> matches_;
};

// Step D, for a form with checks: which value match states which input is
// decided by the checks alone. Each check changes the value at one position
// and the inputs that go with it; every match at that position is read from
// the check question with its reader and compared with the value the check
// lists for its input. A match of a changed input is confirmed when they
// agree and rejected when not; a match of an unchanged input is rejected when
// they differ (it would misread the question). When a changed input has no
// match at that position, every match there is rejected. An input keeps the
// one match that is confirmed and never rejected; with none or several it
// has no slot. So a value that the question states twice, or that two inputs
// share ("p = 1, q = 1"), still finds its slot when a check changes it.
SlotMap confirmed_by_checks(const FormReader& reader, const pack::Pack& pack,
                            const std::string& key, const json::Value& inputs,
                            const json::Value& checks) {
    const std::vector<ValueMatch>& matches = reader.value_matches();
    const std::vector<Token>& core = reader.core();
    // Both run parallel to matches and gather verdicts over all checks. A rejection is never
    // withdrawn, so the order of the checks does not matter.
    std::vector<bool> confirmed(matches.size(), false), rejected(matches.size(), false);
    std::size_t tried = 0;
    for (const json::Value& check : checks.items()) {
        // Counts every check looked at, including those skipped below, so only the first
        // kMaxChecks entries of the list can have any effect.
        if (tried++ == kMaxChecks) break;
        const json::Value* q = check.find("q");
        const json::Value* check_inputs = check.find("inputs");
        if (q == nullptr || !q->is_string() || check_inputs == nullptr ||
            !check_inputs->is_object())
            continue;
        std::vector<Token> check_core = core_tokens(q->as_string());
        if (check_core.size() != core.size()) continue;
        auto diff = differing_positions(core, check_core, 0, core.size());
        // With two or more changed tokens it would be unclear which of them changed which input,
        // so such a check says nothing.
        if (diff.size() != 1) continue;
        const std::size_t p = diff.front();
        std::vector<std::size_t> here;
        for (std::size_t k = 0; k < matches.size(); ++k)
            if (matches[k].position == p) here.push_back(k);
        if (here.empty()) continue;
        std::set<std::string> changed = changed_inputs(inputs, *check_inputs, reader.formula());
        // An empty set means the question changed while no input did. all_here is then false, no
        // match here can agree, and all of them are rejected.
        bool all_here = !changed.empty() &&
                        std::all_of(changed.begin(), changed.end(), [&](const std::string& n) {
                            return std::any_of(here.begin(), here.end(),
                                               [&](std::size_t k) { return matches[k].name == n; });
                        });
        // For "p = 1, q = 1" and a check "p = 3, q = 1" with p = 3, the matches at the first
        // number are p and q. Both read 3: p is confirmed, and q, still listed as 1, is rejected.
        // The matches at the second number are not touched, so q needs a check of its own to get a
        // slot.
        for (std::size_t k : here) {
            const ValueMatch& m = matches[k];
            SlotCandidate one{m.name, m.position, m.reader};
            std::string name[] = {m.name};
            // Read as if the check changed this input: agreement with the
            // value the check lists for it.
            std::set<std::string> as_changed{m.name};
            bool agrees =
                all_here && slots_confirmed_by_check(name, as_changed, SlotMap{one}, pack, key,
                                                     check_core, *check_inputs, reader.formula());
            if (changed.count(m.name) != 0) {
                (agrees ? confirmed : rejected)[k] = true;
            } else if (!agrees) {
                rejected[k] = true;  // it would misread the check
            }
        }
    }
    SlotMap kept;
    // Walks the inputs and not the matches, so the slots come out in input order.
    for (const json::Member& input : inputs.members()) {
        const ValueMatch* only = nullptr;
        std::size_t count = 0;
        for (std::size_t k = 0; k < matches.size(); ++k)
            if (matches[k].name == input.key && confirmed[k] && !rejected[k]) {
                only = &matches[k];
                ++count;
            }
        if (count == 1) kept.push_back({only->name, only->position, only->reader});
    }
    return kept;
}

}  // namespace

// Builds the template of one documented question, or returns a text that says what is wrong with
// it. For a solved question each input ends up as a slot, read from a token or fixed, so a later
// match always yields the full set of inputs.
vn::Result<DocumentedForm, std::string> read_documented_form(const pack::Pack& pack,
                                                             const json::Value& form) {
    const json::Value* q = form.find("q");
    if (q == nullptr || !q->is_string()) return vn::Err{std::string("\"q\" is not a text")};
    DocumentedForm out;
    out.tokens = core_tokens(q->as_string());
    out.exact.assign(out.tokens.size(), false);
    const json::Value* outcome = form.find("outcome");
    if (outcome != nullptr && outcome->is_string())
        out.outcome = engine::outcome_of(outcome->as_string());
    // Other outcomes carry no inputs, so these forms are complete with their tokens and outcome,
    // and a missing key or "inputs" is no error for them.
    if (out.outcome != engine::Outcome::Solved) return out;

    const json::Value* key = form.find("key");
    if (key == nullptr || !key->is_string() || key->as_string().empty())
        return vn::Err{std::string("a solved question without a capability key")};
    const json::Value* inputs = form.find("inputs");
    if (inputs == nullptr || !inputs->is_object())
        return vn::Err{std::string("\"inputs\" is not an object")};
    out.key = key->as_string();

    FormReader reader(pack, out.key, *inputs, out.tokens);
    const json::Value* checks = form.find("checks");
    // An empty "checks" array still takes the first branch: nothing can be confirmed there, and
    // every input becomes fixed.
    SlotMap slots = checks != nullptr && checks->is_array()
                        ? confirmed_by_checks(reader, pack, out.key, *inputs, *checks)
                        : reader.unambiguous_candidates();

    for (const json::Member& m : inputs->members()) {
        const SlotCandidate* slot = nullptr;
        for (const SlotCandidate& s : slots)
            if (s.name == m.key) slot = &s;
        if (slot != nullptr) {
            out.slots.push_back(
                {m.key, SlotSource{SlotSource::FromToken{slot->reader, slot->position}}});
            bool unit_written = false;
            if (slot->reader.kind() == SlotReader::Kind::Text)
                unit_written = !std::get<SlotReader::Text>(slot->reader.v).suffix.empty();
            if (slot->reader.kind() == SlotReader::Kind::NumberWithUnit)
                unit_written = !std::get<SlotReader::NumberWithUnit>(slot->reader.v).unit.empty();
            if (!unit_written) continue;
            if (auto unit = read_unit_after_number(out.tokens, slot->position)) {
                // Starts at 1 because the slot's own token is the number. The unit tokens behind
                // it must match letter for letter, since the reader applies the documented unit:
                // compared in lower case, "5 MW" would pass for "5 mW" and be read wrong by a
                // factor of 10^9.
                for (std::size_t k = 1; k <= unit->tokens_used; ++k)
                    if (slot->position + k < out.exact.size()) out.exact[slot->position + k] = true;
            }
            continue;
        }
        if (reader.formula()) {
            const json::Value* si = m.value.find("si");
            // A missing "si" becomes NaN, so one finiteness test covers both a missing and an
            // unusable value. The slot then holds the bare SI number and not the object around it.
            double x = si != nullptr ? number_value(*si) : std::nan("");
            if (!std::isfinite(x))
                return vn::Err{"input " + m.key +
                               " is neither stated in the question nor given in SI units"};
            out.slots.push_back({m.key, SlotSource{SlotSource::Fixed{json_number(x)}}});
            continue;
        }
        // Outside formulas the documented value is stored in whatever JSON form it has, and
        // match_documented_form converts it when the form matches.
        out.slots.push_back({m.key, SlotSource{SlotSource::Fixed{m.value}}});
    }
    const json::Value* target = form.find("target");
    if (target != nullptr && target->is_string()) out.target = target->as_string();
    return out;
}

}  // namespace ask
