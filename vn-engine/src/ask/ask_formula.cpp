// The formula reader: its wording tables and phase, the asked quantity and
// the formula readings.
#include "ask/ask_formula.h"

#include <algorithm>
#include <limits>
#include <map>

#include "ask/ask_context.h"
#include "ask/ask_inputs.h"
#include "base/num.h"
#include "search/ask_order.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// Minimum margin handed to assign_by_margin when stated numbers are matched to the symbols of a
// relation.
constexpr float kFormulaMargin = 1.25f;
// The cap counts candidates looked at, not relations read: one that is no relation still uses up
// one of the 40 places.
constexpr std::size_t kMaxFormulaCandidates = 40;

// The empty list is static so that the returned reference outlives the call. Otherwise the
// reference points into the terms, which must stay alive while it is used.
const std::vector<json::Value>& items(const json::Value& terms, std::string_view key) {
    static const std::vector<json::Value> kNone;
    const json::Value& v = terms.get(key);
    return v.is_array() ? v.items() : kNone;
}

Doubt not_read(std::string_view entry) { return {DoubtKind::WordingUnread, std::string(entry)}; }

// A one-word entry of 6 bytes or more also matches as a word beginning.
bool written_as_beginning(std::string_view entry, std::span<const std::string> words) {
    // An entry "negative" (8 bytes) also matches "negatively", while "sign" (4 bytes) matches no
    // longer word here, since short beginnings would hit unrelated words. An entry of several
    // words never matches this way.
    std::vector<std::string> w = text_words(entry);
    if (w.size() != 1 || w[0].size() < 6) return false;
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& q) { return q.starts_with(w[0]); });
}

