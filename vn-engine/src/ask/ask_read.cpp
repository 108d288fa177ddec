// The question reader: limits, documented questions, candidates, readings,
// ranking, negation doubts, the trace and the choice rule.
#include "ask/ask_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <unordered_set>

#include "ask/ask_context.h"
#include "ask/ask_documented.h"
#include "ask/ask_formula.h"
#include "ask/ask_grammar.h"
#include "ask/ask_inputs.h"
#include "ask/ask_match.h"
#include "ask/ask_math.h"
#include "ask/ask_phrase.h"
#include "ask/ask_place.h"
#include "ask/ask_roles.h"
#include "ask/ask_whole.h"
#include "base/json.h"
#include "base/utf8.h"
#include "search/ask_forms.h"
#include "search/ask_numbers.h"
#include "search/ask_order.h"
#include "search/ask_words.h"

namespace ask {

// clang-format off
const std::array<std::string_view, 27> NEGATION_WORDS = {
    "no", "not", "nor", "cant", "dont", "isnt", "wont", "omit", "never", "arent", "except",
    "ignore", "rather", "cannot", "doesnt", "without", "neither", "instead", "neglect",
    "ignoring", "shouldnt", "omitting", "excluding", "clockwise", "neglecting", "anticlockwise",
    "counterclockwise",
};
// clang-format on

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
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += json::quote(texts[i]);
    }
    return out + "]";
}

// The result of a reading whose outcome becomes "AMBIGUOUS" with a message:
// nothing is solved, and it has no answer.
AskResult ambiguous_result(const engine::Engine& engine, const Reading& reading,
                           std::vector<Alternative> alternatives, const std::string& message) {
    AskResult r = build_ask_result(engine, reading, "reader", std::move(alternatives), false);
    r.outcome = engine::Outcome::Ambiguous;
    r.message = message;
    return r;
}

}  // namespace

