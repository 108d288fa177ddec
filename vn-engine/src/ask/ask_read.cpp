// The question reader: limits, documented questions, candidates, readings,
// ranking, negation doubts, questions outside the model, the trace and the
// choice rule.
#include "ask/ask_read.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

#include "ask/ask_context.h"
#include "ask/ask_documented.h"
#include "ask/ask_formula.h"
#include "ask/ask_grammar.h"
#include "ask/ask_inputs.h"
#include "ask/ask_match.h"
#include "ask/ask_math.h"
#include "ask/ask_output.h"
#include "ask/ask_phrase.h"
#include "ask/ask_place.h"
#include "ask/ask_rank.h"
#include "ask/ask_roles.h"
#include "base/json.h"
#include "base/utf8.h"
#include "search/ask_forms.h"
#include "search/ask_tex.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// More than `limit` characters, counted only up to the first one past it so
// that a huge text is refused without being read through.
bool longer_than(std::string_view text, std::size_t limit) {
    std::size_t i = 0, n = 0;
    while (i < text.size()) {
        (void)utf8::next(text, i);
        if (++n > limit) return true;
    }
    return false;
}

// The texts in brackets, each as a JSON string, separated by ", ".
std::string quoted_list(std::span<const std::string> texts) {
    std::vector<std::string> quoted;
    for (const std::string& t : texts) quoted.push_back(json::quote(t));
    return "[" + text::join(quoted, ", ") + "]";
}

// The weight of the declared cue phrases each capability's question says: a
// phrase few capabilities declare weighs more, a longer one more. A phrase
// inside a longer cue phrase of another capability at the same place does
// not count ("euler" in "improved euler"), nor one that a phrase of another
// capability begun before it runs into ("euler method" in "improved euler
// method": the modifier says which method).
std::map<std::string, float> cue_weights(const Declarations& declared,
                                         std::span<const StreamWord> stream, float n) {
    struct Said {
        std::string key;
        const Phrase* cue;
        std::size_t at;
    };
    std::map<Phrase, std::size_t> counts;
    std::vector<Said> said;
    for (const auto& [key, decl] : declared.capabilities)
        for (const Phrase& cue : decl.cues) {
            ++counts[cue];
            for (std::size_t at = 0; at < stream.size(); ++at)
                if (phrase_at(stream, at, cue)) said.push_back({key, &cue, at});
        }
    std::map<std::string, float> weight;
    for (const Said& a : said) {
        const std::vector<Phrase>& own = declared.capabilities.at(a.key).cues;
        bool inside = std::any_of(said.begin(), said.end(), [&](const Said& b) {
            const bool within = b.cue->size() > a.cue->size() && b.at <= a.at &&
                                a.at + a.cue->size() <= b.at + b.cue->size();
            const bool run_into = b.cue->size() >= 2 && b.at < a.at &&
                                  a.at < b.at + b.cue->size() &&
                                  b.at + b.cue->size() < a.at + a.cue->size();
            return b.key != a.key && (within || run_into) && !has(own, *b.cue);
        });
        if (inside) continue;
        weight[a.key] += std::log(n / static_cast<float>(counts[*a.cue]) + 1.0f) *
                         (1.0f + 0.5f * static_cast<float>(a.cue->size() - 1));
    }
    return weight;
}

// A value stated for a name ("T_a = 25", "k = ?") speaks for the
// capabilities with an input or a free unknown of that name, the more so the
// fewer they are; a name counts once, and half as much as a cue.
void add_name_weights(const Declarations& declared, std::span<const MathPiece> pieces, float n,
                      std::map<std::string, float>& weight) {
    std::set<std::string> named;
    for (const MathPiece& piece : pieces) {
        if (!piece.equals || piece.differential() || !piece.calls.empty() || piece.transform != 0)
            continue;
        std::vector<std::string> names = math_names(piece.lhs);
        if (names.size() == 1 && names[0] == piece.lhs) named.insert(names[0]);
    }
    auto bare = [](std::string name) {
        std::erase(name, '_');
        return name;
    };
    auto declares_name = [&](const CapabilityDecl& decl, const std::string& name) {
        for (const InputDecl& in : decl.inputs)
            if (bare(in.symbol) == bare(name)) return true;
        return std::any_of(decl.free.begin(), decl.free.end(),
                           [&](const std::string& f) { return bare(f) == bare(name); });
    };
    for (const std::string& name : named) {
        std::vector<const CapabilityDecl*> holders;
        for (const auto& [key, decl] : declared.capabilities)
            if (declares_name(decl, name)) holders.push_back(&decl);
        if (holders.empty()) continue;
        const float w = 0.5f * std::log(n / static_cast<float>(holders.size()) + 1.0f);
        for (const CapabilityDecl* decl : holders) weight[decl->key] += w;
    }
}