// Reads one relation; none when it is passed over.
std::optional<Reading> read_relation(const engine::Engine& engine, const SearchIndex& index,
                                     const pack::Relation& relation, float score,
                                     const Wording& wording, const WordingTables& tables,
                                     const AskedQuantity& asked) {
    const pack::Pack& pack = engine.pack;
    // Without one clear asked symbol there is nothing to solve for, so the relation is passed over
    // before any number is placed.
    std::optional<std::size_t> target = asked_symbol(relation, asked);
    if (!target) return std::nullopt;
    const pack::SymbolSpec& target_symbol = relation.symbols[*target];

    Reading r{.key = relation.key, .target = target_symbol.name, .score = score};
    // The same test on the wording's tags serves three rules: a missing required tag only adds a
    // doubt, a present excluded tag drops the relation, and a present "unless" tag cancels a
    // symbol's default.
    auto said = [&](const std::string& tag) { return wording.tags.count(tag) != 0; };
    for (const std::string& tag : relation.requires_) {
        if (said(tag)) continue;
        // The doubt shows the tag as words, so "at_rest" becomes "at rest".
        std::string shown = tag;
        std::replace(shown.begin(), shown.end(), '_', ' ');
        r.doubts.push_back({DoubtKind::SituationUnstated, shown});
    }
    if (std::any_of(relation.excludes.begin(), relation.excludes.end(), said)) return std::nullopt;

    // The symbols given values: their words (description and labels) and kinds.
    std::vector<const pack::SymbolSpec*> given;
    // given, words and kinds run in parallel: index c means the same symbol in all three and in
    // the columns of the score rows. Each loop pass must therefore push to all three or to none.
    std::vector<WordSet> words;
    std::vector<const pack::KindSpec*> kinds;
    for (const pack::SymbolSpec& s : relation.symbols) {
        if (s.name == target_symbol.name) continue;
        given.push_back(&s);
        WordSet set = content_word_set(s.desc);
        for (const auto& [phrase, kr] : pack.labels)
            if (kr.first == s.kind && kr.second == s.role)
                for (std::string& w : content_words(phrase)) set.insert(std::move(w));
        words.push_back(std::move(set));
        auto it = pack.kinds.find(s.kind);
        // A symbol whose kind the pack does not define keeps a null entry to hold its column. It
        // can take no stated number, but an implied term or its default can still cover it.
        kinds.push_back(it == pack.kinds.end() ? nullptr : &it->second);
    }

    const std::size_t rows = wording.quantities.size();
    // One row per stated number and one column per given symbol. A cell stays 0 when the
    // dimensions differ.
    ScoreRows scores(rows, std::vector<float>(given.size(), 0.0f));
    for (std::size_t q = 0; q < rows; ++q) {
        const StatedQuantity& quantity = wording.quantities[q];
        // Counts the symbols that this number could fill by dimension alone. With two masses and
        // one length among the symbols, a stated length has same == 1 and a stated mass has same
        // == 2.
        std::size_t same = 0;
        for (const pack::KindSpec* k : kinds)
            if (k != nullptr && same_dimension(k->dim, quantity.dimension)) ++same;
        for (std::size_t c = 0; c < given.size(); ++c) {
            if (kinds[c] == nullptr || !same_dimension(kinds[c]->dim, quantity.dimension)) continue;
            scores[q][c] = context_score(quantity.context, words[c], index.idf);
            // A number with a single possible symbol gets 1 on top of its context score, so it can
            // be placed even when the words around it say nothing about that symbol. With two or
            // more possible symbols only the context decides.
            if (same == 1) scores[q][c] += 1.0f;
        }
    }
    Assignment a = assign_by_margin(scores, kFormulaMargin);
    if (!a.rows_left.empty()) return std::nullopt;  // every stated number must be placed

    std::map<std::string, engine::InputValue> placed;
    for (const auto& [q, c] : a.pairs)
        placed.insert_or_assign(given[c]->name,
                                engine::InputValue::str(wording.quantities[q].text));
    // A phrase that implies a value gives it to the first open symbol of its kind and role.
    for (const ImpliedTerm& term : tables.implied) {
        // Implied values come after the stated ones, so a number written in the question is never
        // replaced by an implied one.
        if (!occurs_in(text_words(term.phrase), wording.words)) continue;
        for (const pack::SymbolSpec* s : given) {
            if (s->kind != term.kind || s->role != term.role || placed.count(s->name) != 0)
                continue;
            placed.insert_or_assign(
                s->name, engine::InputValue::str(num::float_repr(term.value) + " " + term.unit));
            // Each implied term fills at most one symbol. A second term of the same kind and role
            // then goes on to the next open symbol.
            break;
        }
    }
    // A symbol left open is needed unless its default holds in this situation.
    for (const pack::SymbolSpec* s : given)
        if (placed.count(s->name) == 0 &&
            (!s->default_value ||
             std::any_of(s->default_value->unless.begin(), s->default_value->unless.end(), said)))
            r.needs.push_back(s->name);
    // Walks the relation's symbols rather than the map, so the inputs come out in the relation's
    // order and not sorted by name.
    for (const pack::SymbolSpec& s : relation.symbols)
        if (auto it = placed.find(s.name); it != placed.end())
            r.inputs.push_back({s.name, std::move(it->second)});
    // The notes concern the question as a whole, so every reading carries them in addition to its
    // own doubts.
    r.doubts.insert(r.doubts.end(), wording.notes.begin(), wording.notes.end());
    if (auto doubt = asked_word_doubt(target_symbol, asked)) r.doubts.push_back(std::move(*doubt));
    return r;
}

}  // namespace

