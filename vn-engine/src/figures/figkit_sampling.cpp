// The sampling of a curve: the first spread, the special points and the
// refinement where the drawing bends.
#include "figures/figkit_sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace figkit {
namespace {

// Chooses the x values at which curves are solved, so that points go where the drawing bends. Each
// curve first gets its spread and special points; then rounds follow in which interval_bends
// scores the gaps between neighbours, the worst gaps of all curves compete, and their midpoints
// are solved. All solves draw on one shared count, and a refusal by one solver ends the sampling
// for every curve, keeping what was gathered. Samples must be in ascending x whenever bends are
// measured.
constexpr double kWidth = 408.0;
constexpr double kHeight = 234.0;
// As a share of the width this is 408 / 4096, about 0.1 pixel. Without it a jump, whose bend does
// not shrink as its interval does, could use up the budget.
constexpr double kFinest = 1.0 / 4096.0;

// The position of x across the plot, 0 .. kWidth.
double across(double x, double lo, double hi, bool log_x) {
    // Needs lo > 0. On a log axis from 1 to 100, x = 10 lies at 204, half the width.
    if (log_x) return kWidth * std::log(x / lo) / std::log(hi / lo);
    return kWidth * (x - lo) / (hi - lo);
}

// The abscissa halfway across the drawing between a and b.
double halfway(double a, double b, bool log_x) {
    // The geometric mean on a log axis: 1 and 100 give 10. Taking the roots separately keeps a * b
    // from overflowing.
    return log_x ? std::sqrt(a) * std::sqrt(b) : a + (b - a) / 2.0;
}

bool fits(double x, const SamplingPlan& p) {
    return std::isfinite(x) && x >= p.lo && x <= p.hi && (!p.log_x || x > 0.0);
}

}  // namespace

std::vector<double> interval_bends(const std::vector<Sample>& samples, double lo, double hi,
                                   bool log_x) {
    const std::size_t n = samples.size();
    std::vector<double> bends(n > 0 ? n - 1 : 0, 0.0);
    // Two samples have no chord to miss, so their interval scores 0 and is not refined under a
    // tolerance of 0 or more.
    if (n < 3) return bends;
    std::size_t channels = 0;
    for (const Sample& s : samples) channels = std::max(channels, s.values.size());
    for (std::size_t c = 0; c < channels; ++c) {
        double ylo = std::numeric_limits<double>::infinity();
        double yhi = -ylo;
        for (const Sample& s : samples) {
            if (c < s.values.size() && s.values[c] && std::isfinite(*s.values[c])) {
                ylo = std::min(ylo, *s.values[c]);
                yhi = std::max(yhi, *s.values[c]);
            }
        }
        // Skips a channel that is flat or has no finite value, which would otherwise divide by
        // zero below.
        if (!(yhi > ylo)) continue;
        auto value = [&](std::size_t i) -> std::optional<double> {
            const auto& v = samples[i].values;
            if (c >= v.size() || !v[c] || !std::isfinite(*v[c])) return std::nullopt;
            return kHeight * (*v[c] - ylo) / (yhi - ylo);
        };
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const auto a = value(k - 1), b = value(k), d = value(k + 1);
            // A missing neighbour leaves this sample unscored, so the edge of a gap in the curve
            // does not attract solves by itself.
            if (!a || !b || !d) continue;
            const double xa = across(samples[k - 1].x, lo, hi, log_x);
            const double xb = across(samples[k].x, lo, hi, log_x);
            const double xd = across(samples[k + 1].x, lo, hi, log_x);
            if (!(xd > xa)) continue;
            // Heights 0, 60, 40 at evenly spaced x give a chord of 20 and a bend of 40, doubled to
            // 80 because the curve turns.
            const double chord = *a + (*d - *a) * (xb - xa) / (xd - xa);
            double bend = std::fabs(*b - chord);
            // A turn: the true extremum may lie on either side of the sample.
            if ((*b - *a) * (*d - *b) < 0.0) bend *= 2.0;
            // Sample k ends interval k - 1 and starts interval k, so both take its bend if it is
            // the largest so far.
            bends[k - 1] = std::max(bends[k - 1], bend);
            bends[k] = std::max(bends[k], bend);
        }
    }
    return bends;
}