// How well a capability's declared equations read the written mathematics:
// equations read whole count most, those read into an expression input less,
// each written piece a little; each declared term left out counts against,
// and an assumed scale or a renamed letter a little. Nothing when the
// equations read only part of it.
float equation_evidence(const Declarations& declared, const CapabilityDecl& decl,
                        const pack::Procedure& p, std::span<const MathPiece> pieces) {
    std::vector<bool> none(pieces.size(), false);
    MathMatch m = match_declared(decl, p, pieces, none);
    const bool whole = m.dropped.empty() && m.unused.empty() && m.conflicts.empty() &&
                       sign_breaks(m, decl, declared).empty();
    if (!whole || (m.equations == 0 && m.pieces.empty())) return 0.0f;
    const std::size_t slots = std::min(m.equations, m.slots);
    return 6.0f * static_cast<float>(m.equations - slots) + 3.0f * static_cast<float>(slots) +
           1.0f * static_cast<float>(m.pieces.size()) - 1.5f * static_cast<float>(m.zero_terms) -
           0.5f * static_cast<float>(m.scale_assumed + m.renamed);
}

// What the capabilities' declarations say about a question, added to their
// scores: the declared cue phrases the question says (each weighted by how
// few capabilities declare it; kept as the question's cue scores) and how
// well the declared equations, conditions and asked values read the written
// mathematics (equation_evidence). A capability the words did not find but
// whose declarations the question says or writes becomes a candidate; the
// candidates are then ordered again.
void add_declared_evidence(const engine::Engine& engine, const SearchIndex& index,
                           std::span<const Token> tokens, QuestionWords& words,
                           std::vector<CapabilityScore>& candidates) {
    const Declarations& declared = index.declared;
    if (declared.empty()) return;
    const std::span<const MathPiece> pieces = words.math;
    const float n = static_cast<float>(std::max<std::size_t>(declared.capabilities.size(), 1));
    std::map<std::string, float> cue_weight = cue_weights(declared, word_stream(tokens), n);
    add_name_weights(declared, pieces, n, cue_weight);
    // Values stated at times in words ("200 cells at t = 1 h and 1,600 at t =
    // 4 h") speak for the capabilities whose conditions take them.
    std::vector<bool> in_math(tokens.size(), false);
    for (const MathPiece& piece : pieces)
        for (std::size_t t = piece.start; t < piece.end && t < in_math.size(); ++t)
            if (piece.differential() || !piece.calls.empty()) in_math[t] = true;
    std::size_t timed_stated = 0;
    for (const StatedCondition& c : stated_conditions(declared, tokens, in_math))
        if (c.time) ++timed_stated;
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        const CapabilityDecl* decl = declared.capability(index.entries[e].key);
        const pack::Procedure* p =
            engine::find_procedure(engine.pack.procedures, index.entries[e].key);
        if (decl == nullptr || p == nullptr) continue;
        float cues = 0.0f, math = 0.0f;
        if (auto it = cue_weight.find(decl->key); it != cue_weight.end()) cues = it->second;
        if (!pieces.empty()) math = equation_evidence(declared, *decl, *p, pieces);
        if (timed_stated > 0)
            math += 4.0f * static_cast<float>(std::min(timed_stated, timed_conditions(*decl)));
        // Terms of its equations written alone ("air resistance 0.002v^2").
        for (const WrittenTerm& term : written_terms(declared, *decl, tokens, pieces))
            if (match_term(*decl, *p, term.text)) math += 5.0f;
        if (cues <= 0.0f && math == 0.0f) continue;
        words.cue_scores[index.entries[e].key] = cues;
        const float bonus = cues + std::max(math, 0.0f);
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const CapabilityScore& c) { return c.entry == e; });
        if (it != candidates.end())
            it->score += bonus;
        else if (bonus > 0.0f)
            candidates.push_back({e, bonus});
    }
    // The higher score first, then the capability's key.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const CapabilityScore& a, const CapabilityScore& b) {
                         return std::tie(b.score, index.entries[a.entry].key) <
                                std::tie(a.score, index.entries[b.entry].key);
                     });
}

