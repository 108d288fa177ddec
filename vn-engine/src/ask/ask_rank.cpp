// The ranking of readings: one record per reading and one tiered comparator.
#include "ask/ask_rank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "search/ask_order.h"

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
    x.key = r.key;
    x.target = r.target;
    x.result_unnamed = r.result_unnamed;
    return x;
}

std::string_view tier_name(RankTier tier) {
    switch (tier) {
    case RankTier::Score:
        return "score";
    case RankTier::CompleteFirst:
        return "complete first";
    case RankTier::PlacesEvery:
        return "places every value";
    case RankTier::NotComputed:
        return "not computed";
    case RankTier::ReadsEquation:
        return "reads the equation";
    case RankTier::WholeEquation:
        return "whole equation";
    case RankTier::Structure:
        return "structure";
    case RankTier::NameFit:
        return "name fit";
    }
    return "score";
}

namespace {

// More of the written mathematics read: more equations whole, then fewer
// assumptions, then more written pieces. 1, -1 or 0.
int reads_more(const ReadingRecord& a, const ReadingRecord& b) {
    if (a.equations != b.equations) return a.equations > b.equations ? 1 : -1;
    if (a.assumed != b.assumed) return a.assumed < b.assumed ? 1 : -1;
    if (a.pieces != b.pieces) return a.pieces > b.pieces ? 1 : -1;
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
    // capability ("when will there be a thousand?").
    const bool needs_more =
        leader.needs > 0 && leader.no_result_named && x.complete && x.unplaced == 0;
    if (!whole || (x.pieces == 0 && !placed_more && !needs_more)) return false;
    const bool behind = x.pieces > 0 ? compare_structure(leader, x) > 0 : reads_more(leader, x) > 0;
    // A leader that also names no result may stand further ahead.
    const float margin = placed_more && x.complete && leader.no_result_named ? kEquationReadMargin
                                                                             : kSameQuantityMargin;
    return !behind && near(x, leader, margin);
}

// "is the origin stable for x' = 3x - 2y, y' = 4x - y": the linear system,
// not the Lorenz one that placed nothing.
bool places_every(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.placed == 0 && leader.unplaced > 0 && places_all_needs_nothing(x) &&
           x.pieces > 0 && x.slots == 0 && near(x, leader, kSameQuantityMargin);
}

// "its cooling constant is 0.04 ... how hot an hour later": the
// temperature, not the constant.
bool not_computed(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.computed_given && leader.needs > 0 && places_all_needs_nothing(x) &&
           !x.computed_given && near(x, leader, kSameQuantityMargin);
}

// "a rod ... X'' + lambda X = 0. What is the third eigenvalue?": the
// eigenvalue problem, not the heat series the rod's words suggest.
bool reads_equation(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.pieces == 0 && leader.equation_unread && leader.no_result_named && x.pieces > 0 &&
           x.asked_found && !x.no_result_named && near(x, leader, kEquationReadMargin);
}

// "a tank ... its level y obeys y' + 0.5y = 10": the linear equation, not
// the draining tank whose equation leaves out a term.
bool whole_equation(const ReadingRecord& x, const ReadingRecord& leader) {
    return leader.part_dropped && x.complete && x.pieces > 0 && x.pieces >= leader.pieces;
}

bool better_structure(const ReadingRecord& x, const ReadingRecord& leader) {
    return x.complete && leader.complete && compare_structure(x, leader) > 0 &&
           near(x, leader, kSameQuantityMargin);
}

}  // namespace

int compare_structure(const ReadingRecord& a, const ReadingRecord& b) {
    if (int m = reads_more(a, b); m != 0) return m;
    // The same written equations, one reading taking each constant into an
    // input of its own and the other taking them whole into expression
    // inputs ("P' = 0.3P(1 - P/200) - 12": logistic harvesting, not any f):
    // the capability of that form is meant when the question also says its
    // cue words, and the other's words are not said far more ("euler's
    // method for y' = 2y" stays Euler's method).
    auto only_slots = [](const ReadingRecord& x) {
        return x.equations > 0 && x.slots == x.equations;
    };
    auto of_the_form = [&](const ReadingRecord& x, const ReadingRecord& y) {
        return x.equations == y.equations && x.pieces >= y.pieces && x.equations > 0 &&
               x.slots == 0 && x.cues > 0.0f && y.cues <= kFormCueShare * x.cues && only_slots(y);
    };
    if (of_the_form(a, b)) return 1;
    if (of_the_form(b, a)) return -1;
    if (a.cues >= b.cues + kCueLead) return 1;
    if (b.cues >= a.cues + kCueLead) return -1;
    if (a.equations > 0 && a.slots != b.slots) return a.slots < b.slots ? 1 : -1;
    return 0;
}