// Entries with absent or wrongly typed fields are kept: a text becomes empty, an implied role
// becomes "plain" and an implied value becomes NaN.
WordingTables read_wording_tables(const json::Value& terms) {
    WordingTables t;
    t.unsupported = pack::text_list(terms, "unsupported");
    t.sign = pack::text_list(terms, "sign");
    t.refine = pack::text_list(terms, "refine");
    auto text = [](const json::Value& v) { return v.is_string() ? v.as_string() : std::string(); };
    for (const json::Value& c : items(terms, "context"))
        t.context.push_back({text(c.get("phrase")), text(c.get("tag"))});
    if (const json::Value& k = terms.get("kind_tags"); k.is_object())
        for (const json::Member& m : k.members()) t.kind_tags.emplace_back(m.key, text(m.value));
    for (const json::Value& r : items(terms, "role_default_tags"))
        t.role_default_tags.push_back(text(r));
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

// The order of the steps matters: the kind tags need the quantities collected first, and the role
// default check comes last because it looks at tags from both the phrases and the quantities.
Wording read_wording_phase(const pack::Pack& pack, const WordingTables& tables,
                           std::span<const Token> tokens) {
    Wording w;
    w.words = token_words(tokens);
    for (const std::string& u : tables.unsupported)
        if (occurs_in(text_words(u), w.words)) w.notes.push_back(not_read(u));
    for (const auto* list : {&tables.sign, &tables.refine})
        for (const std::string& s : *list)
            if (occurs_in(text_words(s), w.words) || written_as_beginning(s, w.words))
                w.notes.push_back(not_read(s));
    for (const ContextTerm& c : tables.context)
        if (occurs_in(text_words(c.phrase), w.words)) w.tags.insert(c.tag);

    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // A list yields a doubt and no quantity, so its numbers are not offered to any symbol.
        if (t.kind == TokenKind::List) {
            w.notes.push_back({DoubtKind::ListOfValues});
            continue;
        }
        // An exponent such as the 2 in "x^2" is part of the notation, not a stated value. Counted
        // as a quantity it would have to be placed, and relations with no symbol for it would be
        // passed over.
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
        // Skips the tokens of the unit so that they are not read again. With i = 3 and two tokens
        // used, i becomes 5 and the loop goes on at 6.
        i += used;
    }

    for (const auto& [kind, tag] : tables.kind_tags) {
        auto it = pack.kinds.find(kind);
        // A dimensionless kind sets no tag; only a stated quantity with a real dimension can show
        // that its kind is present.
        if (it == pack.kinds.end() || is_dimensionless(it->second.dim)) continue;
        if (std::any_of(w.quantities.begin(), w.quantities.end(), [&](const StatedQuantity& q) {
                return same_dimension(q.dimension, it->second.dim);
            }))
            w.tags.insert(tag);
    }
    for (const std::string& r : tables.role_default_tags)
        if (w.tags.count(r) != 0) w.notes.push_back({DoubtKind::WordingSetsState});
    return w;
}

// Keeps the asked words in two forms: the pieces in order, for matching label phrases, and the
// normalized set without stop words, for comparing with descriptions. Without a label, label_set
// and rest stay empty.
AskedQuantity read_asked_quantity(const Declarations& declared, const pack::Pack& pack,
                                  std::span<const Token> tokens) {
    AskedQuantity q;
    auto [start, end] = asked_span(declared, tokens);
    if (start < tokens.size() && tokens[start].lower == "how") q.asked.push_back("how");
    for (const std::string& w : asked_words(declared, tokens))
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty()) q.asked.emplace_back(piece);
    for (const std::string& w : q.asked) {
        std::string n = normalize_word(w);
        if (!is_stop_word(n)) q.asked_set.insert(std::move(n));
    }

    // The labels in phrase order (kind and role by phrase); the longest phrase among the
    // asked words wins, and equal lengths of another kind or role conflict.
    const std::map<std::string, std::pair<std::string, std::string>> labels(pack.labels.begin(),
                                                                            pack.labels.end());
    // With labels "speed" and "initial speed" and the asked words "initial speed", the two-word
    // phrase wins. A longer phrase also clears a conflict found between shorter ones, while equal
    // phrases that agree on kind and role keep the first in phrase order.
    std::size_t best_count = 0;
    bool conflict = false;
    std::optional<ChosenLabel> best;
    for (const auto& [phrase, kr] : labels) {
        std::vector<std::string> words = text_words(phrase);
        std::size_t n = words.size();
        if (n < best_count || !occurs_in(words, q.asked)) continue;
        if (n > best_count) {
            best = ChosenLabel{phrase, std::move(words), kr.first, kr.second};
            best_count = n;
            conflict = false;
        } else if (kr.first != best->kind || kr.second != best->role) {
            conflict = true;
        }
    }
    // On a conflict the label stays unset, which makes asked_symbol return none for every
    // relation.
    if (!conflict) q.label = std::move(best);
    if (!q.label) return q;

    for (const std::string& w : q.label->words) q.label_set.insert(normalize_word(w));
    for (const std::string& w : q.asked_set)
        if (w != "how" && q.label_set.count(w) == 0) q.rest.push_back(w);
    // Sorted so that the word asked_word_doubt reports first does not depend on the order of the
    // set.
    std::sort(q.rest.begin(), q.rest.end());
    return q;
}