// True when the question states a value: a list, or a number standing on its
// own (not an exponent, not the point of "y(0)", not part of a name such as
// "rk4").
bool states_values(std::span<const Token> tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::List) return true;
        if (t.kind != TokenKind::Number) continue;
        if (!t.space_before && k > 0 && tokens[k - 1].kind == TokenKind::Word) continue;
        if (k > 0 && (tokens[k - 1].text == "^" || tokens[k - 1].text == "(")) continue;
        if (k + 1 < tokens.size() && tokens[k + 1].text == ")") continue;
        return true;
    }
    return false;
}

// True when the capability (any capability for an empty key) declares the
// normalised word among its cue phrases (with `inputs_only`, only its
// inputs' cue phrases: "damping" for a capability with a damping input).
bool declares_word(const SearchIndex& index, std::string_view key, std::string_view word,
                   bool inputs_only = false) {
    auto holds = [&](const CapabilityDecl& c) {
        for (const Phrase& p : c.cues)
            if (!inputs_only && has(p, word)) return true;
        for (const InputDecl& in : c.inputs)
            for (const CuePhrase& p : in.cues)
                if (has(p.words, word)) return true;
        return false;
    };
    if (!key.empty()) {
        const CapabilityDecl* c = index.declared.capability(key);
        return c != nullptr && holds(*c);
    }
    return std::any_of(index.declared.capabilities.begin(), index.declared.capabilities.end(),
                       [&](const auto& entry) { return holds(entry.second); });
}

// True when an input of the capability `key` takes a value from a phrase that
// begins with the negation and the word ("no damping": damping 0).
bool implies_absence(const SearchIndex& index, std::string_view key, std::string_view negation,
                     std::string_view word) {
    const CapabilityDecl* c = index.declared.capability(key);
    if (c == nullptr) return false;
    for (const InputDecl& in : c->inputs)
        for (const ImpliedDecl& implied : in.implied)
            for (const Phrase& p : implied.phrases)
                if (p.size() >= 2 && p[0] == negation && p[1] == word) return true;
    return false;
}

// The normalised head words of the meaning of the reading's target, an
// output of its procedure; none when it has no such output, or no words.
std::optional<std::vector<std::string>> target_meaning_words(const Declarations& declared,
                                                             const pack::Procedure& p,
                                                             const Reading& reading) {
    const pack::OutputSpec* out = reading.target ? output_of(p, *reading.target) : nullptr;
    if (out == nullptr) return std::nullopt;
    std::vector<Token> tokens = tokenize(out->meaning);
    std::vector<std::string> head = phrase_words(declared, tokens, 0, tokens.size()).head;
    if (head.empty()) return std::nullopt;
    for (std::string& w : head) w = normalize_word(w);
    return head;
}

// Where the words of the question (as token_words gives them) stand: which
// begin a clause (the first word, or one after a clause mark), and the
// sentence of each, with whether that sentence is plain: it states no number
// and is not the asked one.
struct WordPlaces {
    std::vector<bool> starts;
    std::vector<std::size_t> sentence;
    std::vector<bool> plain;  // per sentence
};

WordPlaces word_places(const Declarations& declared, std::span<const Token> tokens) {
    WordPlaces out{.plain = {true}};
    const std::size_t asked = asked_span(declared, tokens).first;
    bool start = true;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (k == asked || t.kind == TokenKind::Number || t.kind == TokenKind::List)
            out.plain.back() = false;
        if (is_mark(t, ",;:.?!")) {
            start = true;
            if (is_sentence_end(t)) out.plain.push_back(true);
            continue;
        }
        for (std::string_view piece : hyphen_pieces(t.kind == TokenKind::Word ? t.lower : ""))
            if (!piece.empty()) {
                out.starts.push_back(start);
                out.sentence.push_back(out.plain.size() - 1);
                start = false;
            }
        start = false;
    }
    return out;
}

// The words [from, to) a negation at word i may negate, which doubt only a
// reading whose capability declares one of them: its sentence when that is
// plain ("the guess Ae^t doesnt work right?"), or the rest of it after an
// extreme asked ("the most they could take without the herd dying out").
std::pair<std::size_t, std::size_t> negated_words(const Declarations& d,
                                                  std::span<const std::string> words,
                                                  const WordPlaces& at, std::size_t i) {
    std::size_t from = i, to = i + 1;
    while (from > 0 && at.sentence[from - 1] == at.sentence[i]) --from;
    while (to < words.size() && at.sentence[to] == at.sentence[i]) ++to;
    if (at.plain[at.sentence[i]]) return {from, to};
    if (std::any_of(words.begin() + from, words.begin() + i,
                    [&](const std::string& w) { return d.is(WordClass::Extreme, w); }))
        return {i + 1, to};
    return {i, i};
}