std::vector<DeclaredEvidence> declared_evidence(const engine::Engine& engine,
                                                const SearchIndex& index,
                                                std::span<const Token> tokens,
                                                std::span<const MathPiece> pieces) {
    std::vector<DeclaredEvidence> out;
    const Declarations& declared = index.declared;
    if (declared.empty()) return out;
    std::vector<StreamWord> stream = word_stream(tokens);
    // How many capabilities declare each cue phrase: a phrase of few weighs more.
    std::map<Phrase, std::size_t> counts;
    for (const auto& [key, decl] : declared.capabilities)
        for (const Phrase& cue : decl.cues) ++counts[cue];
    const float n = static_cast<float>(std::max<std::size_t>(declared.capabilities.size(), 1));
    // Every place a declared cue phrase stands: a phrase inside a longer cue
    // phrase of another capability at the same place does not count ("euler"
    // in "improved euler"), nor one that a phrase of another capability
    // begun before it runs into ("euler method" in "improved euler method":
    // the modifier says which method).
    struct Said {
        std::string key;
        const Phrase* cue;
        std::size_t at;
    };
    std::vector<Said> said;
    for (const auto& [key, decl] : declared.capabilities)
        for (const Phrase& cue : decl.cues)
            for (std::size_t at = 0; at < stream.size(); ++at)
                if (phrase_at(stream, at, cue)) said.push_back({key, &cue, at});
    std::map<std::string, float> cue_weight;
    for (const Said& a : said) {
        bool inside = std::any_of(said.begin(), said.end(), [&](const Said& b) {
            const bool within = b.cue->size() > a.cue->size() && b.at <= a.at &&
                                a.at + a.cue->size() <= b.at + b.cue->size();
            const bool run_into = b.cue->size() >= 2 && b.at < a.at &&
                                  a.at < b.at + b.cue->size() &&
                                  b.at + b.cue->size() < a.at + a.cue->size();
            return b.key != a.key && (within || run_into) &&
                   std::find(declared.capabilities.at(a.key).cues.begin(),
                             declared.capabilities.at(a.key).cues.end(),
                             *b.cue) == declared.capabilities.at(a.key).cues.end();
        });
        if (inside) continue;
        cue_weight[a.key] += std::log(n / static_cast<float>(counts[*a.cue]) + 1.0f) *
                             (1.0f + 0.5f * static_cast<float>(a.cue->size() - 1));
    }
    // A value stated for a name ("T_a = 25", "k = ?") speaks for the
    // capabilities with an input or a free unknown of that name, the more so
    // the fewer they are; a name counts once, and half as much as a cue.
    std::set<std::string> named;
    for (const MathPiece& piece : pieces) {
        if (!piece.equals || piece.differential() || !piece.calls.empty() || piece.transform != 0)
            continue;
        std::vector<std::string> names = math_names(piece.lhs);
        if (names.size() == 1 && names[0] == piece.lhs) named.insert(names[0]);
    }
    auto bare = [](std::string_view name) {
        std::string kept;
        for (char c : name)
            if (c != '_') kept += c;
        return kept;
    };
    auto declares_name = [&](const CapabilityDecl& decl, const std::string& name) {
        const std::string b = bare(name);
        for (const InputDecl& in : decl.inputs)
            if (in.symbol == name || bare(in.symbol) == b) return true;
        for (const std::string& f : decl.free)
            if (f == name || bare(f) == b) return true;
        return false;
    };
    for (const std::string& name : named) {
        std::vector<const CapabilityDecl*> holders;
        for (const auto& [key, decl] : declared.capabilities)
            if (declares_name(decl, name)) holders.push_back(&decl);
        if (holders.empty()) continue;
        const float w = 0.5f * std::log(n / static_cast<float>(holders.size()) + 1.0f);
        for (const CapabilityDecl* decl : holders) cue_weight[decl->key] += w;
    }
    // Values stated at times in words ("200 cells at t = 1 h and 1,600 at
    // t = 4 h") speak for the capabilities whose conditions take them.
    std::size_t timed_stated = 0;
    {
        std::vector<bool> in_math(tokens.size(), false);
        for (const MathPiece& piece : pieces)
            for (std::size_t t = piece.start; t < piece.end && t < in_math.size(); ++t)
                if (piece.differential() || !piece.calls.empty()) in_math[t] = true;
        for (const StatedCondition& c : stated_conditions(declared, tokens, in_math))
            if (c.time) ++timed_stated;
    }
    std::vector<bool> none(pieces.size(), false);
    const bool any_math = !pieces.empty();
    for (std::size_t e = 0; e < index.entries.size(); ++e) {
        const CapabilityDecl* decl = declared.capability(index.entries[e].key);
        const pack::Procedure* p =
            engine::find_procedure(engine.pack.procedures, index.entries[e].key);
        if (decl == nullptr || p == nullptr) continue;
        DeclaredEvidence ev;
        ev.entry = e;
        if (auto it = cue_weight.find(decl->key); it != cue_weight.end()) ev.cues = it->second;
        if (any_math) {
            MathMatch m = match_declared(*decl, *p, pieces, none);
            const bool whole = m.dropped.empty() && m.unused.empty() && m.conflicts.empty() &&
                               sign_breaks(m, *decl, declared).empty();
            if (whole) {
                ev.math = 6.0f * static_cast<float>(m.equations - std::min(m.equations, m.slots)) +
                          3.0f * static_cast<float>(std::min(m.equations, m.slots)) +
                          1.0f * static_cast<float>(m.pieces.size()) -
                          1.5f * static_cast<float>(m.zero_terms) -
                          0.5f * static_cast<float>(m.scale_assumed + m.renamed);
                if (m.equations == 0 && m.pieces.empty()) ev.math = 0.0f;
            }
        }
        if (timed_stated > 0)
            ev.math += 4.0f * static_cast<float>(std::min(timed_stated, timed_conditions(*decl)));
        // Terms of its equations written alone ("air resistance 0.002v^2").
        for (const WrittenTerm& term : written_terms(declared, *decl, tokens, pieces))
            if (match_term(*decl, *p, term.text)) ev.math += 5.0f;
        if (ev.cues > 0.0f || ev.math != 0.0f) out.push_back(ev);
    }
    return out;
}

void add_declared_candidates(const SearchIndex& index, std::span<const DeclaredEvidence> evidence,
                             std::vector<CapabilityScore>& candidates) {
    if (evidence.empty()) return;
    for (const DeclaredEvidence& ev : evidence) {
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const CapabilityScore& c) { return c.entry == ev.entry; });
        const float bonus = ev.cues + std::max(ev.math, 0.0f);
        if (it == candidates.end()) {
            if (bonus > 0.0f) candidates.push_back({ev.entry, bonus});
        } else {
            it->score += bonus;
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const CapabilityScore& a, const CapabilityScore& b) {
                         if (a.score != b.score) return a.score > b.score;
                         return index.entries[a.entry].key < index.entries[b.entry].key;
                     });
}

