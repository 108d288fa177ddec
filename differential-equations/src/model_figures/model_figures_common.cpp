// Shared reading and writing rules of the model's figure builders.
#include "model_figures/model_figures_common.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/num.h"
#include "figures/figkit.h"

namespace model_figures {

// The answer's SI entry is tried first, so a figure works with the converted value where the
// answer lists one. A context without an answer is allowed here: the lookup then rests on the
// input alone.
std::optional<double> request_number(const engine::SolveContext& context, std::string_view name) {
    if (context.answer != nullptr) {
        if (auto si = engine::finite_si_value(context.answer->si, name)) return si;
    }
    auto list = engine::number_or_list_input(context, name);
    // A vector of two or more items gives none rather than its first entry, since no single number
    // could then stand for the request.
    if (!list || list->size() != 1 || !std::isfinite(list->front())) return std::nullopt;
    return list->front();
}

std::int64_t whole_count(double x) {
    // NaN has to leave here: it compares false with both bounds below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(x)) return 0;
    double t = std::trunc(x);
    // 2^63 is the first double above the range; -2^63 is exact.
    if (t >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    // Both ends are settled before the cast, because converting a double outside the 64-bit range
    // is undefined behaviour. For example, 1e300 gives the greatest value, -1e300 the least, and
    // -2.7 passes through as -2.
    if (t <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

// lo must not exceed hi, as std::clamp requires. NaN counts as 0 before the clamp, so with 1 .. 10
// it gives 1, and an infinity gives the end on its side.
std::int64_t clamped_count(double x, std::int64_t lo, std::int64_t hi) {
    return std::clamp(whole_count(x), lo, hi);
}

std::string sig4(double x) { return figkit::number_text(x); }

std::string plain(double x) { return figkit::plain(x); }

unsigned stability_series(std::string_view verdict) {
    return static_cast<unsigned>(figures::meaning_colour(verdict).value_or(3));
}

std::optional<std::string> answer_verdict(const std::vector<engine::AnswerValue>& values,
                                          std::string_view name) {
    const json::Value* v = engine::answer_value(values, name);
    if (v == nullptr) return std::nullopt;
    if (v->is_string()) return v->as_string();
    if (v->is_bool()) return std::string(v->as_bool() ? "yes" : "no");
    return std::nullopt;
}

std::optional<std::vector<std::string>> verdict_texts(const engine::Answer& answer,
                                                      std::string_view name) {
    const json::Value* v = engine::answer_value(answer.values, name);
    if (v == nullptr || !v->is_array()) return std::nullopt;
    std::vector<std::string> out;
    // An element that is not a string still takes a place in the list, so the text at index i
    // belongs to element i of the answer's array.
    for (const json::Value& item : v->items())
        out.push_back(item.is_string() ? item.as_string() : std::string());
    return out;
}

void add_decision_cell(DecisionGrid& grid, std::size_t column, std::size_t row,
                       std::string verdict) {
    // The search has to come before the cell is stored, because storing it moves the verdict's
    // text away. First-seen order is kept by appending, and decision_legend later names the
    // verdicts in that order.
    if (std::find(grid.verdicts.begin(), grid.verdicts.end(), verdict) == grid.verdicts.end())
        grid.verdicts.push_back(verdict);
    grid.cells.push_back({column, row, std::move(verdict)});
}

std::string decision_legend(const std::vector<figures::DecisionCell>& cells,
                            const std::vector<std::string>& verdicts) {
    std::vector<std::string> parts;
    for (const std::string& v : verdicts) {
        // The count is taken from the cells themselves, so a listed verdict that no cell carries
        // is still named, with 0 cells.
        std::size_t n = static_cast<std::size_t>(
            std::count_if(cells.begin(), cells.end(),
                          [&](const figures::DecisionCell& c) { return c.category == v; }));
        parts.push_back(v + ": " + std::to_string(n) + " cells");
    }
    return join(parts, ", ");
}

std::optional<std::pair<double, double>> finite_range(const std::vector<double>& values) {
    std::optional<std::pair<double, double>> out;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        // The first finite value sets both ends, so a single one gives a range of zero width. For
        // NaN, 3, -1 the range starts as (3, 3) and ends as (-1, 3).
        if (!out) {
            out = std::pair{v, v};
        } else {
            out->first = std::min(out->first, v);
            out->second = std::max(out->second, v);
        }
    }
    return out;
}

std::vector<figkit::Sample> sample_runs(engine::SolveContext& context,
                                        const figkit::SamplingPlan& plan, const RunAt& run,
                                        const ReadRun& read, std::size_t channels) {
    return figkit::sample_curve(plan,
                                [&](double x) -> std::optional<std::vector<std::optional<double>>> {
                                    // Returning none ends the sampling, while the list of empty
                                    // values below only leaves a gap at this x. The limit is
                                    // checked before the run so that no solve is started beyond
                                    // it.
                                    if (context.solves >= context.limit) return std::nullopt;
                                    std::optional<engine::Answer> a = run(x);
                                    if (!a) return std::vector<std::optional<double>>(channels);
                                    std::vector<std::optional<double>> v = read(*a);
                                    // A reader may return fewer or more values than there are
                                    // channels: missing ones become empty and extra ones are cut,
                                    // so every sample has the same width.
                                    v.resize(channels);
                                    return v;
                                });
}

std::vector<std::pair<double, double>> channel_points(const std::vector<figkit::Sample>& samples,
                                                      std::size_t channel) {
    std::vector<std::pair<double, double>> out;
    // Samples without a value are left out and not marked, so the points on either side of a gap
    // become neighbours in the result.
    for (const figkit::Sample& s : samples)
        if (channel < s.values.size() && s.values[channel])
            out.emplace_back(s.x, *s.values[channel]);
    return out;
}

}  // namespace model_figures
