// The ranking of readings: one record per reading and one tiered comparator.
#include "ask/ask_rank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "ask/ask_context.h"
#include "ask/ask_inputs.h"
#include "ask/ask_output.h"
#include "ask/ask_phrase.h"
#include "ask/ask_place.h"
#include "ask/ask_roles.h"
#include "search/ask_order.h"
#include "search/ask_words.h"

namespace ask {

ReadingRecord record_of(const Reading& r) {
    ReadingRecord x;
    x.score = r.score;
    x.complete = r.complete();
    x.placed = r.inputs.size();
    x.unplaced = static_cast<std::size_t>(r.unread);
    x.needs = r.needs.size();
    x.equations = r.equations;
    x.pieces = r.pieces;
    x.slots = r.slots;
    // A letter renamed is how the question writes; an input worked out of a
    // written coefficient says the equation states another quantity.
    x.assumed = r.zero_terms + r.renamed + r.scale_assumed + 2 * r.derived;
    x.cues = r.cue_score;
    x.asked_found = r.target.has_value();
    x.words_only = std::all_of(r.doubts.begin(), r.doubts.end(), is_word_doubt);
    x.part_dropped = r.has_doubt(DoubtKind::PartDropped) || r.has_doubt(DoubtKind::SignBroken);
    x.computed_given = r.has_doubt(DoubtKind::ComputedGiven);
    x.equation_unread = r.has_doubt(DoubtKind::EquationUnread);
    x.no_result_named = r.has_doubt(DoubtKind::NoResultNamed);
    x.asked_not_given = r.has_doubt(DoubtKind::AskedNotGiven);
    x.asked_is_input = r.has_doubt(DoubtKind::AskedIsInput);
    x.key = r.key;
    x.target = r.target;
    x.result_unnamed = r.result_unnamed;
    x.placed_everything =
        r.unread == 0 && r.needs.empty() && !r.inputs.empty() &&
        std::all_of(r.doubts.begin(), r.doubts.end(), [](const Doubt& d) {
            return is_word_doubt(d) || is_wording_doubt(d) || is_unread_form_doubt(d);
        });
    return x;
}

namespace {

// How many of a reading's inputs take a value in a setting the question does
// not say: every quantity of the input's role has a dimension besides time (a
// rate or a time is any equation's in t), and the question says none of the
// input's cue phrases and none of those quantities' unit words (`written`, the
// question's words as typed).
std::size_t unsaid_setting(const Declarations& declared, const CapabilityDecl& decl,
                           const Reading& r, std::span<const StreamWord> stream,
                           const std::set<std::string_view>& written) {
    std::size_t out = 0;
    for (const engine::NamedInput& in : r.inputs) {
        const InputDecl* d = decl.input(in.name);
        if (d == nullptr || declared.role_of(*d).quantities.empty()) continue;
        bool setting = true, said = false;
        for (std::size_t q : declared.role_of(*d).quantities) {
            units::DimensionVector dim = declared.quantities[q].dim;
            dim.e[2] = {};  // the exponent of seconds
            setting = setting && dim != units::DimensionVector{};
            for (const auto& unit : declared.quantities[q].units)
                said = said || written.count(unit.first) != 0;
        }
        for (const CuePhrase& c : d->cues) said = said || phrase_in(stream, c.words);
        if (setting && !said) ++out;
    }
    return out;
}

NameFit name_fit_of(const pack::Procedure& p, const Reading& r, const WordSet& question,
                    std::span<const Token> tokens) {
    NameFit fit;
    fit.name = p.name;
    std::vector<LabelWord> words = label_words(p.name);
    WordSet distinct;
    for (const LabelWord& l : words) distinct.insert(l.word);
    for (const std::string& w : distinct) fit.said += question.count(w);
    fit.result_named = r.target.has_value() && !r.has_doubt(DoubtKind::NoResultNamed);
    if (!distinct.empty()) fit.share = fit.said * 1000 / distinct.size();
    // How many of the reading's numeric inputs take a value the question does
    // not write as a number.
    auto unwritten = [&](const engine::NamedInput& in) {
        const std::optional<double> x = placed_number(in.value);
        return x && std::none_of(tokens.begin(), tokens.end(), [&](const Token& t) {
                   return t.kind == TokenKind::Number &&
                          std::fabs(t.value - *x) <= 1e-12 * std::max(1.0, std::fabs(*x));
               });
    };
    fit.unwritten =
        static_cast<std::size_t>(std::count_if(r.inputs.begin(), r.inputs.end(), unwritten));
    std::stable_sort(words.begin(), words.end(), label_word_before);
    for (LabelWord& l : words) {
        if (question.count(l.word) == 0) fit.unsaid.push_back(l.word);
        fit.words.push_back(std::move(l.word));
    }
    return fit;
}

// The first word of the loser's name (in label-word order) that the
// question does not say and the winner's name does not hold.
std::optional<std::string> unsaid_name_word(const NameFit& loser, const NameFit& winner) {
    for (const std::string& w : loser.unsaid)
        if (!has(winner.words, w)) return w;
    return std::nullopt;
}

// More of the capability's name said, then the asked result named, then a
// larger share of the name said.
bool fits_better(const NameFit& a, const NameFit& b) {
    return std::tie(a.said, a.result_named, a.share) > std::tie(b.said, b.result_named, b.share);
}

// More of the written mathematics read: more equations whole, then fewer
// assumptions, then more written pieces. 1, -1 or 0.
int reads_more(const ReadingRecord& a, const ReadingRecord& b) {
    const auto order =
        std::tie(a.equations, b.assumed, a.pieces) <=> std::tie(b.equations, a.assumed, b.pieces);
    return order > 0 ? 1 : order < 0 ? -1 : 0;
}

// 1 when `a` reads the written mathematics better than `b` by what the
// capabilities declare (reads_more; then the form of a capability whose cue
// phrases are said; then fewer inputs placed in an unsaid setting; then
// clearly more cue phrases; then fewer equations read into an expression
// input), -1 when `b` does, 0 when they do not differ.
int compare_structure(const ReadingRecord& a, const ReadingRecord& b) {
    if (int m = reads_more(a, b); m != 0) return m;
    // The same written equations, one reading taking each constant into an
    // input of its own and the other taking them whole into expression
    // inputs ("P' = 0.3P(1 - P/200) - 12": logistic harvesting, not any f):
    // the capability of that form is meant when the question also says its
    // cue words, and the other's words are not said far more ("euler's
    // method for y' = 2y" stays Euler's method).
    auto of_the_form = [](const ReadingRecord& x, const ReadingRecord& y) {
        return x.equations == y.equations && x.pieces >= y.pieces && x.equations > 0 &&
               x.slots == 0 && x.cues > 0.0f && y.cues <= kFormCueShare * x.cues &&
               y.slots == y.equations;
    };
    if (of_the_form(a, b)) return 1;
    if (of_the_form(b, a)) return -1;
    // The same mathematics read alike, the numbers taken as written by both:
    // the reading whose inputs' settings the question says ("4x'' + 12x' +
    // 9x = 0" says no mass and no spring).
    const bool as_written = a.fit && b.fit && a.fit->unwritten == b.fit->unwritten;
    if (a.equations > 0 && as_written && a.unsaid_setting != b.unsaid_setting)
        return a.unsaid_setting < b.unsaid_setting ? 1 : -1;
    if (a.cues >= b.cues + kCueLead) return 1;
    if (b.cues >= a.cues + kCueLead) return -1;
    if (a.equations > 0 && a.slots != b.slots) return a.slots < b.slots ? 1 : -1;
    return 0;
}

// Scores within `margin` of the leader's.
bool near(const ReadingRecord& x, const ReadingRecord& leader, float margin) {
    return x.score * margin >= leader.score;
}

bool places_all_needs_nothing(const ReadingRecord& x) {
    return x.placed > 0 && x.unplaced == 0 && x.needs == 0;
}

bool complete_first(const ReadingRecord& x, const ReadingRecord& leader) {
    if (leader.complete) return false;
    const bool placed_more = leader.unplaced > 0 && x.unplaced == 0;
    // Complete, or complete but for words its capability does not say, when
    // the leader left a value unplaced ("lost 40% ... half life is 704
    // million yrs, how old": the age, not the half-life alone).
    const bool whole = x.complete || (placed_more && x.needs == 0 && x.placed > 0 && x.words_only);
    // Or the leader still needs an input and names no result of its
    // capability ("when will there be a thousand?"), or gives fewer of the
    // kinds of result asked ("when ... and how many per day ...").
    const bool names_less = leader.no_result_named || leader.asked_roles < x.asked_roles;
    const bool needs_more = leader.needs > 0 && names_less && x.complete && x.unplaced == 0;
    if (!whole || (x.pieces == 0 && !placed_more && !needs_more)) return false;
    // A leader that needs more stays ahead only by reading more of the
    // written mathematics, not by its cue words.
    const bool behind =
        x.pieces > 0 && !needs_more ? compare_structure(leader, x) > 0 : reads_more(leader, x) > 0;
    // A leader that names no result, or none the complete reading does not
    // name too ("how many after 6 months": a count of both), may stand
    // further ahead.
    const bool names_no_more = leader.no_result_named || !x.no_result_named;
    const float margin =
        placed_more && x.complete && names_no_more ? kEquationReadMargin : kSameQuantityMargin;
    // A leader that still needs inputs and left stated values that the
    // complete reading places, each of them, stands ahead by no score ("82.4
    // at t = 1.5 and 31.7 at t = 4": the two measurements, not the value at a
    // time, which can place neither).
    const bool takes_what_is_left = x.complete && x.unplaced == 0 && leader.needs > 0 &&
                                    leader.unplaced > 0 &&
                                    x.placed >= leader.placed + leader.unplaced;
    return !behind && (takes_what_is_left || near(x, leader, margin));
}

// "is the origin stable for x' = 3x - 2y, y' = 4x - y": the linear system,
// not the Lorenz one that placed nothing.
bool places_every(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.placed == 0 && leader.unplaced > 0 && places_all_needs_nothing(x) &&
           x.pieces > 0 && x.slots == 0 && near(x, leader, kSameQuantityMargin);
}

// "its cooling constant is 0.04 ... how hot an hour later": the
// temperature, not the constant; "what forcing frequency w makes the
// amplitude largest": the resonance, not the amplitude that needs w.
bool not_computed(const ReadingRecord& x, const ReadingRecord& leader) {
    return (leader.computed_given || leader.asked_is_input) && leader.needs > 0 &&
           places_all_needs_nothing(x) && !x.computed_given && !x.asked_is_input &&
           near(x, leader, kSameQuantityMargin);
}

// "a rod ... X'' + lambda X = 0. What is the third eigenvalue?": the
// eigenvalue problem, not the heat series the rod's words suggest.
bool reads_equation(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.pieces == 0 && leader.equation_unread && leader.no_result_named && x.pieces > 0 &&
           x.asked_found && !x.no_result_named && near(x, leader, kEquationReadMargin);
}

// "a tank ... its level y obeys y' + 0.5y = 10": the linear equation, not
// the draining tank whose equation leaves out a term; "a mass on a spring
// obeys x' = y, y' = -x": the linear system, not simple harmonic motion,
// however its setting's words score.
bool whole_equation(const ReadingRecord& x, const ReadingRecord& leader) {
    if (!leader.part_dropped && !leader.equation_unread) return false;
    if (x.complete && x.pieces > 0 && x.pieces >= leader.pieces && leader.part_dropped) return true;
    return !x.part_dropped && !x.equation_unread && x.equations > 0 && x.slots == 0 &&
           reads_more(x, leader) > 0;
}

bool places_more(const ReadingRecord& x, const ReadingRecord& leader) {
    return !leader.complete && x.equations > 0 && !x.part_dropped && !x.equation_unread &&
           !leader.part_dropped && !leader.equation_unread && compare_structure(x, leader) == 0 &&
           x.placed > leader.placed && x.unplaced < leader.unplaced;
}

bool method_named(const ReadingRecord& x, const ReadingRecord& leader) {
    return x.method_named && !leader.method_named && x.equations > 0 && !x.equation_unread &&
           !x.part_dropped && reads_more(leader, x) <= 0;
}

bool better_structure(const ReadingRecord& x, const ReadingRecord& leader) {
    return x.complete && leader.complete && compare_structure(x, leader) > 0 &&
           near(x, leader, kSameQuantityMargin);
}

bool gives_asked_kinds(const ReadingRecord& x, const ReadingRecord& leader) {
    return x.complete && leader.complete && x.asked_roles > leader.asked_roles &&
           reads_more(leader, x) <= 0 && near(x, leader, kSameQuantityMargin);
}

// "0.8N(1 - N/250)": the logistic equation (r = 0.8, K = 250), which takes
// the numbers as written, not the Bernoulli equation that works them out; a
// leader with a value unplaced, a need or a doubt not about words only from
// within the complete-over-better margin. A leader that placed everything
// without a capability name of its own (a formula reading) is passed.
bool better_name_fit(const ReadingRecord& x, const ReadingRecord& leader) {
    if (!x.fit || !x.placed_everything || !near(x, leader, kSameQuantityMargin)) return false;
    if (!leader.placed_everything) return x.score * kCompleteOverBetterMargin > leader.score;
    if (!leader.fit) return true;
    if (x.asked_roles != leader.asked_roles && reads_more(x, leader) == 0)
        return x.asked_roles > leader.asked_roles;
    if (int m = compare_structure(x, leader); m != 0) return m > 0;
    const NameFit& a = *x.fit;
    const NameFit& b = *leader.fit;
    return std::tie(a.said, b.unwritten, a.result_named, a.share) >
           std::tie(b.said, a.unwritten, b.result_named, b.share);
}

// Each tier's name and rule, in the order of RankTier.
struct TierRule {
    std::string_view name;
    bool (*rule)(const ReadingRecord&, const ReadingRecord&);
};
constexpr TierRule kTiers[] = {{"score", nullptr},
                               {"complete first", complete_first},
                               {"places every value", places_every},
                               {"not computed", not_computed},
                               {"reads the equation", reads_equation},
                               {"whole equation", whole_equation},
                               {"places more", places_more},
                               {"method named", method_named},
                               {"asked kinds", gives_asked_kinds},
                               {"structure", better_structure},
                               {"name fit", better_name_fit}};

// Of the readings at places after `at` in `order` that may lead, the one
// the comparator puts ahead of the reading at `at` by a tier before the name
// fit: the one of the first tier, then the one reading more of the written
// mathematics, then the earlier one. Its place and tier.
std::optional<std::pair<std::size_t, RankTier>> next_leader(std::span<const ReadingRecord> records,
                                                            std::span<const std::size_t> order,
                                                            std::size_t at,
                                                            const std::vector<bool>& may_lead) {
    std::optional<std::pair<std::size_t, RankTier>> best;
    for (std::size_t p = at + 1; p < order.size(); ++p) {
        if (!may_lead[order[p]]) continue;
        const RankVerdict v = compare_records(records[order[p]], records[order[at]],
                                              RankTier::CompleteFirst, RankTier::Structure);
        if (!v.ahead) continue;
        if (!best || v.tier < best->second ||
            (v.tier == best->second &&
             compare_structure(records[order[p]], records[order[best->first]]) > 0))
            best = {{p, v.tier}};
    }
    return best;
}

// The reading at place `p` goes ahead of the one at `at` by `tier` and takes
// its score when higher.
void move_ahead(std::vector<ReadingRecord>& records, std::vector<std::size_t>& order,
                std::vector<RankTier>& tiers, std::size_t at, std::size_t p, RankTier tier) {
    ReadingRecord& moved = records[order[p]];
    moved.score = std::max(moved.score, records[order[at]].score);
    tiers[order[p]] = tier;
    std::rotate(order.begin() + static_cast<std::ptrdiff_t>(at),
                order.begin() + static_cast<std::ptrdiff_t>(p),
                order.begin() + static_cast<std::ptrdiff_t>(p + 1));
}

// The places, in order, of the readings the name fit tells apart: those that
// placed everything within the same-quantity margin of the first score and
// read no less of the written mathematics than any other of them, of a
// procedure.
std::vector<std::size_t> name_fit_pool(std::span<const ReadingRecord> records,
                                       std::span<const std::size_t> order) {
    const ReadingRecord& first = records[order[0]];
    auto within = [&](const ReadingRecord& x) {
        return x.placed_everything && near(x, first, kSameQuantityMargin);
    };
    const ReadingRecord* most = nullptr;
    for (std::size_t k : order)
        if (within(records[k]) && (most == nullptr || compare_structure(records[k], *most) > 0))
            most = &records[k];
    std::vector<std::size_t> pool;
    for (std::size_t p = 0; p < order.size(); ++p) {
        const ReadingRecord& x = records[order[p]];
        if (within(x) && x.fit && compare_structure(*most, x) <= 0) pool.push_back(p);
    }
    return pool;
}

// The place of the best-fitting reading of the pool: the first that fits the
// name best, unless one reading as fully named takes the question's numbers
// as written more than every other ("0.8N(1 - N/250)": r = 0.8, K = 250)
// where the others work values out (p = -0.8, q = -0.0032, n = 2).
std::size_t best_fitting(std::span<const ReadingRecord> records, std::span<const std::size_t> order,
                         std::span<const std::size_t> pool) {
    auto fit = [&](std::size_t p) -> const NameFit& { return *records[order[p]].fit; };
    std::size_t best = pool[0];
    for (std::size_t p : pool)
        if (fits_better(fit(p), fit(best))) best = p;
    std::size_t plainest = best;
    bool alone = true;
    for (std::size_t p : pool) {
        if (p == plainest || fit(p).said != fit(best).said) continue;
        if (fit(p).unwritten < fit(plainest).unwritten) {
            plainest = p;
            alone = true;
        } else if (fit(p).unwritten == fit(plainest).unwritten) {
            alone = false;
        }
    }
    return alone ? plainest : best;
}

// The name fit, asked once the other tiers settled the first place: the
// best-fitting reading of the pool challenges the first one. A reading as
// fully named as the best one that works its values out gets a doubt naming
// a word of its own name the question does not say; when the best one has
// such a word against another as fully named ("linear" against "quadratic"),
// the words tell the two apart no better than the reverse: the best one keeps
// that doubt and nothing moves. When the best one goes ahead, each reading of
// the pool fitting worse gets that doubt, so that it no longer competes.
void settle_by_name(std::vector<ReadingRecord>& records, std::vector<std::size_t>& order,
                    std::vector<RankTier>& tiers, std::vector<Reading>& readings) {
    if (order.size() < 2) return;
    const std::vector<std::size_t> pool = name_fit_pool(records, order);
    if (pool.empty()) return;
    const std::size_t best = best_fitting(records, order, pool);
    const ReadingRecord& winner = records[order[best]];
    auto doubt = [&](std::size_t loser, const ReadingRecord& over) {
        if (auto word = unsaid_name_word(*records[order[loser]].fit, *over.fit))
            readings[order[loser]].doubts.push_back(
                {DoubtKind::SiblingUnsaid, *word, over.fit->name});
    };
    for (std::size_t p : pool) {
        const ReadingRecord& x = records[order[p]];
        if (p == best || x.fit->said != winner.fit->said) continue;
        if (x.fit->unwritten > winner.fit->unwritten) {
            doubt(p, winner);
            continue;
        }
        if (unsaid_name_word(*winner.fit, *x.fit)) {
            doubt(best, x);
            return;
        }
    }
    if (best == 0 || !compare_records(winner, records[order[0]], RankTier::NameFit).ahead) return;
    for (std::size_t p : pool)
        if (p != best && fits_better(*winner.fit, *records[order[p]].fit)) doubt(p, winner);
    move_ahead(records, order, tiers, 0, best, RankTier::NameFit);
}

}  // namespace

std::string_view tier_name(RankTier tier) { return kTiers[static_cast<std::size_t>(tier)].name; }

RankVerdict compare_records(const ReadingRecord& challenger, const ReadingRecord& leader,
                            RankTier first, RankTier last) {
    for (std::size_t k = static_cast<std::size_t>(first); k <= static_cast<std::size_t>(last); ++k)
        if (kTiers[k].rule != nullptr && kTiers[k].rule(challenger, leader))
            return {true, static_cast<RankTier>(k)};
    return {};
}

Ranking rank_readings(std::vector<Reading>& readings,
                      const std::vector<pack::Procedure>& procedures, std::span<const Token> tokens,
                      const Declarations* declared) {
    order_readings(readings);
    const std::size_t n = readings.size();
    // The question's words, normalised; a hyphenated word both split at its
    // hyphens and whole.
    WordSet question;
    for (const std::string& w : token_words(tokens)) question.insert(normalize_word(w));
    for (const Token& t : tokens)
        if (t.kind == TokenKind::Word)
            question.insert(normalize_word(without_apostrophes(t.lower)));
    const std::vector<StreamWord> stream = word_stream(tokens);
    std::set<std::string_view> written;
    for (const Token& t : tokens) written.insert(t.lower);
    // The choice values of the model and their names that the question says:
    // the methods it names ("rk4", "improved euler").
    std::vector<Phrase> methods;
    if (declared != nullptr)
        for (const auto& [value, names] : declared->choice_names) {
            Phrase own = phrase_of(value, true);
            if (phrase_in(stream, own)) methods.push_back(std::move(own));
            for (const Phrase& name : names)
                if (phrase_in(stream, name)) methods.push_back(name);
        }
    std::vector<ReadingRecord> records;
    for (const Reading& r : readings) {
        ReadingRecord& x = records.emplace_back(record_of(r));
        if (const CapabilityDecl* d = declared ? declared->capability(r.key) : nullptr) {
            x.unsaid_setting = unsaid_setting(*declared, *d, r, stream, written);
            // A cue phrase of the capability is one of the methods the
            // question names: the method it carries out.
            x.method_named = std::any_of(d->cues.begin(), d->cues.end(),
                                         [&](const Phrase& cue) { return has(methods, cue); });
            x.asked_roles = asked_roles_given(*declared, *d, tokens);
        }
        if (const pack::Procedure* p = engine::find_procedure(procedures, r.key))
            x.fit = name_fit_of(*p, r, question, tokens);
    }
    std::vector<RankTier> tiers(n, RankTier::Score);
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A reading that led once never leads again, so each contest ends.
    for (const bool among_complete : {false, true}) {
        std::size_t at = 0;
        while (at < n && among_complete && !records[order[at]].complete) ++at;
        if (at == n) continue;
        std::vector<bool> may_lead(n);
        for (std::size_t k = 0; k < n; ++k) may_lead[k] = !among_complete || records[k].complete;
        while (true) {
            may_lead[order[at]] = false;
            auto next = next_leader(records, order, at, may_lead);
            if (!next) break;
            move_ahead(records, order, tiers, at, next->first, next->second);
        }
    }
    settle_by_name(records, order, tiers, readings);
    Ranking ranking;
    std::vector<Reading> ranked;
    for (std::size_t k : order) {
        ranked.push_back(std::move(readings[k]));
        ranked.back().score = records[k].score;
        ranking.records.push_back(std::move(records[k]));
        ranking.tiers.push_back(tiers[k]);
    }
    readings = std::move(ranked);
    return ranking;
}

bool competes(const ReadingRecord& first, const ReadingRecord& later) {
    // The written mathematics tells them apart, or the capability's declared
    // cue words that the question says.
    if (compare_structure(first, later) > 0) return false;
    if (later.score * kCompetingMargin >= first.score) return true;
    const bool same =
        (first.target && later.target && *first.target == *later.target) ||
        (first.asked_words && later.asked_words && *first.asked_words == *later.asked_words);
    return same && later.score * kSameQuantityMargin >= first.score;
}

Decision decide(std::span<const ReadingRecord> records, std::size_t most_offered) {
    Decision d;
    if (records.empty()) return d;
    std::vector<std::size_t> complete;
    for (std::size_t k = 0; k < records.size(); ++k)
        if (records[k].complete) complete.push_back(k);
    const ReadingRecord& best = records[0];
    if (complete.empty()) {
        d.status = Status::NeedsInput;
        for (std::size_t k = 1; k < records.size() && d.others.size() < most_offered; ++k)
            if (records[k].key != best.key) d.others.push_back(k);
        return d;
    }
    const ReadingRecord& first = records[complete[0]];
    auto offered = [&](std::size_t k) {
        return std::any_of(d.others.begin(), d.others.end(),
                           [&](std::size_t o) { return records[o].key == records[k].key; });
    };
    // Two complete readings that name no result and that nothing tells apart
    // (the same score) are not chosen between by their order.
    if (first.result_unnamed)
        for (std::size_t i = 1; i < complete.size(); ++i) {
            const ReadingRecord& x = records[complete[i]];
            if (x.result_unnamed && x.key != first.key &&
                std::fabs(x.score - first.score) <= 1e-4f * first.score)
                d.others.push_back(complete[i]);
        }
    for (std::size_t i = 1; i < complete.size(); ++i)
        if (competes(first, records[complete[i]]) && !offered(complete[i]))
            d.others.push_back(complete[i]);
    d.chosen = complete[0];
    d.status = d.others.empty() ? Status::Answered : Status::AmongSeveral;
    if (!d.others.empty() || best.key == first.key) return d;
    // Unless the two read the same inputs and ask for the same quantity.
    const bool interchangeable = has(first.same_inputs, best.key) && best.asked_words &&
                                 first.asked_words && *best.asked_words == *first.asked_words;
    if ((first.score * kCompleteOverBetterMargin > best.score || best.asked_not_given) &&
        !interchangeable)
        return d;
    d.status = Status::OneOfTwo;
    d.chosen = 0;
    d.others = {complete[0]};
    return d;
}

std::string records_trace(const Ranking& ranking) {
    std::string out;
    for (std::size_t k = 0; k < ranking.records.size(); ++k) {
        const ReadingRecord& x = ranking.records[k];
        char line[640];
        std::snprintf(
            line, sizeof line,
            "record %-36s score %7.3f complete %d placed %zu unplaced %zu needs %zu "
            "equations %zu pieces %zu slots %zu assumed %zu cues %.2f asked %d "
            "words-only %d part-dropped %d computed-given %d equation-unread %d "
            "no-result %d placed-everything %d name-said %zu unwritten %zu unsaid-setting %zu "
            "method %d asked-roles %zu tier %s\n",
            x.key.c_str(), static_cast<double>(x.score), x.complete, x.placed, x.unplaced, x.needs,
            x.equations, x.pieces, x.slots, x.assumed, static_cast<double>(x.cues), x.asked_found,
            x.words_only, x.part_dropped, x.computed_given, x.equation_unread, x.no_result_named,
            x.placed_everything, x.fit ? x.fit->said : 0, x.fit ? x.fit->unwritten : 0,
            x.unsaid_setting, x.method_named, x.asked_roles,
            std::string(tier_name(ranking.tiers[k])).c_str());
        out += line;
    }
    return out;
}

}  // namespace ask
