// What the builders of the model's figures share: reading a request number
// (the answer's SI value first, then the input), whole counts from doubles,
// the number texts of figure titles and captions, and verdict texts of
// decision grids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "figures/figkit.h"
#include "figures/figkit_sampling.h"
#include "figures/figures_charts.h"

namespace model_figures {

// A request number: the first entry of that name in the answer's si list
// when it is finite, else the input of that name when it reads as exactly one
// finite number (a number input, an integer, or a vector of one item); none
// otherwise.
std::optional<double> request_number(const engine::SolveContext& context, std::string_view name);

// x truncated toward zero to a whole number, saturating at the ends of the
// signed 64-bit range; NaN gives 0. Every count a figure takes from a double
// goes through this one conversion.
std::int64_t whole_count(double x);
// whole_count(x) held within lo .. hi.
std::int64_t clamped_count(double x, std::int64_t lo, std::int64_t hi);

// A number of a title, legend, label or caption: 4 significant digits.
std::string sig4(double x);
// A number handed back to the model as text, or named by its figure as
// written: the shortest plain decimal form ("2", "0.5", "-0").
std::string plain(double x);

// The first value of that name as a verdict: a text as it is, true and false
// as "yes" and "no"; none for any other kind of value or no value.
std::optional<std::string> answer_verdict(const std::vector<engine::AnswerValue>& values,
                                          std::string_view name);

// The series colour of a stability verdict, the same in every figure: 1
// (green) for a stable one, 0 (rose) for an unstable one, 3 (grey) for one
// that is neither or not known (figures::meaning_colour).
unsigned stability_series(std::string_view verdict);

// The texts of an answer value that lists stability verdicts: a JSON string
// element gives its text, any other element the empty text; none when the
// value is missing or not an array.
std::optional<std::vector<std::string>> verdict_texts(const engine::Answer& answer,
                                                      std::string_view name);

// The cells and distinct verdicts (in first-seen order) of a decision grid.
struct DecisionGrid {
    std::vector<figures::DecisionCell> cells;
    std::vector<std::string> verdicts;
};
// Adds a cell, appending its verdict to the list when it is new.
void add_decision_cell(DecisionGrid& grid, std::size_t column, std::size_t row,
                       std::string verdict);
// "{verdict}: {n} cells" for every verdict in list order, joined by ", ".
std::string decision_legend(const std::vector<figures::DecisionCell>& cells,
                            const std::vector<std::string>& verdicts);

// The least and greatest finite value among the values; none without one.
std::optional<std::pair<double, double>> finite_range(const std::vector<double>& values);

// One run of the model at an abscissa, or none (refused, or no runs left).
using RunAt = std::function<std::optional<engine::Answer>(double x)>;
// The values a curve reads from a run's answer, one per channel.
using ReadRun = std::function<std::vector<std::optional<double>>(const engine::Answer&)>;

// The samples of curves through the model (figkit::sample_curve): each
// sample one run; a refused run gives a sample without values, and the
// sampling ends when the context's run limit is reached.
std::vector<figkit::Sample> sample_runs(engine::SolveContext& context,
                                        const figkit::SamplingPlan& plan, const RunAt& run,
                                        const ReadRun& read, std::size_t channels);

// The (x, y) pairs of one channel of samples, those with a value.
std::vector<std::pair<double, double>> channel_points(const std::vector<figkit::Sample>& samples,
                                                      std::size_t channel);

// Texts joined by a separator (the figure kit's).
using figkit::join;

}  // namespace model_figures