// True when the negation at word i negates no reading, by the declared word
// classes: an alternative ("stable or not"), a purpose clause ("so it doesnt
// blow up", "such that it does not diverge": what the asked value must keep),
// a relative clause ("the fraction that never catches the flu"), a negation
// after an asked noun ("what fraction of the town never catches it"), or a
// condition opening a clause ("Without predators, the prey would double").
bool negation_negates_nothing(const Declarations& d, std::span<const std::string> words,
                              const std::vector<bool>& starts, std::size_t i, bool quantity_after) {
    if (d.ends_phrase(WordClass::Alternative, words, i)) return true;
    // An aside about the asker ("no idea how", "doesn't match the book").
    for (std::size_t ahead = 0; ahead < 3 && i + ahead < words.size(); ++ahead)
        if (d.ends_phrase(WordClass::Aside, words, i + ahead)) return true;
    for (std::size_t back = 1; back <= 3 && back <= i; ++back)
        if (d.ends_phrase(WordClass::Purpose, words, i - back)) return true;
    if (i > 0 && d.is(WordClass::Relative, words[i - 1])) return true;
    for (std::size_t back = 2; back <= 8 && back <= i; ++back) {
        if (i - back + 1 < starts.size() && starts[i - back + 1]) break;
        if (d.is(WordClass::AskedNoun, words[i - back]) &&
            !d.is(WordClass::ClauseVerb, words[i - back + 1]))
            return true;
    }
    // Or a longer condition that ends at it ("when there are no lynx"),
    // unless a quantity of the model follows: that absence is read as one
    // ("when there is no drag").
    return (d.is(WordClass::Condition, words[i]) && i < starts.size() && starts[i]) ||
           (i > 0 && !quantity_after && d.ends_phrase(WordClass::Condition, words, i) &&
            !d.is(WordClass::Condition, words[i]));
}

// Every negation word of the question that negates something is a doubt of
// every reading; the absence of a quantity of the model ("no damping") is one
// only for a capability with an input of it that the absence does not set.
void add_negation_doubts(const SearchIndex& ix, std::span<const Token> tokens,
                         std::vector<Reading>& readings) {
    const std::vector<std::string> words = token_words(tokens);
    const WordPlaces at = word_places(ix.declared, tokens);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (!ix.declared.is(WordClass::Negation, w)) continue;
        std::string absent;
        if (ix.declared.is(WordClass::Absence, w) && i + 1 < words.size()) {
            // A quantity of the model, or one whose absence a capability
            // declares as an implied value ("no pollutant").
            std::string next = normalize_word(words[i + 1]);
            if (declares_word(ix, "", next) ||
                std::ranges::any_of(ix.declared.capabilities, [&](const auto& c) {
                    return implies_absence(ix, c.first, w, next);
                }))
                absent = std::move(next);
        }
        if (negation_negates_nothing(ix.declared, words, at.starts, i, !absent.empty())) continue;
        const auto [from, to] = negated_words(ix.declared, words, at, i);
        for (Reading& r : readings) {
            if (!absent.empty() &&
                (!declares_word(ix, r.key, absent, true) || implies_absence(ix, r.key, w, absent)))
                continue;
            if (to > from && std::none_of(words.begin() + from, words.begin() + to, [&](auto& x) {
                    const std::string n = normalize_word(x);
                    return is_label_word(n) && declares_word(ix, r.key, n);
                }))
                continue;
            r.doubts.push_back({DoubtKind::Negation, w});
        }
    }
}

// Mathematics written in the question: an "=" or "^", or a bracket opened
// right after a word ("sin(x)", "y(0)").
bool writes_mathematics(std::span<const Token> tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (is_mark(t, "=^")) return true;
        if (is_mark(t, "(") && !t.space_before && k > 0 && tokens[k - 1].kind == TokenKind::Word)
            return true;
    }
    return false;
}

// The head word of the asked phrase when no capability knows it by any word,
// nor by a prefix or a typo of one.
bool asks_for_unknown_thing(const SearchIndex& index, std::span<const Token> tokens) {
    const std::vector<std::string> asked = asked_words(index.declared, tokens);
    std::string head;
    for (auto it = asked.rbegin(); it != asked.rend() && head.empty(); ++it) {
        std::string n = normalize_word(*it);
        if (!excluded_word(n) && !is_asking_verb(index.declared, n) && char_count(n) >= 3)
            head = std::move(n);
    }
    // "what kind of damping": a kind of something is asked, no unknown thing.
    if (head.empty() || index.declared.is(WordClass::KindOf, head)) return false;
    return match_word(index.vocabulary, head, false).empty() && !declares_word(index, "", head);
}