bool neutralise_word_doubts(const pack::Pack& pack, Reading& reading, bool alone,
                            const WordSet& elsewhere) {
    if (reading.unread != 0 || !reading.needs.empty() || reading.inputs.empty() ||
        reading.doubts.empty())
        return false;
    for (const Doubt& d : reading.doubts) {
        if (!is_word_doubt(d)) return false;
        if (d.kind == DoubtKind::SiblingUnsaid && !alone) return false;
        if (elsewhere.count(normalize_word(d.word)) != 0) return false;
    }
    if (!reading.target)
        if (const pack::Procedure* p = engine::find_procedure(pack.procedures, reading.key))
            reading.target = p->primary;
    for (const Doubt& d : reading.doubts) {
        if (d.kind == DoubtKind::NoResultNamed) reading.result_unnamed = true;
        reading.notes.push_back(d.text());
    }
    reading.doubts.clear();
    return true;
}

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

bool declares_word(const SearchIndex& index, std::string_view key, std::string_view word) {
    const Declarations& d = index.declared;
    auto holds = [&](const CapabilityDecl& c) {
        for (const Phrase& p : c.cues)
            if (std::find(p.begin(), p.end(), word) != p.end()) return true;
        for (const InputDecl& in : c.inputs)
            for (const CuePhrase& p : in.cues)
                if (std::find(p.words.begin(), p.words.end(), word) != p.words.end()) return true;
        return false;
    };
    if (!key.empty()) {
        const CapabilityDecl* c = d.capability(key);
        return c != nullptr && holds(*c);
    }
    for (const auto& [k, c] : d.capabilities)
        if (holds(c)) return true;
    return false;
}

bool input_cue_word(const SearchIndex& index, std::string_view key, std::string_view word) {
    const CapabilityDecl* c = index.declared.capability(key);
    if (c == nullptr) return false;
    for (const InputDecl& in : c->inputs)
        for (const CuePhrase& p : in.cues)
            if (std::find(p.words.begin(), p.words.end(), word) != p.words.end()) return true;
    return false;
}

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

