// Ranking, the gate, the first curve and the further answer figures in their
// fixed order.
#include "figures/figures_dispatch.h"

#include <algorithm>

#include "figures/figures_curve.h"
#include "figures/figures_decision.h"
#include "figures/figures_facts.h"
#include "figures/figures_graph.h"
#include "figures/figures_shapes.h"
#include "figures/figures_truth.h"
#include "figures/figures_values.h"

namespace figures {
namespace {

constexpr std::size_t kMostChoices = 12;
constexpr std::size_t kRowPushes = 2;
// The solves left from which the curves take their most samples (41 for the
// first, 29 for later ones): fewer left for lack of time cut them.
constexpr std::uint64_t kFirstCurveSaturates = 103;
constexpr std::uint64_t kMoreCurveSaturates = 49;

std::string_view curve_kind(const SweepParam& p) { return p.element ? "sensitivity" : "curve"; }

// The answer-figure list and what pushing to it needs. The first figure
// pushed after the time limit cut the work says so in its caption.
struct Figures {
    const FigureBudget& budget;
    std::string_view prefix;
    std::string_view note;
    std::vector<Figure> list;
    bool cut_told = false;

    void push(std::string_view kind, std::optional<BuiltFigure> built) {
        if (built && budget.time_limited && !cut_told) {
            built->caption += kSimplifiedNote;
            built->simplified = true;
            cut_told = true;
        }
        push_figure(note, prefix, list, kind, std::move(built));
    }
    std::size_t size() const { return list.size(); }
};

// Step 4: the choice bars of the first boolean or choice input that has them.
void choice_bars_step(FigureBudget& budget, const AnswerFacts& facts, Figures& out) {
    if (facts.plotted.empty() || facts.request_inputs.empty() || facts.inputs.empty()) return;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr ||
            (info->type != pack::InputType::Boolean && info->type != pack::InputType::Choice))
            continue;
        std::size_t choices = info->choices.size();
        if (choices < 2 || choices > kMostChoices) continue;
        if (solves_left_for(budget, choices - 1) < choices - 1) continue;
        if (std::optional<BuiltFigure> fig = choice_bars(budget, facts, in, *info)) {
            out.push("bars", std::move(fig));
            return;
        }
    }
}

// Step 10: the further curves. Returns false when the dispatch finishes.
bool more_curves(FigureBudget& budget, const AnswerFacts& facts,
                 const std::vector<SweepParam>& ranked, bool first_curve, Figures& out) {
    std::size_t made = first_curve ? 1 : 0;
    if (ranked.size() <= made) return true;
    if (out.size() >= 4) return false;
    const SweepParam* first = &ranked[made];
    const SweepParam* second = made + 1 < ranked.size() ? &ranked[made + 1] : nullptr;
    if (out.size() == 3) return false;
    std::optional<BuiltFigure> fig;
    std::size_t m = more_curve_samples(solves_left_for(budget, kMoreCurveSaturates));
    if (m >= 5) {
        fig = sweep_figure(budget, facts, *first, std::min<std::size_t>(m, 29));
        bool made_one = fig.has_value();
        out.push(curve_kind(*first), std::move(fig));
        if (made_one) return true;
    }
    if (second != nullptr) {
        if (out.size() >= 3) return false;
        m = more_curve_samples(solves_left_for(budget, kMoreCurveSaturates));
        if (m >= 5)
            out.push(curve_kind(*second),
                     sweep_figure(budget, facts, *second, std::min<std::size_t>(m, 29)));
    }
    return true;
}

}  // namespace

bool is_time_param(const SweepParam& p) { return !p.element && !p.text && is_time_input(p.label); }

