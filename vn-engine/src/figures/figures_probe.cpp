// Probing of sweep parameters and their plans.
#include "figures/figures_probe.h"

#include <algorithm>
#include <cmath>

namespace figures {
namespace {

// Finds out which parameters an answer responds to by solving again with changed values and
// comparing the outputs with those of the answer at hand. The outputs to compare and their base
// readings are fixed once for all parameters; each parameter then runs through its list of probes,
// and the first probe with a large enough response makes the plan. All parameters draw on one
// budget, so those early in the list can use up the solves of later ones. When the budget is low
// from the start, probing is skipped and the first parameter is planned unseen.
constexpr std::size_t kMaxWatchedRefs = 12;
constexpr std::size_t kMaxWatchedTexts = 4;
constexpr std::size_t kMaxTried = 14;
constexpr std::size_t kStepAnswers = 8;
constexpr std::uint64_t kLowBudget = 9;
constexpr std::uint64_t kLeastToProbe = 3;
constexpr double kWins = 1e-9;

// The class of the winning probe is passed on as the wide, by_factors and int_steps flags of the
// plan; Local sets none of them.
enum class ProbeClass : std::uint8_t { Local, Wide, ByFactors, WholeSteps };

struct Probe {
    std::optional<double> step;  // a step probe
    std::vector<double> values;
    ProbeClass cls = ProbeClass::Local;
};

// refs and ref_base run in parallel, as do texts and text_base, and a Reading follows the same
// order. score_of pairs them by index, so nothing may be reordered once the base is taken.
struct Watched {
    std::vector<OutputRef> refs;
    std::vector<std::optional<double>> ref_base;
    std::vector<std::string> texts;
    std::vector<std::optional<std::string>> text_base;
};

// One answer of a probe: its readings of the watched refs and texts.
struct Reading {
    std::vector<std::optional<double>> refs;
    std::vector<std::optional<std::string>> texts;
};

std::optional<std::string> read_text(const std::vector<AnswerOutput>& outputs,
                                     const std::string& name) {
    const AnswerOutput* o = find_output(outputs, name);
    if (o == nullptr) return std::nullopt;
    return short_value_text(o->value);
}

Reading read(const Watched& w, const std::vector<AnswerOutput>& outputs) {
    Reading r;
    for (const OutputRef& ref : w.refs) r.refs.push_back(output_is_finite(outputs, ref));
    for (const std::string& t : w.texts) r.texts.push_back(read_text(outputs, t));
    return r;
}

// When the first plotted output is an element of a list, exactly the plotted refs are watched;
// otherwise the first 12 finite numbers among the outputs. The categorical output goes first among
// the texts, so that probe_one, which reports the first changed text, prefers it.
Watched watched(const AnswerFacts& facts) {
    Watched w;
    if (!facts.plotted.empty() && facts.plotted.front().index) {
        w.refs = facts.plotted;
    } else {
        for (const AnswerOutput& o : facts.outputs) {
            if (w.refs.size() == kMaxWatchedRefs) break;
            if (finite_number(o.value)) w.refs.push_back({o.name, std::nullopt});
        }
    }
    for (const OutputRef& ref : w.refs) w.ref_base.push_back(output_is_finite(facts.outputs, ref));
    if (facts.categorical) w.texts.push_back(*facts.categorical);
    for (const AnswerOutput& o : facts.outputs) {
        if (w.texts.size() >= kMaxWatchedTexts) break;
        if (std::string_view(o.name).ends_with("_exact") || !short_value_text(o.value)) continue;
        if (std::find(w.texts.begin(), w.texts.end(), o.name) == w.texts.end())
            w.texts.push_back(o.name);
    }
    for (const std::string& t : w.texts) w.text_base.push_back(read_text(facts.outputs, t));
    return w;
}

// Indices count from 0 but labels from 1: index 0 of x gives x[1].
std::string ref_label(const OutputRef& ref) {
    if (!ref.index) return ref.name;
    return ref.name + "[" + std::to_string(*ref.index + 1) + "]";
}

// The whole number nearest to x, halves away from zero.
double nearest_whole(double x) { return std::round(x); }

// The explicit values of a whole parameter of 16 or more with at most two
// solves left: fractions of the value, whole, below it and at least the floor.
std::vector<double> fraction_values(const SweepParam& p) {
    // The order is kept, not sorted: a value of 20 gives 10, 5, 15, 3, 8, 1, 18, and the last
    // fraction is dropped because it rounds to 1 again.
    constexpr double kFractions[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125};
    double floor = p.min_given ? p.min : 0.0;
    std::vector<double> out;
    for (double f : kFractions) {
        double x = nearest_whole(f * p.value);
        if (x < floor || x >= p.value) continue;
        if (std::find(out.begin(), out.end(), x) != out.end()) continue;
        out.push_back(x);
    }
    return out;
}

// The order matters, because probe_one stops at the first probe that wins: values near the current
// one come before the wide and by-factor trials, which lead to other ranges.
std::vector<Probe> probes_of(const SweepParam& p) {
    std::vector<Probe> out;
    double v = p.value;
    if (p.whole) {
        // A value of 10 is first tried at 6 and 14; the floor of 1 keeps small values from being
        // tried at themselves.
        double d = std::max(1.0, nearest_whole(0.4 * std::fabs(v)));
        for (double w : {d, 1.0, 2.0, 3.0, 4.0, 6.0}) out.push_back({std::nullopt, {v - w, v + w}});
        if (std::fabs(v) >= 10.0 && !p.element && !p.text) {
            Probe steps;
            steps.cls = ProbeClass::WholeSteps;
            // Steps outwards on alternating sides: v - 1, v + 1, v - 2 and so on. The list is long
            // because values may be out of bounds or fail to solve; probe_one stops after 8
            // answers.
            for (int k = 1; k <= 40; ++k) {
                steps.values.push_back(v - k);
                steps.values.push_back(v + k);
            }
            out.push_back(std::move(steps));
        }
        return out;
    }
    if (v != 0.0) {
        out.push_back({std::nullopt, {0.6 * v, 1.4 * v}});
        out.push_back({std::nullopt, {0.9 * v, 1.1 * v}});
        out.push_back({std::nullopt, {0.99 * v, 1.01 * v}});
    } else {
        // Factors would leave zero where it is, so fixed offsets are used.
        out.push_back({std::nullopt, {-0.5, 0.5}});
        out.push_back({std::nullopt, {-0.05, 0.05}});
    }
    // Only multiples of one half pass: 2.5 is tried at 2 and 3, then at 1.5 and 3.5, while 0.3 is
    // not.
    if (!p.element && !p.text && std::fabs(v) <= 50.0 && 2.0 * v == std::trunc(2.0 * v)) {
        out.push_back({0.5, {v - 0.5, v + 0.5}});
        out.push_back({1.0, {v - 1.0, v + 1.0}});
    }
    // Reaches across zero to the other sign: 2 is tried at -2 and 6.
    double w = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
    out.push_back({std::nullopt, {v - w, v + w}, ProbeClass::Wide});
    if (v > 0.0 && !p.columns && !p.text)
        out.push_back(
            {std::nullopt, {v / 10.0, 10.0 * v, v / 3.0, 3.0 * v}, ProbeClass::ByFactors});
    return out;
}

// The score of a probe's readings and the change of every watched ref.
struct Score {
    double score = 0.0;
    std::vector<double> changes;
    std::vector<bool> changed;
};

// The change is relative to both sizes: 2 turning into 3 gives 0.2, a change of sign gives 1. A
// number missing on either side is skipped, and the strongest change over all refs and readings
// counts.
Score score_of(const Watched& w, const std::vector<Reading>& results) {
    Score s;
    for (std::size_t i = 0; i < w.refs.size(); ++i) {
        double change = 0.0;
        for (const Reading& r : results) {
            if (!r.refs[i] || !w.ref_base[i]) continue;
            double a = *r.refs[i], b = *w.ref_base[i];
            // The tiny term keeps two zeros from dividing zero by zero.
            change = std::max(change, std::fabs(a - b) / (std::fabs(a) + std::fabs(b) + 1e-300));
        }
        s.changes.push_back(change);
        s.score = std::max(s.score, change);
    }
    bool any = false;
    for (std::size_t j = 0; j < w.texts.size(); ++j) {
        bool changed = false;
        for (const Reading& r : results) {
            // Unlike the numbers, a text that appears or disappears counts as changed.
            if (r.texts[j] != w.text_base[j]) changed = true;
        }
        s.changed.push_back(changed);
        any = any || changed;
    }
    // Lifts an answer whose text changes above one in which only numbers move.
    if (any) s.score += 1.0;
    return s;
}

// The outputs to plot against a parameter that won with these changes.
std::vector<OutputRef> plan_plotted(const AnswerFacts& facts, const Watched& w, const Score& s) {
    if (!facts.plotted.empty() && !w.refs.empty()) {
        std::string first = ref_label(facts.plotted.front());
        for (std::size_t i = 0; i < w.refs.size(); ++i) {
            if (ref_label(w.refs[i]) != first) continue;
            if (s.changes[i] > kWins) return facts.plotted;
            break;
        }
    }
    if (!facts.plotted.empty() && facts.plotted.front().index) return facts.plotted;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < w.refs.size(); ++i)
        if (s.changes[i] > kWins && (!best || s.changes[i] >= s.changes[*best])) best = i;
    if (!best) return {};
    return {w.refs[*best]};
}

// Probes one parameter; the plan when a probe wins.
std::optional<SweepPlan> probe_one(FigureBudget& budget, const AnswerFacts& facts, const Watched& w,
                                   SweepParam p) {
    auto [lo, hi] = sweep_range(p);
    std::size_t tried = 0;
    for (const Probe& probe : probes_of(p)) {
        if (solves_left_for(budget, kLeastToProbe) < kLeastToProbe) return std::nullopt;
        // Tested between probes, so a probe already begun is not cut short by this limit. Whole
        // steps are exempt, having their own limit on answers.
        if (tried >= kMaxTried && probe.cls != ProbeClass::WholeSteps) return std::nullopt;
        std::vector<Reading> results;
        for (double x : probe.values) {
            if (probe.cls == ProbeClass::WholeSteps) {
                // Leaves only the value loop: the readings gathered so far are still scored.
                if (results.size() >= kStepAnswers ||
                    solves_left_for(budget, kLeastToProbe) < kLeastToProbe)
                    break;
                if ((p.min_given && x < p.min) || (p.max_given && x > p.max)) continue;
            } else if (p.whole && probe.cls == ProbeClass::Local) {
                // Skipped before solving, so a value outside the range or equal to the current one
                // costs nothing.
                if (x < lo || x > hi || x == p.value) continue;
            }
            std::optional<engine::Answer> answer =
                solve_within_budget(budget, inputs_with_value(facts.request_inputs, p, x));
            // Counted whether or not the solve succeeds.
            ++tried;
            if (!answer) continue;
            results.push_back(read(w, answer_outputs(*budget.engine, budget.key, *answer)));
        }
        if (results.empty()) continue;
        Score s = score_of(w, results);
        // The first probe above the threshold wins, even if a later one would score higher.
        if (s.score <= kWins) continue;
        p.wide = probe.cls == ProbeClass::Wide;
        p.by_factors = probe.cls == ProbeClass::ByFactors;
        p.int_steps = probe.cls == ProbeClass::WholeSteps;
        p.step = probe.step;
        p.plotted = plan_plotted(facts, w, s);
        p.categorical.reset();
        for (std::size_t j = 0; j < w.texts.size(); ++j) {
            if (s.changed[j]) {
                p.categorical = w.texts[j];
                break;
            }
        }
        // With no changed text, the plan keeps the answer's own categorical output.
        if (!p.categorical) p.categorical = facts.categorical;
        return SweepPlan{s.score, std::move(p)};
    }
    return std::nullopt;
}

}  // namespace