// True when the question is about something this model does not do, by the
// rules below; `best_cues` is the best capability's cue score.
bool about_something_else(const SearchIndex& index, std::span<const Token> tokens,
                          std::span<const Token> core, std::span<const Reading> readings,
                          float best_cues) {
    if (readings.empty()) return false;
    // The best reading placed none of the values, most words are foreign to
    // its capability, and no reading placed values without a foreign word.
    const Reading& best = readings[0];
    auto fits_question = [](const Reading& r) {
        return r.complete() || (!r.inputs.empty() && !r.has_doubt(DoubtKind::ForeignWord));
    };
    if (best.inputs.empty() && mostly_foreign(index, best.key, core) &&
        std::none_of(readings.begin(), readings.end(), fits_question))
        return true;
    if (std::any_of(readings.begin(), readings.end(),
                    [](const Reading& r) { return r.complete(); }))
        return false;
    // A reading that takes every written equation whole into its own form
    // reads the question, whatever words it shares with it.
    if (best.equations > best.slots && !best.has_doubt(DoubtKind::EquationUnread) &&
        !best.has_doubt(DoubtKind::PartDropped))
        return false;
    // With no reading complete: the best reading placed nothing while the
    // question states values or writes mathematics its declarations do not read.
    const bool unread_math = writes_mathematics(tokens) && best.pieces == 0;
    if (best.inputs.empty() && (states_values(tokens) || unread_math)) return true;
    // So is mathematics the best capability does not read while the question
    // says none of its cue phrases and words it does not mention ("the limit
    // of sin(x)/x"). Only a model that declares cue phrases says anything by
    // their absence.
    const bool uncued = !index.declared.empty() && best_cues <= 0.0f;
    if (uncued && unread_math && best.has_doubt(DoubtKind::ForeignWord)) return true;
    // Values placed by their units and the words around them only, while the
    // question says none of the capability's cue phrases and writes none of
    // its equations, and the reading still needs inputs ("the navier-stokes
    // equations for water flowing at 3 m/s in a pipe of radius 2 cm"): the
    // numbers fit by chance, and the capability is only the nearest one. So
    // it is when more of the stated values stay unplaced than were placed
    // ("the exact equation (2xy + 3) dx + (x^2 - 1) dy = 0 with y(0) = 2":
    // only the condition fits).
    if (uncued && !best.inputs.empty() && !best.needs.empty() && best.equations == 0 &&
        (best.pieces == 0 || best.unread > best.inputs.size()))
        return true;
    // A capability offered for a question that names none of its results
    // and gives it no equation: when the question says none of its cue
    // phrases ("the inverse of the 2x2 matrix", "how far does the car
    // travel"), or asks about a thing it does not know while most of what it
    // needs is missing ("the Taylor series of cos(x)"), it is only the
    // nearest capability, not a reading of the question.
    const bool asks_other =
        best.has_doubt(DoubtKind::AskedNotAWord) || best.has_doubt(DoubtKind::AskedNotGiven);
    if (best.has_doubt(DoubtKind::NoResultNamed) && best.pieces == 0 &&
        (uncued || (asks_other && best.needs.size() > best.inputs.size())))
        return true;
    // Most words are foreign to the best capability, and the question asks
    // for a thing no capability knows by any word (nor by a typo of one), or
    // says none of its cue phrases and asks for a thing that is no word of
    // it ("the boiling point of water").
    if (!mostly_foreign(index, best.key, core)) return false;
    return asks_for_unknown_thing(index, tokens) || (uncued && asks_other);
}