std::vector<Sample> sample_curve(const SamplingPlan& plan, const SampleFn& solve) {
    std::vector<std::vector<Sample>> out = sample_curves({plan}, plan.budget, {solve});
    return out.empty() ? std::vector<Sample>{} : std::move(out.front());
}

std::vector<std::vector<Sample>> sample_curves(const std::vector<SamplingPlan>& plans,
                                               std::size_t budget,
                                               const std::vector<SampleFn>& solves) {
    const std::size_t n = std::min(plans.size(), solves.size());
    std::vector<std::vector<Sample>> samples(n);
    std::size_t used = 0;
    bool open = true;  // solves are still allowed
    auto take = [&](std::size_t c, double x) {
        if (!open || used >= budget) return;
        std::optional<std::vector<std::optional<double>>> v = solves[c](x);
        ++used;
        // A refusal still counts as a solve. It differs from a list of empty values, which is kept
        // as a sample.
        if (!v) {
            open = false;
            return;
        }
        samples[c].push_back({x, std::move(*v)});
    };
    auto by_x = [](const Sample& a, const Sample& b) { return a.x < b.x; };
    // An unusable range leaves an empty list in its place, so results keep the indices of the
    // plans.
    std::vector<bool> usable(n, false);
    for (std::size_t c = 0; c < n; ++c) {
        const SamplingPlan& plan = plans[c];
        const bool log_x = plan.log_x && plan.lo > 0.0;
        if (!(plan.hi > plan.lo) || !std::isfinite(plan.hi - plan.lo)) continue;
        usable[c] = true;
        std::vector<double> first;
        // At least two points, since k - 1 divides below.
        const std::size_t k = std::max<std::size_t>(plan.initial, 2);
        for (std::size_t i = 0; i < k; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(k - 1);
            first.push_back(log_x ? plan.lo * std::pow(plan.hi / plan.lo, t)
                                  : plan.lo + (plan.hi - plan.lo) * t);
        }
        for (double s : plan.special)
            if (fits(s, plan)) first.push_back(s);
        std::sort(first.begin(), first.end());
        // A special point equal to a spread point is solved once.
        first.erase(std::unique(first.begin(), first.end()), first.end());
        // These solves spend the shared budget too: a default plan uses 21 of 41 and leaves 20 for
        // refinement.
        for (double x : first) take(c, x);
        std::sort(samples[c].begin(), samples[c].end(), by_x);
    }

    const double finest = kFinest * kWidth;
    while (open && used < budget) {
        struct Split {
            double bend;
            std::size_t curve, interval;
        };
        std::vector<Split> splits;
        for (std::size_t c = 0; c < n; ++c) {
            if (!usable[c]) continue;
            const SamplingPlan& plan = plans[c];
            const bool log_x = plan.log_x && plan.lo > 0.0;
            const std::vector<double> bends = interval_bends(samples[c], plan.lo, plan.hi, log_x);
            for (std::size_t i = 0; i < bends.size(); ++i) {
                const double gap = across(samples[c][i + 1].x, plan.lo, plan.hi, log_x) -
                                   across(samples[c][i].x, plan.lo, plan.hi, log_x);
                if (bends[i] > plan.tolerance && gap > finest) splits.push_back({bends[i], c, i});
            }
        }
        if (splits.empty()) break;
        // Stable, so equal bends keep curve order, then x order.
        std::stable_sort(splits.begin(), splits.end(),
                         [](const Split& a, const Split& b) { return a.bend > b.bend; });
        // With 20 solves left a round takes 5, then 3 of 15; bends are measured anew in between.
        // The minimum of 1 keeps the loop advancing.
        const std::size_t batch = std::max<std::size_t>(1, (budget - used) / 4);
        if (splits.size() > batch) splits.resize(batch);
        std::vector<std::pair<std::size_t, double>> xs;
        for (const Split& s : splits) {
            const SamplingPlan& plan = plans[s.curve];
            const auto& cs = samples[s.curve];
            xs.push_back({s.curve, halfway(cs[s.interval].x, cs[s.interval + 1].x,
                                           plan.log_x && plan.lo > 0.0)});
        }
        for (const auto& [c, x] : xs) take(c, x);
        // Waits until the batch is solved, because the splits index the old order.
        for (auto& cs : samples) std::sort(cs.begin(), cs.end(), by_x);
    }
    return samples;
}

}  // namespace figkit