RankVerdict compare_records(const ReadingRecord& challenger, const ReadingRecord& leader) {
    using Rule = bool (*)(const ReadingRecord&, const ReadingRecord&);
    static constexpr std::pair<RankTier, Rule> kTiers[] = {
        {RankTier::CompleteFirst, complete_first}, {RankTier::PlacesEvery, places_every},
        {RankTier::NotComputed, not_computed},     {RankTier::ReadsEquation, reads_equation},
        {RankTier::WholeEquation, whole_equation}, {RankTier::Structure, better_structure},
    };
    for (const auto& [tier, rule] : kTiers)
        if (rule(challenger, leader)) return {true, tier};
    return {};
}

namespace {

// Of the readings at places after `at` in `order` that may lead, the one
// the comparator puts ahead of the reading at `at`: the one of the first
// tier, then the one reading more of the written mathematics, then the
// earlier one. Its place and tier.
std::optional<std::pair<std::size_t, RankTier>> next_leader(std::span<const ReadingRecord> records,
                                                            std::span<const std::size_t> order,
                                                            std::size_t at,
                                                            const std::vector<bool>& may_lead) {
    std::optional<std::pair<std::size_t, RankTier>> best;
    for (std::size_t p = at + 1; p < order.size(); ++p) {
        if (!may_lead[order[p]]) continue;
        const RankVerdict v = compare_records(records[order[p]], records[order[at]]);
        if (!v.ahead) continue;
        if (!best || v.tier < best->second ||
            (v.tier == best->second &&
             compare_structure(records[order[p]], records[order[best->first]]) > 0))
            best = {{p, v.tier}};
    }
    return best;
}

}  // namespace

std::vector<RankTier> rank_readings(std::vector<Reading>& readings) {
    order_readings(readings);
    const std::size_t n = readings.size();
    std::vector<ReadingRecord> records;
    for (const Reading& r : readings) records.push_back(record_of(r));
    std::vector<RankTier> tiers(n, RankTier::Score);
    std::vector<std::size_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = k;
    // The first place, then the first complete reading's place: the reading
    // there is challenged by every later one until none goes ahead; one that
    // goes ahead takes the score of the one it passes. A reading that led
    // once never leads again, so the contest ends.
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
            const auto [p, tier] = *next;
            ReadingRecord& moved = records[order[p]];
            moved.score = std::max(moved.score, records[order[at]].score);
            tiers[order[p]] = tier;
            std::rotate(order.begin() + static_cast<std::ptrdiff_t>(at),
                        order.begin() + static_cast<std::ptrdiff_t>(p),
                        order.begin() + static_cast<std::ptrdiff_t>(p + 1));
        }
    }
    std::vector<Reading> ranked;
    std::vector<RankTier> ranked_tiers;
    for (std::size_t k : order) {
        ranked.push_back(std::move(readings[k]));
        ranked.back().score = records[k].score;
        ranked_tiers.push_back(tiers[k]);
    }
    readings = std::move(ranked);
    return ranked_tiers;
}

bool competes(const ReadingRecord& first, const ReadingRecord& later) {
    // The written mathematics tells them apart, or the capability's declared
    // cue words that the question says.
    if (compare_structure(first, later) > 0) return false;
    if (later.score * kCompetingMargin >= first.score) return true;
    bool same = first.target && later.target && *first.target == *later.target;
    if (!same) {
        if (!later.asked_words) return false;
        same = first.asked_words && *first.asked_words == *later.asked_words;
    }
    return same && later.score * kSameQuantityMargin >= first.score;
}

bool readings_interchangeable(const ReadingRecord& best, const ReadingRecord& complete) {
    return std::find(complete.same_inputs.begin(), complete.same_inputs.end(), best.key) !=
               complete.same_inputs.end() &&
           best.asked_words && complete.asked_words && *best.asked_words == *complete.asked_words;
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
    if (!d.others.empty()) {
        d.status = Status::AmongSeveral;
        return d;
    }
    d.status = Status::Answered;
    if (best.key == first.key) return d;
    if ((first.score * kCompleteOverBetterMargin > best.score || best.asked_not_given) &&
        !readings_interchangeable(best, first))
        return d;
    d.status = Status::OneOfTwo;
    d.chosen = 0;
    d.others = {complete[0]};
    return d;
}

std::string records_trace(std::span<const Reading> readings, std::span<const RankTier> tiers) {
    std::string out;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const ReadingRecord x = record_of(readings[k]);
        char line[512];
        std::snprintf(
            line, sizeof line,
            "record %-36s score %7.3f complete %d placed %zu unplaced %zu needs %zu "
            "equations %zu pieces %zu slots %zu assumed %zu cues %.2f asked %d "
            "words-only %d part-dropped %d computed-given %d equation-unread %d "
            "no-result %d tier %s\n",
            readings[k].key.c_str(), static_cast<double>(x.score), x.complete, x.placed, x.unplaced,
            x.needs, x.equations, x.pieces, x.slots, x.assumed, static_cast<double>(x.cues),
            x.asked_found, x.words_only, x.part_dropped, x.computed_given, x.equation_unread,
            x.no_result_named,
            std::string(tier_name(k < tiers.size() ? tiers[k] : RankTier::Score)).c_str());
        out += line;
    }
    return out;
}

}  // namespace ask