// A right reading is not shown as a failure: when the best reading placed
// every stated value and needs nothing, the doubts about words its
// capability does not mention or name become notes, and it is complete. A
// word that tells it from a capability with the same inputs stays a doubt
// while another reading is complete, and so does a distinctive word naming
// another capability read near it (the "steady-state amplitude" asked of the
// roots of its equation).
void settle_word_doubts(const engine::Engine& engine, const SearchIndex& ix,
                        std::span<const Token> tokens, std::vector<Reading>& readings) {
    if (readings.empty() || !placed_all_but_doubted(readings[0])) return;
    Reading& best = readings[0];
    // A question whose asked clause asks in declared words ("how old", "how
    // long") for a kind of result the reading does not give is never
    // answered from it.
    if (best.has_doubt(DoubtKind::NoResultNamed))
        for (auto [k, end] = asked_span(ix.declared, tokens); k < end; ++k)
            for (const AskingDecl& asking : ix.declared.asking)
                if (asking_said_at(asking, tokens, k)) return;
    const bool alone = std::none_of(readings.begin(), readings.end(),
                                    [](const Reading& r) { return r.complete(); });
    WordSet elsewhere;
    for (std::size_t k = 1; k < readings.size(); ++k) {
        if (readings[k].key == best.key) continue;
        if (readings[k].score * kSameQuantityMargin < best.score) continue;
        // A reading the question contradicts (it gives the value that
        // reading would compute) is no rival whose words must be said.
        if (readings[k].has_doubt(DoubtKind::ComputedGiven)) continue;
        // Nor is one that leaves the written equations unread where the best
        // reads them ("x1' = ..." of two tanks, beside the one tank's salt).
        if (readings[k].has_doubt(DoubtKind::EquationUnread) && best.equations > 0 &&
            !best.has_doubt(DoubtKind::EquationUnread))
            continue;
        const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, readings[k].key);
        if (p == nullptr) continue;
        for (const LabelWord& w : label_words(p->name))
            if (is_distinctive(ix, w.word)) elsewhere.insert(w.word);
    }
    auto stays = [&](const Doubt& d) {
        return !is_word_doubt(d) || (d.kind == DoubtKind::SiblingUnsaid && !alone) ||
               elsewhere.count(normalize_word(d.word)) != 0;
    };
    if (std::none_of(best.doubts.begin(), best.doubts.end(), stays))
        doubts_to_notes(best, engine::find_procedure(engine.pack.procedures, best.key));
}

void trace_candidates(const SearchIndex& ix, std::span<const CapabilityScore> candidates,
                      std::span<const MathPiece> math) {
    for (const CapabilityScore& c : candidates)
        std::fprintf(stderr, "cand %s %.3f\n", ix.entries[c.entry].key.c_str(),
                     static_cast<double>(c.score));
    for (const MathPiece& m : math) {
        std::fprintf(stderr, "piece [%s] lhs [%s] rhs [%s] eq %d calls", m.written.c_str(),
                     m.lhs.c_str(), m.rhs.c_str(), int(m.equals));
        for (const MathCall& c : m.calls)
            std::fprintf(stderr, " %s:%s", c.letter.c_str(), c.name.c_str());
        std::fprintf(stderr, "\n");
    }
}

// The procedure readings of the best candidates: at most the first 12, those
// scoring at least 0.3 of the best or reading the written equations whole;
// when none of those places every value, also up to 4 more scoring at least
// half that ("grows exponentially ... 3.2 after 2 hours and 7.9 after 5
// hours": the two measurements, whose words score less than the growth's).
void read_candidates(const engine::Engine& engine, const SearchIndex& ix,
                     std::span<const CapabilityScore> candidates, const QuestionWords& words,
                     std::span<const Doubt> wording_doubts, std::vector<Reading>& readings) {
    constexpr std::size_t kMoreRead = 4;
    const float threshold = candidates[0].score * kCandidateShare;
    auto read = [&](const pack::Procedure& p, float score) {
        Reading r = place_values(engine, ix, p, words);
        r.score = score + r.target_score;
        r.cue_score = words.cue_score(r.key);
        r.doubts.insert(r.doubts.end(), wording_doubts.begin(), wording_doubts.end());
        readings.push_back(std::move(r));
    };
    const std::size_t first = readings.size();
    std::vector<std::pair<const pack::Procedure*, float>> below;
    for (std::size_t k = 0; k < candidates.size() && k < kMaxCandidatesRead; ++k) {
        const pack::Procedure* p =
            engine::find_procedure(engine.pack.procedures, ix.entries[candidates[k].entry].key);
        if (p == nullptr) continue;
        const float score = candidates[k].score;
        if (score >= threshold || reads_own_form(ix.declared, *p, words.math))
            read(*p, score);
        else if (score >= threshold / 2.0f && below.size() < kMoreRead)
            below.emplace_back(p, score);
    }
    const bool placed_every =
        std::any_of(readings.begin() + static_cast<std::ptrdiff_t>(first), readings.end(),
                    [](const Reading& r) { return r.unread == 0 && !r.inputs.empty(); });
    if (!placed_every)
        for (const auto& [p, score] : below) read(*p, score);
}

