// Wording tables and the wording phase of the formula reader.
#include "ask/ask_terms.h"

#include <cmath>
#include <limits>

#include "ask/ask_inputs.h"
#include "search/ask_values.h"

namespace ask {

namespace {

// Returns a reference, so the fallback is a static empty list that outlives the call; a value that
// is not an array therefore reads as no entries.
const std::vector<json::Value>& items(const json::Value& terms, std::string_view key) {
    static const std::vector<json::Value> kNone;
    const json::Value& v = terms.get(key);
    return v.is_array() ? v.items() : kNone;
}

Doubt not_read(std::string_view entry) { return {DoubtKind::WordingUnread, std::string(entry)}; }

// A one-word entry of 6 bytes or more also matches as a word beginning.
bool written_as_beginning(std::string_view entry, std::span<const std::string> words) {
    std::vector<std::string> w = text_words(entry);
    // Entries of several words, or under 6 bytes, can match only through phrase_occurs. An entry
    // "approx" would accept the word "approximately", while "round", at 5 bytes, would not accept
    // "rounded".
    if (w.size() != 1 || w[0].size() < 6) return false;
    for (const std::string& q : words)
        if (q.size() >= w[0].size() && q.compare(0, w[0].size(), w[0]) == 0) return true;
    return false;
}

}  // namespace

WordingTables read_wording_tables(const json::Value& terms) {
    WordingTables t;
    t.unsupported = pack::text_list(terms, "unsupported");
    t.sign = pack::text_list(terms, "sign");
    t.refine = pack::text_list(terms, "refine");
    // A field that is not a string becomes empty text, so its row is still added to the table.
    auto text = [](const json::Value& v) { return v.is_string() ? v.as_string() : std::string(); };
    for (const json::Value& c : items(terms, "context"))
        t.context.push_back({text(c.get("phrase")), text(c.get("tag"))});
    if (const json::Value& k = terms.get("kind_tags"); k.is_object())
        for (const json::Member& m : k.members()) t.kind_tags.emplace_back(m.key, text(m.value));
    for (const json::Value& r : items(terms, "role_default_tags"))
        t.role_default_tags.push_back(text(r));
    // An implied value with no number is stored as NaN, which has to be tested with isnan because
    // NaN equals nothing, itself included; a role that is not a string falls back to "plain".
    for (const json::Value& i : items(terms, "implied")) {
        const json::Value &value = i.get("value"), &role = i.get("role");
        t.implied.push_back(
            {text(i.get("phrase")), text(i.get("kind")),
             role.is_string() ? role.as_string() : "plain",
             value.is_number() ? number_value(value) : std::numeric_limits<double>::quiet_NaN(),
             text(i.get("unit"))});
    }
    return t;
}

bool phrase_occurs(std::string_view phrase, std::span<const std::string> words) {
    return occurs_in(text_words(phrase), words);
}

// The order of steps matters: the phrase tests need w.words, the kind tags need the finished
// quantities, and the last loop needs the tags from both sources. A note does not stop the
// reading, so one text can give notes, tags and quantities together.
Wording read_wording_phase(const pack::Pack& pack, const WordingTables& tables,
                           std::span<const Token> tokens) {
    Wording w;
    w.words = token_words(tokens);
    for (const std::string& u : tables.unsupported)
        if (phrase_occurs(u, w.words)) w.notes.push_back(not_read(u));
    for (const auto* list : {&tables.sign, &tables.refine})
        for (const std::string& s : *list)
            if (phrase_occurs(s, w.words) || written_as_beginning(s, w.words))
                w.notes.push_back(not_read(s));
    for (const ContextTerm& c : tables.context)
        if (phrase_occurs(c.phrase, w.words)) w.tags.insert(c.tag);

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::List) {
            w.notes.push_back({DoubtKind::ListOfValues});
            continue;
        }
        // A number straight after "^" is an exponent, so the 2 of "x^2" gives no quantity.
        if (t.kind != TokenKind::Number || (i > 0 && tokens[i - 1].text == "^")) continue;
        StatedQuantity q;
        q.text = t.text;
        // Stays 0 when no unit is read, and the quantity then keeps its default dimension.
        std::size_t used = 0;
        if (auto unit = read_unit_after_number(tokens, i)) {
            q.text += " " + unit->text;
            q.dimension = unit->unit.dim;
            used = unit->tokens_used;
        }
        q.context = context_words(tokens, i, used);
        w.quantities.push_back(std::move(q));
        // Steps over the unit's tokens so that a number inside the unit is not taken as another
        // quantity. With the number at index 4 and 2 tokens used, the loop's own ++i resumes at 7.
        i += used;
    }

    // One quantity of the kind's dimension is enough for its tag. Kinds that share a dimension
    // each add their own tag, since dimension alone cannot tell them apart.
    for (const auto& [kind, tag] : tables.kind_tags) {
        auto it = pack.kinds.find(kind);
        if (it == pack.kinds.end() || is_dimensionless(it->second.dim)) continue;
        for (const StatedQuantity& q : w.quantities) {
            if (!same_dimension(q.dimension, it->second.dim)) continue;
            w.tags.insert(tag);
            break;
        }
    }
    // Runs last because a default tag may come from a context phrase or from a quantity's
    // dimension.
    for (const std::string& r : tables.role_default_tags)
        if (w.tags.count(r) != 0) w.notes.push_back({DoubtKind::WordingSetsState});
    return w;
}

}  // namespace ask