bool mostly_foreign(const SearchIndex& index, std::string_view key, std::span<const Token> core) {
    std::optional<std::size_t> entry;
    for (std::size_t k = 0; k < index.entries.size(); ++k)
        if (index.entries[k].key == key) entry = k;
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
            if (is_stop_word(p) || is_collection_word(p) || is_asking_verb(p)) continue;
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

std::optional<std::vector<std::string>> target_meaning_words(
    std::span<const pack::Procedure> procedures, const Reading& reading) {
    const pack::Procedure* p = nullptr;
    for (const pack::Procedure& candidate : procedures)
        if (candidate.key == reading.key) {
            p = &candidate;
            break;
        }
    if (p == nullptr || p->outputs.empty() || !reading.target) return std::nullopt;
    for (const pack::OutputSpec& out : p->outputs) {
        if (out.symbol != *reading.target) continue;
        std::vector<Token> tokens = tokenize(out.meaning);
        std::vector<std::string> head = phrase_words(tokens, 0, tokens.size()).head;
        if (head.empty()) return std::nullopt;
        for (std::string& w : head) w = normalize_word(w);
        return head;
    }
    return std::nullopt;
}

bool reads_more_structure(const Reading& a, const Reading& b) {
    if (a.equations != b.equations) return a.equations > b.equations;
    // A letter renamed is how the question writes; an input computed from a
    // written coefficient says the equation states another quantity.
    const std::size_t pa = a.zero_terms + a.renamed + a.scale_assumed + 2 * a.derived;
    const std::size_t pb = b.zero_terms + b.renamed + b.scale_assumed + 2 * b.derived;
    if (pa != pb) return pa < pb;
    return a.pieces > b.pieces;
}

int compare_readings(const Reading& a, const Reading& b) {
    if (reads_more_structure(a, b)) return 1;
    if (reads_more_structure(b, a)) return -1;
    // The same written equations, one reading taking each constant into an
    // input of its own and the other taking them whole into expression
    // inputs ("P' = 0.3P(1 - P/200) - 12": logistic harvesting, not any f):
    // the capability of that form is meant when the question also says its
    // cue words, and the other's words are not said far more ("euler's
    // method for y' = 2y" stays Euler's method).
    auto only_slots = [](const Reading& x) { return x.equations > 0 && x.slots == x.equations; };
    auto of_the_form = [&](const Reading& x, const Reading& y) {
        return x.equations == y.equations && x.pieces >= y.pieces && x.equations > 0 &&
               x.slots == 0 && x.cue_score > 0.0f && y.cue_score <= 2.5f * x.cue_score &&
               only_slots(y);
    };
    if (of_the_form(a, b)) return 1;
    if (of_the_form(b, a)) return -1;
    if (a.cue_score >= b.cue_score + 1.0f) return 1;
    if (b.cue_score >= a.cue_score + 1.0f) return -1;
    if (a.equations > 0 && a.slots != b.slots) return a.slots < b.slots ? 1 : -1;
    return 0;
}

namespace {

// Moves the reading at k to the place `to` (before k), with at least the
// score of the reading it goes ahead of.
void move_ahead(std::vector<Reading>& readings, std::size_t k, std::size_t to) {
    Reading moved = std::move(readings[k]);
    moved.score = std::max(moved.score, readings[to].score);
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(k));
    readings.insert(readings.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
}

// A complete reading that reads no less of the written mathematics than
// an incomplete one ranked first goes ahead of it; so does one that
// placed every stated value when the first left one unplaced ("lost 40%
// ... half life is 704 million yrs, how old": the age, not the half-life
// alone).
void prefer_complete_first(std::vector<Reading>& readings) {
    if (!readings.empty() && !readings[0].complete()) {
        for (std::size_t k = 1; k < readings.size(); ++k) {
            const Reading& x = readings[k];
            const bool placed_more = readings[0].unread > 0 && x.unread == 0;
            const bool behind = x.pieces > 0 ? compare_readings(readings[0], x) > 0
                                             : reads_more_structure(readings[0], x);
            // Complete, or complete but for words its capability does not
            // say, when the first left a value unplaced.
            const bool whole =
                x.complete() || (placed_more && x.needs.empty() && !x.inputs.empty() &&
                                 std::all_of(x.doubts.begin(), x.doubts.end(),
                                             [](const Doubt& d) { return is_word_doubt(d); }));
            // A first reading that also names no result may stand further ahead.
            const float margin =
                placed_more && x.complete() && readings[0].has_doubt(DoubtKind::NoResultNamed)
                    ? kEquationReadMargin
                    : kSameQuantityMargin;
            // Or when the first still needs an input and names no result of
            // its capability ("when will there be a thousand?").
            const bool needs_more = !readings[0].needs.empty() &&
                                    readings[0].has_doubt(DoubtKind::NoResultNamed) &&
                                    x.complete() && x.unread == 0;
            if (!whole || (x.pieces == 0 && !placed_more && !needs_more) || behind ||
                x.score * margin < readings[0].score)
                continue;
            move_ahead(readings, k, 0);
            break;
        }
    }
}

// A first reading that placed none of the stated values goes behind one
// near it that read the written equations, placed every value and needs
// nothing ("is the origin stable
// for x' = 3x - 2y, y' = 4x - y": the linear system, not the Lorenz one).
void prefer_placing_all(std::vector<Reading>& readings) {
    if (!readings.empty() && readings[0].inputs.empty() && readings[0].unread > 0) {
        for (std::size_t k = 1; k < readings.size(); ++k) {
            const Reading& x = readings[k];
            if (x.inputs.empty() || x.unread != 0 || !x.needs.empty() || x.pieces == 0 ||
                x.slots != 0 || x.score * kSameQuantityMargin < readings[0].score)
                continue;
            move_ahead(readings, k, 0);
            break;
        }
    }
}

// A first reading that takes a stated value for something its capability
// computes and still needs an input goes behind one near it that placed
// every value and needs nothing ("its cooling constant is 0.04 ... how
// hot an hour later": the temperature, not the constant).
void prefer_not_computed(std::vector<Reading>& readings) {
    if (!readings.empty() && readings[0].has_doubt(DoubtKind::ComputedGiven) &&
        !readings[0].needs.empty()) {
        for (std::size_t k = 1; k < readings.size(); ++k) {
            const Reading& x = readings[k];
            if (x.inputs.empty() || x.unread != 0 || !x.needs.empty() ||
                x.has_doubt(DoubtKind::ComputedGiven) ||
                x.score * kSameQuantityMargin < readings[0].score)
                continue;
            move_ahead(readings, k, 0);
            break;
        }
    }
}

// A first reading that read none of the written equations and names no
// result goes behind one near it that read them and names the asked
// result ("a rod ... X'' + lambda X = 0. What is the third eigenvalue?":
// the eigenvalue problem, not the heat series the rod's words suggest).
void prefer_equation_reader(std::vector<Reading>& readings) {
    if (!readings.empty() && readings[0].pieces == 0 &&
        readings[0].has_doubt(DoubtKind::EquationUnread) &&
        readings[0].has_doubt(DoubtKind::NoResultNamed)) {
        // Of those, the one that read the most of what is written.
        std::optional<std::size_t> ahead;
        for (std::size_t k = 1; k < readings.size(); ++k) {
            const Reading& x = readings[k];
            if (x.pieces == 0 || !x.target || x.has_doubt(DoubtKind::NoResultNamed) ||
                x.score * kEquationReadMargin < readings[0].score)
                continue;
            if (!ahead || x.pieces > readings[*ahead].pieces) ahead = k;
        }
        if (ahead) move_ahead(readings, *ahead, 0);
    }
}

// A first reading whose equations match only part of the written one
// (it leaves out a term, or gives an input a value it cannot have) goes
// behind a complete reading of the written mathematics, however far its
// words put it ahead ("a tank ... its level y obeys y' + 0.5y = 10": the
// linear equation, not the draining tank).
void prefer_whole_equation(std::vector<Reading>& readings) {
    if (!readings.empty() && (readings[0].has_doubt(DoubtKind::PartDropped) ||
                              readings[0].has_doubt(DoubtKind::SignBroken))) {
        for (std::size_t k = 1; k < readings.size(); ++k) {
            const Reading& x = readings[k];
            if (!x.complete() || x.pieces == 0 || x.pieces < readings[0].pieces) continue;
            move_ahead(readings, k, 0);
            break;
        }
    }
}

// Among the complete readings, one that reads better and scores near the
// first complete one goes ahead of it.
void prefer_better_complete(std::vector<Reading>& readings) {
    std::optional<std::size_t> first;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        if (!readings[k].complete()) continue;
        if (!first) {
            first = k;
            continue;
        }
        const Reading& f = readings[*first];
        const Reading& x = readings[k];
        if (compare_readings(x, f) <= 0 || x.score * kSameQuantityMargin < f.score) continue;
        move_ahead(readings, k, *first);
    }
}

}  // namespace