std::vector<SweepParam> rank_plans(std::vector<SweepPlan> plans) {
    // Numbers written inside a text ("the number 2 in F") come after every
    // named input, whatever their scores: a student asks first how the
    // answer follows the inputs it names.
    // Among the named inputs a time comes first: an answer that changes
    // with time is seen first against time.
    const auto is_time = [](const SweepPlan& p) { return is_time_param(p.param); };
    std::stable_sort(plans.begin(), plans.end(), [&](const SweepPlan& a, const SweepPlan& b) {
        const bool at = a.param.text.has_value(), bt = b.param.text.has_value();
        if (at != bt) return bt;
        const bool ta = is_time(a), tb = is_time(b);
        if (ta != tb) return ta;
        return a.score > b.score;
    });
    std::vector<SweepParam> ranked;
    for (SweepPlan& p : plans) ranked.push_back(std::move(p.param));
    return ranked;
}

std::size_t first_curve_samples(std::uint64_t n) {
    std::uint64_t s = std::max<std::uint64_t>(
        std::min<std::uint64_t>(n, 9), static_cast<std::uint64_t>(0.4 * static_cast<double>(n)));
    return static_cast<std::size_t>(std::min<std::uint64_t>(41, s));
}

std::size_t more_curve_samples(std::uint64_t n) {
    return static_cast<std::size_t>(std::max<std::uint64_t>(
        std::min<std::uint64_t>(n, 9), static_cast<std::uint64_t>(0.6 * static_cast<double>(n))));
}

std::vector<Figure> dispatch_answer_figures(FigureBudget& budget, const AnswerFacts& facts,
                                            std::vector<SweepPlan> plans, std::size_t model,
                                            std::string_view prefix, std::string_view note,
                                            bool complex_drawn, bool* over_time) {
    if (over_time != nullptr) *over_time = false;
    Figures out{budget, prefix, note, {}};
    std::vector<SweepParam> ranked = rank_plans(std::move(plans));
    // Gate: without room for a sweep no figure varies a ranked parameter.
    if (!admits(budget)) ranked.clear();

    bool first_curve = false;
    if (!ranked.empty()) {
        std::optional<BuiltFigure> fig =
            sweep_figure(budget, facts, ranked.front(),
                         first_curve_samples(solves_left_for(budget, kFirstCurveSaturates)));
        first_curve = fig.has_value();
        out.push(curve_kind(ranked.front()), std::move(fig));
        if (over_time != nullptr)
            *over_time = first_curve && !out.list.empty() && is_time_param(ranked.front());
    }

    choice_bars_step(budget, facts, out);
    out.push("truth", truth_table_figure(facts, budget));
    for (BuiltFigure& fig : genotype_figures(budget, facts)) out.push("punnett", std::move(fig));

    struct Slot {
        std::string_view kind;
        std::optional<BuiltFigure> fig;
    };
    Slot row[] = {
        {"graph", graph_figure(facts)},
        {"points", points_figure(facts)},
        {"complex",
         complex_roots_figure(budget, facts, ranked.empty() ? nullptr : &ranked.front())},
        // A list of complex numbers has no bars; the plane shows it, unless a
        // figure of the model's own already does.
        {"complex", complex_drawn ? std::nullopt : complex_entries_figure(facts)},
        {"series", entries_figure(facts)},
        {"matrix", matrix_figure(facts)},
        {"bars", entry_values_figure(facts, 2)},
        {"series", letter_shift_figure(facts)},
    };
    std::size_t pushed = 0;
    for (Slot& slot : row) {
        if (!slot.fig || pushed == kRowPushes) continue;
        out.push(slot.kind, std::move(slot.fig));
        ++pushed;
    }

    if (ranked.size() >= 2) {
        const SweepParam& x = ranked[0];
        const SweepParam& y = ranked[1];
        if (!x.element && !y.element && !x.text && !y.text && x.categorical)
            out.push("decision", decision_map_figure(budget, facts, x, y));
    }

    if (more_curves(budget, facts, ranked, first_curve, out) && out.size() < 2) {
        out.push("series", prefix_figure(budget, facts));
        if (out.size() < 2) {
            out.push("bars", unit_values_figure(facts, 2));
            if (out.size() == 0 && model == 0) {
                out.push("bars", entry_values_figure(facts, 1));
                if (out.size() == 0) out.push("bars", unit_values_figure(facts, 1));
            }
        }
    }
    return std::move(out.list);
}

}  // namespace figures