// Finds the symbol by the label's kind and role, where the label role "plain" accepts a symbol of
// any role. A single match is taken even if no asked word occurs in its description.
std::optional<std::size_t> asked_symbol(const pack::Relation& relation,
                                        const AskedQuantity& asked) {
    if (!asked.label) return std::nullopt;
    const ChosenLabel& label = *asked.label;
    std::vector<QuantityCandidate> matching;
    for (std::size_t k = 0; k < relation.symbols.size(); ++k) {
        const pack::SymbolSpec& s = relation.symbols[k];
        if (s.kind != label.kind || (label.role != "plain" && s.role != label.role)) continue;
        std::uint64_t count = 0;
        for (const std::string& w : content_word_set(s.desc)) count += asked.asked_set.count(w);
        matching.push_back({count, k});
    }
    if (matching.empty()) return std::nullopt;
    if (matching.size() == 1) return matching[0].symbol;
    order_quantity_candidates(matching);
    // Several matches need a clear winner: counts of 2 and 1 choose the first, while 1 and 1, or 0
    // and 0, choose none. This relies on the ordering step putting the highest count in front.
    if (matching[0].count == 0 || matching[0].count == matching[1].count) return std::nullopt;
    return matching[0].symbol;
}

// Looks for an asked word outside the label that the symbol's description, kind and role do not
// explain. Only the first such word is reported, and collection words are let through.
std::optional<Doubt> asked_word_doubt(const pack::SymbolSpec& symbol, const AskedQuantity& asked) {
    WordSet v = content_word_set(symbol.desc);
    for (const std::string* name : {&symbol.kind, &symbol.role})
        for (std::string& p : symbol_pieces(*name)) v.insert(std::move(p));
    for (const std::string& w : asked.rest)
        if (v.count(w) == 0 && !is_collection_word(w))
            return Doubt{DoubtKind::AskedNotPart, w, symbol.desc};
    return std::nullopt;
}

WordingReadings read_wording(const engine::Engine& engine, const SearchIndex& index,
                             std::span<const Token> tokens,
                             std::span<const CapabilityScore> candidates) {
    const pack::Pack& pack = engine.pack;
    WordingTables tables = read_wording_tables(pack.terms);
    // The wording and the asked quantity depend on the question and the pack alone, so they are
    // read once and shared by all candidates.
    Wording wording = read_wording_phase(pack, tables, tokens);
    AskedQuantity asked = read_asked_quantity(index.declared, pack, tokens);

    WordingReadings out;
    for (std::size_t k = 0; k < candidates.size() && k < kMaxFormulaCandidates; ++k) {
        const std::string& key = index.entries[candidates[k].entry].key;
        const pack::Relation* relation = engine::find_procedure(pack.relations, key);
        // With no label no relation is read, yet the notes below are still filled, so the caller
        // learns why there are no readings.
        if (relation == nullptr || !asked.label) continue;
        if (auto r = read_relation(engine, index, *relation, candidates[k].score, wording, tables,
                                   asked))
            out.readings.push_back(std::move(*r));
    }
    out.notes = doubt_texts(wording.notes);
    for (const Doubt& d : wording.notes)
        if (is_wording_doubt(d)) out.wording_doubts.push_back(d);
    if (!asked.label) out.notes.push_back("the asked quantity is not named");
    return out;
}

}  // namespace ask