void prefer_structure(std::vector<Reading>& readings) {
    // The rules in turn, each moving a reading ahead when it holds.
    prefer_complete_first(readings);
    prefer_placing_all(readings);
    prefer_not_computed(readings);
    prefer_equation_reader(readings);
    prefer_whole_equation(readings);
    prefer_better_complete(readings);
}

bool competes(std::span<const pack::Procedure> procedures, const Reading& first,
              const Reading& later) {
    // The written mathematics tells them apart, or the capability's declared
    // cue words that the question says.
    if (compare_readings(first, later) > 0) return false;
    if (later.score * kCompetingMargin >= first.score) return true;
    bool same = first.target && later.target && *first.target == *later.target;
    if (!same) {
        auto x = target_meaning_words(procedures, later);
        if (!x) return false;
        auto f = target_meaning_words(procedures, first);
        same = f && *f == *x;
    }
    return same && later.score * kSameQuantityMargin >= first.score;
}

bool readings_interchangeable(const engine::Engine& engine, const SearchIndex& index,
                              const Reading& best, const Reading& complete) {
    const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, complete.key);
    if (p == nullptr) return false;
    std::vector<std::string> keys = capabilities_with_same_inputs(index, p->inputs);
    if (std::find(keys.begin(), keys.end(), best.key) == keys.end()) return false;
    auto a = target_meaning_words(engine.pack.procedures, best);
    auto b = target_meaning_words(engine.pack.procedures, complete);
    return a && b && *a == *b;
}

void keep_formula_readings(const pack::Pack& pack, std::vector<Reading>& readings) {
    std::erase_if(readings, [&](const Reading& r) {
        return engine::find_procedure(pack.relations, r.key) == nullptr;
    });
}

