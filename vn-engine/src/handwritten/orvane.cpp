// Helper module orvane: Gauss-Legendre integration of function values.
#include "handwritten/orvane.h"

#include <array>
#include <cmath>
#include <numbers>

#include "runtime/py_convert.h"

namespace handwritten {

namespace {

// The 32-point rule used by the composite integral.
std::array<GlNode, 32> legendre32() {
    // The nodes are worked out afresh on each call, which happens once per gauss_legendre_panels
    // evaluation, not once per panel.
    std::array<GlNode, 32> nodes{};
    for (int i = 0; i < 32; ++i) nodes[static_cast<std::size_t>(i)] = legendre_node(32, i, false);
    return nodes;
}

}  // namespace

// For n = 2 and i = 0 the start is cos(0.3 pi), about 0.588; Newton moves it to 0.577, where the
// derivative is 1.732 and the weight comes out as 1.
GlNode legendre_node(int n, int i, bool stop_at_equal) {
    double x = std::cos((i + 0.75) * std::numbers::pi / (n + 0.5));
    double dp = 0.0;
    for (int step = 0; step < 100; ++step) {
        double p0 = 1.0, p1 = x;
        // Three-term recurrence: afterwards p1 holds P_n(x) and p0 holds P_(n-1)(x), the pair the
        // derivative formula needs.
        for (int k = 2; k <= n; ++k) {
            const double pk = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
            p0 = p1;
            p1 = pk;
        }
        dp = n * (x * p1 - p0) / (x * x - 1.0);
        const double dx = p1 / dp;
        x -= dx;
        if (std::fabs(dx) < 1e-16 || (stop_at_equal && std::fabs(dx) == 1e-16)) break;
    }
    return {x, 2.0 / ((1.0 - x * x) * dp * dp)};
}

py::Result<std::pair<double, double>> gauss_legendre_panels(const py::Value& f, double a, double b,
                                                            int n) {
    if (!f.is(py::Kind::Function)) return py::fail(py::PyError::type("object is not callable"));
    const std::array<GlNode, 32> nodes = legendre32();
    const double h = (b - a) / n;
    double sum = 0.0, comp = 0.0, abs_sum = 0.0;
    for (int p = 0; p < n; ++p) {
        // Both edges are computed from a, not by repeated addition, so rounding does not build up
        // over the panels. With b < a, h and half are negative and the sum takes the reversed
        // sign.
        const double lo = a + p * h;
        const double hi = a + (p + 1) * h;
        const double mid = (lo + hi) / 2.0;
        const double half = (hi - lo) / 2.0;
        for (const GlNode& node : nodes) {
            const py::Value arg = py::new_float(mid + half * node.x);
            VN_TRY(py::Value fx, py::call(f, py::Args(&arg, 1)));
            VN_TRY(double y, py::to_float(fx));
            const double term = node.w * half * y;
            // Neumaier: keep the low part lost by each addition.
            const double s = sum + term;
            if (std::fabs(sum) >= std::fabs(term)) {
                comp += (sum - s) + term;
            } else {
                comp += (term - s) + sum;
            }
            sum = s;
            abs_sum += std::fabs(term);
        }
    }
    // Once sum is infinite, comp no longer holds a usable correction and adding it could give NaN,
    // so the infinity is returned as it is.
    const double total = std::isfinite(sum) ? sum + comp : sum;
    return std::pair{total, abs_sum};
}

py::Result<double> gauss_legendre_integral(const py::Value& f, double a, double b) {
    double prev = 0.0, prev_abs = 0.0;
    for (int n = 8; n <= 512; n *= 2) {
        VN_TRY(auto cur, gauss_legendre_panels(f, a, b, n));
        const auto [value, abs_sum] = cur;
        // The finest level is returned without a convergence test, so a caller gets no sign that
        // the levels still differed.
        if (n == 512) return value;
        if (n > 8) {
            const double diff = std::fabs(value - prev);
            // The second test serves integrals that cancel: with absolute terms adding to 1000, a
            // change of about 1.8e-12 is accepted even when the value is near 0.
            if (diff <= std::max(std::fabs(value), 1.0) * 1e-15 ||
                diff <= std::max(abs_sum, prev_abs) * 1.7763568394002505e-15) {
                return value;
            }
        }
        prev = value;
        prev_abs = abs_sum;
    }
    return prev;
}

}  // namespace handwritten
