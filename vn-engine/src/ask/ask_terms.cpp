// Wording tables and the wording phase of the formula reader.
#include "ask/ask_terms.h"

#include <cmath>
#include <limits>

#include "ask/ask_inputs.h"
#include "search/ask_values.h"

namespace ask {

namespace {

const json::Value* find_member(const json::Value& obj, std::string_view key) {
    return obj.is_object() ? obj.find(key) : nullptr;
}

std::string text_or(const json::Value& obj, std::string_view key, std::string otherwise = {}) {
    const json::Value* v = find_member(obj, key);
    return v != nullptr && v->is_string() ? v->as_string() : otherwise;
}

const std::vector<json::Value>& items(const json::Value& terms, std::string_view key) {
    static const std::vector<json::Value> kNone;
    const json::Value* v = find_member(terms, key);
    return v != nullptr && v->is_array() ? v->items() : kNone;
}

std::vector<std::string> texts(const json::Value& terms, std::string_view key) {
    std::vector<std::string> out;
    for (const json::Value& item : items(terms, key))
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

Doubt not_read(std::string_view entry) { return {DoubtKind::WordingUnread, std::string(entry)}; }

// A one-word entry of 6 bytes or more also matches as a word beginning.
bool written_as_beginning(std::string_view entry, std::span<const std::string> words) {
    std::vector<std::string> w = text_words(entry);
    if (w.size() != 1 || w[0].size() < 6) return false;
    for (const std::string& q : words)
        if (q.size() >= w[0].size() && q.compare(0, w[0].size(), w[0]) == 0) return true;
    return false;
}

}  // namespace

WordingTables read_wording_tables(const json::Value& terms) {
    WordingTables t;
    t.unsupported = texts(terms, "unsupported");
    t.sign = texts(terms, "sign");
    t.refine = texts(terms, "refine");
    for (const json::Value& c : items(terms, "context"))
        t.context.push_back({text_or(c, "phrase"), text_or(c, "tag")});
    if (const json::Value* k = find_member(terms, "kind_tags"); k != nullptr && k->is_object())
        for (const json::Member& m : k->members())
            t.kind_tags.emplace_back(m.key,
                                     m.value.is_string() ? m.value.as_string() : std::string());
    for (const json::Value& r : items(terms, "role_default_tags"))
        t.role_default_tags.push_back(r.is_string() ? r.as_string() : std::string());
    for (const json::Value& i : items(terms, "implied")) {
        const json::Value* value = find_member(i, "value");
        t.implied.push_back({text_or(i, "phrase"), text_or(i, "kind"), text_or(i, "role", "plain"),
                             value != nullptr && value->is_number()
                                 ? number_value(*value)
                                 : std::numeric_limits<double>::quiet_NaN(),
                             text_or(i, "unit")});
    }
    return t;
}

bool phrase_occurs(std::string_view phrase, std::span<const std::string> words) {
    return occurs_in(text_words(phrase), words);
}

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
        if (t.kind != TokenKind::Number || (i > 0 && tokens[i - 1].text == "^")) continue;
        StatedQuantity q;
        q.text = t.text;
        std::size_t used = 0;
        if (auto unit = read_unit_after_number(tokens, i)) {
            q.text += " " + unit->text;
            q.dimension = unit->unit.dim;
            used = unit->tokens_used;
        }
        q.context = context_words(tokens, i, used);
        w.quantities.push_back(std::move(q));
        i += used;
    }

    for (const auto& [kind, tag] : tables.kind_tags) {
        auto it = pack.kinds.find(kind);
        if (it == pack.kinds.end() || is_dimensionless(it->second.dim)) continue;
        for (const StatedQuantity& q : w.quantities) {
            if (!same_dimension(q.dimension, it->second.dim)) continue;
            w.tags.insert(tag);
            break;
        }
    }
    for (const std::string& r : tables.role_default_tags)
        if (w.tags.count(r) != 0) w.notes.push_back({DoubtKind::WordingSetsState});
    return w;
}

}  // namespace ask