// A title line over the question's body ("How far does the mount move once
// things settle?", or one without a mark, then a blank line and the post)
// ends a sentence of its own: a full stop is written after one without a
// mark.
std::string with_title_ended(std::string_view question) {
    constexpr std::size_t kLongestTitle = 200;
    const std::size_t end = question.find("\n\n");
    if (end == std::string_view::npos || end == 0 || end > kLongestTitle ||
        question.substr(0, end).find('\n') != std::string_view::npos ||
        std::string_view(".?!:").find(question[end - 1]) != std::string_view::npos)
        return std::string(question);
    return std::string(question.substr(0, end)) + "." + std::string(question.substr(end));
}

}  // namespace

bool mostly_foreign(const SearchIndex& index, std::string_view key, std::span<const Token> core) {
    std::optional<std::size_t> entry = entry_of(index, key);
    if (!entry) return false;
    std::size_t words = 0, foreign = 0;
    for (const Token& t : core) {
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        std::vector<std::string> pieces{normalize_word(w)};
        if (w.find('-') != std::string::npos)
            for (std::string_view piece : hyphen_pieces(w))
                if (!piece.empty()) pieces.push_back(normalize_word(piece));
        for (const std::string& p : pieces) {
            if (is_stop_word(p) || is_collection_word(p) || is_asking_verb(index.declared, p))
                continue;
            ++words;
            if (!word_in_entry_groups(index.entries, *entry, p) && !declares_word(index, key, p))
                ++foreign;
        }
    }
    return words > 0 && foreign * 2 >= words;
}

std::vector<std::vector<WordMatch>> query_word_groups(std::span<const Token> core) {
    std::vector<std::vector<WordMatch>> groups;
    std::unordered_set<std::string> seen;
    for (const Token& t : core) {
        if (groups.size() == kMaxQueryWordGroups) break;
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        std::string n = normalize_word(w);
        if (is_stop_word(w) || is_stop_word(n) || !seen.insert(n).second) continue;
        groups.push_back({WordMatch{n, kExactWeight}});
    }
    return groups;
}

std::string trace_line(const Reading& reading) {
    std::string line = reading.key;
    if (line.size() < 40) line.append(40 - line.size(), ' ');
    char score[64];
    std::snprintf(score, sizeof score, " score %7.3f", static_cast<double>(reading.score));
    line += score;
    line += reading.complete() ? " complete true" : " complete false";
    line += " needs " + quoted_list(reading.needs);
    line += " unread " + std::to_string(reading.unread);
    line += " doubt " + quoted_list(doubt_texts(reading.doubts));
    line += " target ";
    line += reading.target ? "Some(" + json::quote(*reading.target) + ")" : std::string("None");
    return line;
}

AskResult choose_reading(const engine::Engine& engine, const SearchIndex& index,
                         std::span<const Reading> readings, const std::vector<std::string>& notes,
                         std::span<const std::string> candidate_keys) {
    if (readings.empty()) {
        std::string detail = notes.empty() ? "" : " (" + text::join(notes, "; ") + ")";
        AskResult r = error_result(engine::Outcome::OutOfScope,
                                   "No capability of this model reads this question" + detail +
                                       ". Search the capabilities, or use a "
                                       "documented example.");
        r.alternatives = alternatives_of(engine, candidate_keys);
        return r;
    }
    std::vector<ReadingRecord> records;
    for (const Reading& r : readings) {
        ReadingRecord& x = records.emplace_back(record_of(r));
        if (const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, r.key)) {
            x.asked_words = target_meaning_words(index.declared, *p, r);
            x.same_inputs = capabilities_with_same_inputs(index, p->inputs);
        }
    }
    const Decision d = decide(records, kMaxAlternatives);
    std::vector<std::string> others;
    for (std::size_t k : d.others) others.push_back(readings[k].key);
    const Reading& chosen = readings[d.chosen];
    if (d.status == Status::NotRead || d.status == Status::Answered)
        return build_ask_result(engine, chosen, "reader", {});
    if (d.status == Status::NeedsInput)
        return build_ask_result(engine, chosen, "reader", alternatives_of(engine, others));
    // Among several: nothing is solved, and there is no answer.
    AskResult r =
        build_ask_result(engine, chosen, "reader", alternatives_of(engine, others), false);
    r.outcome = engine::Outcome::Ambiguous;
    if (d.status == Status::OneOfTwo)
        r.message = "This could be " + capability_name(engine, chosen.key).first + " or " +
                    capability_name(engine, others[0]).first + ": choose one.";
    else
        r.message = "This question can be read by several capabilities (" + chosen.key + ", " +
                    text::join(others, ", ") + "): choose one.";
    return r;
}