std::string trace_line(const Reading& reading) {
    std::string line = reading.key;
    if (line.size() < 40) line.append(40 - line.size(), ' ');
    char score[64];
    std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(reading.score));
    line += " score ";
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
                         std::span<const Reading> readings, std::span<const std::string> notes,
                         std::span<const std::string> candidate_keys) {
    if (readings.empty()) {
        std::string detail = notes.empty() ? "" : " (" + joined(notes, "; ") + ")";
        AskResult r = error_result(engine::Outcome::OutOfScope,
                                   "No capability of this model reads this question" + detail +
                                       ". Search the capabilities, or use a "
                                       "documented example.");
        r.alternatives = alternatives_of(engine, candidate_keys);
        return r;
    }
    std::vector<const Reading*> complete;
    for (const Reading& r : readings)
        if (r.complete()) complete.push_back(&r);
    const Reading& best = readings[0];
    if (complete.empty()) {
        std::vector<std::string> keys;
        for (std::size_t k = 1; k < readings.size() && keys.size() < kMaxAlternatives; ++k)
            if (readings[k].key != best.key) keys.push_back(readings[k].key);
        return build_ask_result(engine, best, "reader", alternatives_of(engine, keys));
    }
    // Two complete readings that name no result and that nothing tells apart
    // (the same score) are not chosen between by their order.
    std::vector<std::string> competitors;
    if (complete[0]->result_unnamed)
        for (std::size_t k = 1; k < complete.size(); ++k) {
            const Reading& x = *complete[k];
            if (x.result_unnamed && x.key != complete[0]->key &&
                std::fabs(x.score - complete[0]->score) <= 1e-4f * complete[0]->score)
                competitors.push_back(x.key);
        }
    const Reading& first = *complete[0];
    for (std::size_t k = 1; k < complete.size(); ++k)
        if (competes(engine.pack.procedures, first, *complete[k]) &&
            std::find(competitors.begin(), competitors.end(), complete[k]->key) ==
                competitors.end())
            competitors.push_back(complete[k]->key);
    if (!competitors.empty()) {
        std::vector<std::string> all{first.key};
        all.insert(all.end(), competitors.begin(), competitors.end());
        return ambiguous_result(engine, first, alternatives_of(engine, competitors),
                                "This question can be read by several capabilities (" +
                                    joined(all, ", ") + "): choose one.");
    }
    if (best.key == first.key) return build_ask_result(engine, first, "reader", {});
    // A best reading whose capability gives no result of the kind asked
    // ("how many days until ...?" read as the value at a time) does not stand
    // against a complete reading that gives it.
    if ((first.score * kCompleteOverBetterMargin > best.score ||
         best.has_doubt(DoubtKind::AskedNotGiven)) &&
        !readings_interchangeable(engine, index, best, first))
        return build_ask_result(engine, first, "reader", {});
    std::vector<std::string> one{first.key};
    return ambiguous_result(engine, best, alternatives_of(engine, one),
                            "This could be " + capability_name(engine, best.key).first + " or " +
                                capability_name(engine, first.key).first + ": choose one.");
}