std::vector<SweepPlan> probe_params(FigureBudget& budget, const AnswerFacts& facts,
                                    std::vector<SweepParam> params) {
    std::vector<SweepPlan> plans;
    if (params.empty()) return plans;
    // Too few solves are left to spend on trials, so the rest is saved for the curve of one
    // parameter.
    if (solves_left_for(budget, kLowBudget + 1) <= kLowBudget) {
        SweepParam p = std::move(params.front());
        p.plotted = facts.plotted;
        p.categorical = facts.categorical;
        std::uint64_t left = solves_left_for(budget, kLowBudget);
        double v = p.value;
        if (!p.element && p.whole && v >= 16.0 && !p.text) {
            if (left <= 2) {
                p.explicit_values = fraction_values(p);
                p.by_factors = true;
            }
        } else if (!p.whole && v != 0.0 && left <= 5) {
            // Two points around the value, such as 7 and 13 for 10.
            p.explicit_values = std::vector<double>{0.7 * v, 1.3 * v};
        }
        plans.push_back({1.0, std::move(p)});
        return plans;
    }
    Watched w = watched(facts);
    for (SweepParam& p : params) {
        // Ends the probing but keeps the plans already found; the remaining parameters get none.
        if (solves_left_for(budget, kLeastToProbe) < kLeastToProbe) break;
        if (std::optional<SweepPlan> plan = probe_one(budget, facts, w, std::move(p)))
            plans.push_back(std::move(*plan));
    }
    return plans;
}

}  // namespace figures