AskResult read_question(const engine::Engine& engine, std::string_view question) {
    if (longer_than(question, kMaxQuestionChars))
        return error_result(
            engine::Outcome::InvalidInput,
            "The question is longer than " + std::to_string(kMaxQuestionChars) + " characters.");
    const std::vector<Token> written = tokenize(plain_from_tex(with_title_ended(question)));
    std::shared_ptr<const SearchIndex> shared = index(engine);
    std::vector<Token> tokens = read_notation(shared->declared, written);
    if (tokens.size() > kMaxQuestionTokens || written.size() > kMaxQuestionTokens)
        return error_result(engine::Outcome::InvalidInput, "The question is too long to read.");
    if (tokens.empty())
        return error_result(engine::Outcome::UnrecognizedFormat,
                            "Type a question, e.g. one of the documented examples.");

    // The documented questions first: as written (a documented question keeps
    // its own spelling, "Torricelli's law"), then with the spellings read.
    const SearchIndex& ix = *shared;
    const pack::Pack& pack = engine.pack;
    auto core_of = [](std::span<const Token> t) {
        auto [start, end] = trim_lead_in(t);
        return t.subspan(start, end - start);
    };
    const std::vector<Token>* sources[] = {&written, &tokens};
    for (const std::vector<Token>* t : sources) {
        std::vector<FormMatch> matches = match_forms(ix, core_of(*t));
        if (!matches.empty()) return documented_result(engine, matches, core_of(*t), *t);
    }
    const std::span<const Token> core = core_of(tokens);

    // The candidates the question's words and the capabilities' declarations
    // find, with the words the readings are placed from.
    std::vector<CapabilityScore> candidates = score_capabilities(ix, query_word_groups(core));
    QuestionWords words = question_words(ix, tokens);
    words.math = read_math(tokens, std::vector<bool>(tokens.size(), false));
    add_declared_evidence(engine, ix, tokens, words, candidates);
    if (candidates.empty())
        return error_result(engine::Outcome::UnrecognizedFormat,
                            "No capability of this model matches these words. Search the "
                            "capabilities or use one of the documented examples.");
    // VN_ASK_DEBUG: "1" the trace lines of the ranked readings; "2" also their
    // records and the tier that put each where it stands; "3" the candidates and
    // the written pieces of mathematics.
    const char* debug_env = std::getenv("VN_ASK_DEBUG");
    const std::string_view debug = debug_env == nullptr ? "" : debug_env;
    if (debug == "3") trace_candidates(ix, candidates, words.math);

    // Formula readings, then the procedure readings of the best candidates.
    WordingReadings w;
    if (!pack.relations.empty()) w = read_wording(engine, ix, tokens, candidates);
    std::vector<Reading>& readings = w.readings;
    read_candidates(engine, ix, candidates, words, w.wording_doubts, readings);

    const Ranking ranking = rank_readings(readings, pack.procedures, tokens, &ix.declared);
    if (debug == "2") std::cerr << records_trace(ranking) << std::flush;
    add_negation_doubts(ix, tokens, readings);
    // A complete formula reading leaves the procedure readings aside.
    auto formula = [&](const Reading& r) {
        return engine::find_procedure(pack.relations, r.key) != nullptr;
    };
    if (std::any_of(readings.begin(), readings.end(),
                    [&](const Reading& r) { return r.complete() && formula(r); }))
        std::erase_if(readings, [&](const Reading& r) { return !formula(r); });

    // The first candidates are offered when no reading reads the question, and
    // a question about something else is refused as such.
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < candidates.size() && k < kMaxAlternatives; ++k)
        keys.push_back(ix.entries[candidates[k].entry].key);
    if (about_something_else(ix, tokens, core, readings,
                             readings.empty() ? 0.0f : words.cue_score(readings[0].key)))
        return choose_reading(engine, ix, {}, {}, keys);
    settle_word_doubts(engine, ix, tokens, readings);
    if (debug == "1" || debug == "2")
        for (std::size_t k = 0; k < readings.size() && k < kMaxTraced; ++k)
            std::cerr << (trace_line(readings[k]) + "\n") << std::flush;
    return choose_reading(engine, ix, readings, w.notes, keys);
}

}  // namespace ask
