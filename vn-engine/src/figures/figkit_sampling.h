// The figure kit's sampling of a curve: where to solve a function of one
// number so that the curve drawn through the solved points keeps to the true
// one. The first samples are spread over the range together with the points
// the mathematics makes special (an extremum that is known, the request's
// own point, a root, a breakpoint); the rest of the budget goes where the
// drawing bends, interval by interval, instead of evenly.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace figkit {

// One solved abscissa: a value per channel (several curves drawn from one
// solve), none where the solve gave no value for that channel.
struct Sample {
    double x = 0.0;
    std::vector<std::optional<double>> values;
};

// Solves at x: the channels' values, or none when no more solves are
// allowed (which ends the sampling).
using SampleFn = std::function<std::optional<std::vector<std::optional<double>>>(double x)>;

struct SamplingPlan {
    double lo = 0.0;
    double hi = 1.0;
    bool log_x = false;           // the x axis is drawn logarithmic (lo > 0)
    std::size_t initial = 21;     // evenly spaced first samples, both ends included
    std::vector<double> special;  // further first samples (those inside the range)
    std::size_t budget = 41;      // the most solves in all
    double tolerance = 3.0;       // pixels of bend below which nothing is refined
};

// The samples of a curve, ascending in x. The first samples are the even (or
// geometric, on a log axis) spread and the special abscissae; then, while the
// budget lasts, the intervals where the curve through the samples bends most
// (a sample off the chord of its neighbours by more than `tolerance` pixels,
// doubled at a turn, each channel measured over its own range on a plot 408
// by 234 pixels) are halved, the worst first, a quarter of what is left at a
// time. An interval narrower than 1/4096 of the range is not split.
std::vector<Sample> sample_curve(const SamplingPlan& plan, const SampleFn& solve);

// Several curves sampled from one budget (each solve serves one curve): the
// first samples of each as `sample_curve` takes them (each curve's plan
// gives its range, spread and special abscissae; its `budget` is ignored),
// then the worst bends of all the curves first, while `budget` solves in all
// last. A curve that bends more gets more of the budget.
std::vector<std::vector<Sample>> sample_curves(const std::vector<SamplingPlan>& plans,
                                               std::size_t budget,
                                               const std::vector<SampleFn>& solves);

// The bend of the samples as drawn: for each interval between neighbouring
// samples, the largest miss (pixels) of a sample at either end from the
// chord of its two neighbours, doubled where the curve turns there; 0 where
// no channel has three neighbouring values.
std::vector<double> interval_bends(const std::vector<Sample>& samples, double lo, double hi,
                                   bool log_x);

}  // namespace figkit