AskResult read_question(const engine::Engine& engine, std::string_view question) {
    // 1-2. Limits and tokens.
    if (longer_than(question, kMaxQuestionChars))
        return error_result(
            engine::Outcome::InvalidInput,
            "The question is longer than " + std::to_string(kMaxQuestionChars) + " characters.");
    const std::vector<Token> written = tokenize(question);
    std::shared_ptr<const SearchIndex> shared = index(engine);
    std::vector<Token> tokens = read_notation(shared->declared, written);
    if (tokens.size() > kMaxQuestionTokens || written.size() > kMaxQuestionTokens)
        return error_result(engine::Outcome::InvalidInput, "The question is too long to read.");
    if (tokens.empty())
        return error_result(engine::Outcome::UnrecognizedFormat,
                            "Type a question, e.g. one of the documented examples.");

    // 3-4. The core, and the documented questions first: as written (a
    // documented question keeps its own spelling, "Torricelli's law"), then
    // with the spellings read.
    const SearchIndex& ix = *shared;
    const pack::Pack& pack = engine.pack;
    {
        auto [start, end] = trim_lead_in(written);
        std::span<const Token> as_written(written.data() + start, end - start);
        std::vector<FormMatch> matches = match_forms(ix, as_written);
        if (!matches.empty()) return documented_result(engine, matches, as_written, written);
    }
    auto [core_start, core_end] = trim_lead_in(tokens);
    std::span<const Token> core(tokens.data() + core_start, core_end - core_start);
    std::vector<FormMatch> matches = match_forms(ix, core);
    if (!matches.empty()) return documented_result(engine, matches, core, tokens);

    // 5-6. Query words and candidates.
    std::vector<CapabilityScore> candidates = score_capabilities(ix, query_word_groups(core));
    QuestionWords words = question_words(ix, tokens);
    words.math = read_math(tokens, std::vector<bool>(tokens.size(), false));
    std::vector<DeclaredEvidence> evidence = declared_evidence(engine, ix, tokens, words.math);
    for (const DeclaredEvidence& ev : evidence)
        words.cue_scores[ix.entries[ev.entry].key] = ev.cues;
    add_declared_candidates(ix, evidence, candidates);
    if (candidates.empty())
        return error_result(engine::Outcome::UnrecognizedFormat,
                            "No capability of this model matches these words. Search the "
                            "capabilities or use one of the documented examples.");

    // 7. Formula readings.
    std::vector<Reading> readings;
    std::vector<std::string> notes;
    std::vector<Doubt> wording_doubts;
    if (!pack.relations.empty()) {
        WordingReadings w = read_wording(engine, ix, tokens, candidates);
        readings = std::move(w.readings);
        notes = std::move(w.notes);
        wording_doubts = std::move(w.wording_doubts);
    }

    // 8. Procedure readings of the best candidates.
    const float threshold = candidates[0].score * kCandidateShare;
    if (const char* debug = std::getenv("VN_ASK_DEBUG");
        debug != nullptr && std::string_view(debug) == "3") {
        for (const CapabilityScore& c : candidates)
            std::fprintf(stderr, "cand %s %.3f\n", ix.entries[c.entry].key.c_str(), c.score);
        for (const MathPiece& m : words.math) {
            std::fprintf(stderr, "piece [%s] lhs [%s] rhs [%s] eq %d calls", m.written.c_str(),
                         m.lhs.c_str(), m.rhs.c_str(), int(m.equals));
            for (const MathCall& c : m.calls)
                std::fprintf(stderr, " %s:%s", c.letter.c_str(), c.name.c_str());
            std::fprintf(stderr, "\n");
        }
    }
    for (std::size_t k = 0; k < candidates.size() && k < kMaxCandidatesRead; ++k) {
        if (candidates[k].score < threshold) break;
        const pack::Procedure* p =
            engine::find_procedure(pack.procedures, ix.entries[candidates[k].entry].key);
        if (p == nullptr) continue;
        Reading r = place_values(engine, ix, *p, words);
        r.score = candidates[k].score + r.target_score;
        r.cue_score = words.cue_score(r.key);
        r.doubts.insert(r.doubts.end(), wording_doubts.begin(), wording_doubts.end());
        readings.push_back(std::move(r));
    }

    // 9-11. Order, negation doubts, formula preference.
    order_readings(readings);
    prefer_structure(readings);
    prefer_whole_question(engine, tokens, readings);
    const std::vector<std::string> question_tokens_words = token_words(tokens);
    // Which of those words begin a clause (the first word, or one after a
    // clause mark), in the same order.
    std::vector<bool> clause_start;
    {
        bool start = true;
        for (const Token& t : tokens) {
            if (t.kind == TokenKind::Punct && (t.text == "," || t.text == ";" || t.text == ":" ||
                                               t.text == "." || t.text == "?" || t.text == "!")) {
                start = true;
                continue;
            }
            if (t.kind != TokenKind::Word) {
                start = false;
                continue;
            }
            bool first = true;
            for (std::string_view piece : hyphen_pieces(t.lower))
                if (!piece.empty()) {
                    clause_start.push_back(start && first);
                    first = false;
                }
            start = false;
        }
    }
    for (std::size_t i = 0; i < question_tokens_words.size(); ++i) {
        const std::string& w = question_tokens_words[i];
        if (std::find(NEGATION_WORDS.begin(), NEGATION_WORDS.end(), w) == NEGATION_WORDS.end())
            continue;
        // "stable or not": an alternative, not a negation.
        if (i > 0 && question_tokens_words[i - 1] == "or" && (w == "not" || w == "no")) continue;
        // "so it doesnt blow up", "such that it does not diverge": a purpose
        // clause states what the asked value must keep, not a negated question.
        bool purpose = false;
        for (std::size_t back = 1; back <= 3 && back <= i && !purpose; ++back) {
            const std::string& b = question_tokens_words[i - back];
            purpose = b == "so" || (b == "that" && i - back > 0 &&
                                    question_tokens_words[i - back - 1] == "such");
        }
        if (purpose) continue;
        // "the fraction that never catches the flu": a negation inside a
        // relative clause describes what is asked, it negates no reading.
        if (i > 0 &&
            (question_tokens_words[i - 1] == "that" || question_tokens_words[i - 1] == "who" ||
             question_tokens_words[i - 1] == "which"))
            continue;
        // "what fraction of the town never catches it": a negation after an
        // asked noun ("what fraction", "how many people") describes what is
        // asked; it negates no reading.
        {
            static constexpr std::string_view kAsks[] = {"what", "which", "many", "much"};
            static constexpr std::string_view kVerbs[] = {
                "is",  "are",   "was",    "were", "does", "do", "did",  "will", "would",
                "can", "could", "should", "has",  "have", "it", "they", "there"};
            bool described = false;
            for (std::size_t back = 2; back <= 8 && back <= i && !described; ++back) {
                const std::string& a = question_tokens_words[i - back];
                const std::string& next = question_tokens_words[i - back + 1];
                if (i - back + 1 < clause_start.size() && clause_start[i - back + 1]) break;
                described =
                    std::find(std::begin(kAsks), std::end(kAsks), a) != std::end(kAsks) &&
                    std::find(std::begin(kVerbs), std::end(kVerbs), next) == std::end(kVerbs);
            }
            if (described) continue;
        }
        // "Without predators, the prey would double": a clause that begins
        // with it sets a condition; it negates no reading.
        if (w == "without" && i < clause_start.size() && clause_start[i]) continue;
        // "no damping": the absence of a quantity of the model, said for a
        // capability that has no input of it, negates nothing.
        std::string absent;
        if (w == "no" && i + 1 < question_tokens_words.size()) {
            std::string next = normalize_word(question_tokens_words[i + 1]);
            if (declares_word(ix, "", next)) absent = std::move(next);
        }
        for (Reading& r : readings) {
            if (!absent.empty() &&
                (!input_cue_word(ix, r.key, absent) || implies_absence(ix, r.key, w, absent)))
                continue;
            r.doubts.push_back({DoubtKind::Negation, w});
        }
    }
    if (!pack.relations.empty()) {
        bool formula_complete =
            std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
                return r.complete() && engine::find_procedure(pack.relations, r.key) != nullptr;
            });
        if (formula_complete) keep_formula_readings(pack, readings);
    }

    // A question about something else: the best reading placed none of the
    // question's values, most of the question's words are foreign to its
    // capability, and no other reading placed values without a word foreign
    // to its capability (an unrelated capability must not be offered with
    // its worked example).
    if (const char* debug = std::getenv("VN_ASK_DEBUG");
        debug != nullptr && std::string_view(debug) == "2")
        for (std::size_t k = 0; k < readings.size() && k < kMaxTraced; ++k)
            std::cerr << (trace_line(readings[k]) + "\n") << std::flush;
    auto fits_question = [&](const Reading& r) {
        bool foreign = std::any_of(r.doubts.begin(), r.doubts.end(),
                                   [](const Doubt& d) { return d.kind == DoubtKind::ForeignWord; });
        return r.complete() || (!r.inputs.empty() && !foreign);
    };
    // So is a question whose values the best reading could not place at all
    // while no reading is complete: a capability that takes nothing the
    // question states is not offered.
    const bool none_complete = std::none_of(readings.begin(), readings.end(),
                                            [](const Reading& r) { return r.complete(); });
    if ((!readings.empty() && readings[0].inputs.empty() &&
         ((none_complete && states_values(tokens)) ||
          (mostly_foreign(ix, readings[0].key, core) &&
           std::none_of(readings.begin(), readings.end(), fits_question)))) ||
        (!readings.empty() && question_outside_model(engine, ix, tokens, core, readings,
                                                     words.cue_score(readings[0].key)))) {
        std::vector<std::string> keys;
        for (std::size_t k = 0; k < candidates.size() && k < kMaxAlternatives; ++k)
            keys.push_back(ix.entries[candidates[k].entry].key);
        AskResult r = error_result(engine::Outcome::OutOfScope,
                                   "No capability of this model reads this question. Search the "
                                   "capabilities, or use a documented example.");
        r.alternatives = alternatives_of(engine, keys);
        return r;
    }

    // A right reading is not shown as a failure: when the best reading placed
    // every stated value and needs nothing, words of the question that its
    // capability does not mention are notes, not doubts. A word that tells
    // it from a capability with the same inputs stays a doubt while another
    // reading is complete.
    if (!readings.empty()) {
        const bool any_complete = std::any_of(readings.begin(), readings.end(),
                                              [](const Reading& r) { return r.complete(); });
        // A word that names another capability read for the question (the
        // "steady-state amplitude" asked of the roots of its equation) says
        // this reading is the wrong one: it stays a doubt.
        WordSet elsewhere;
        const float distinctive = distinctive_threshold(ix);
        for (std::size_t k = 1; k < readings.size(); ++k) {
            if (readings[k].key == readings[0].key) continue;
            // Only a reading near the best one says the question is about it.
            if (readings[k].score * kSameQuantityMargin < readings[0].score) continue;
            const pack::Procedure* p = engine::find_procedure(pack.procedures, readings[k].key);
            if (p == nullptr) continue;
            for (const LabelWord& w : label_words(p->name)) {
                auto weight = ix.idf.find(std::string_view(w.word));
                if (weight != ix.idf.end() && weight->second >= distinctive)
                    elsewhere.insert(w.word);
            }
        }
        neutralise_word_doubts(engine.pack, readings[0], !any_complete, elsewhere);
    }

    // 12. Trace.
    if (const char* debug = std::getenv("VN_ASK_DEBUG");
        debug != nullptr && std::string_view(debug) == "1") {
        for (std::size_t k = 0; k < readings.size() && k < kMaxTraced; ++k)
            std::cerr << (trace_line(readings[k]) + "\n") << std::flush;
    }

    // 13. Choice.
    std::vector<std::string> keys;
    for (std::size_t k = 0; k < candidates.size() && k < kMaxAlternatives; ++k)
        keys.push_back(ix.entries[candidates[k].entry].key);
    return choose_reading(engine, ix, readings, notes, keys);
}

}  // namespace ask
