// Helper module brondel: Debye heat capacity.
#include "handwritten/brondel.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "handwritten/differential_equations.h"
#include "handwritten/orvane.h"
#include "runtime/py_convert.h"

namespace handwritten::brondel {

namespace {

// Computes the Debye molar heat capacity from two loosely typed temperatures. Both arguments are
// first turned into positive finite doubles, theta before T, and their ratio x = theta/T then
// picks the route: an error above 300, a series below kSmallRatio, a panelled quadrature in
// between. The quadrature uses a node table that is built once, on the first call that needs it.
// Both numeric routes end in the same rounding and dictionary step.
constexpr double kNineR = 74.83016356337916;
constexpr double kThreeR = 24.94338785445972;
// Below this theta_D/T the quadrature is replaced by the high-temperature
// expansion Cv = 3R (1 - x^2/20), exact to double precision there.
constexpr double kSmallRatio = 3.371339845587423e-05;

// A temperature argument: numbers as floats, a bool as 0 or 1, anything else NaN.
py::Result<double> read_temperature(const py::Value& v) {
    if (v.is(py::Kind::Int) || v.is(py::Kind::BigInt) || v.is(py::Kind::Float)) {
        return py::to_float(v);
    }
    if (v.is(py::Kind::Bool)) return v.as_bool() ? 1.0 : 0.0;
    return std::nan("");
}

// Turns the NaN from read_temperature into an error, along with zero, negatives and infinities. A
// false bool fails here as 0, while true passes as 1.
py::Result<double> checked(double x) {
    if (!std::isfinite(x) || !(x > 0.0)) {
        return py::fail(py::PyError::value(
            "the Debye temperature and the temperature must be a positive number"));
    }
    return x;
}

// The 20-point Gauss-Legendre rule on [-1, 1]: t_0..t_9 positive, then their
// negatives in reverse order at positions 10..19.
std::array<GlNode, 20> legendre20() {
    std::array<GlNode, 20> nodes{};
    for (int i = 0; i < 10; ++i) {
        const GlNode node = legendre_node(20, i, true);
        nodes[static_cast<std::size_t>(i)] = node;
        nodes[static_cast<std::size_t>(19 - i)] = {-node.x, node.w};
    }
    return nodes;
}

// Equals u^4 e^u / (e^u - 1)^2, written with e^-u so that a large u cannot overflow; expm1 keeps
// the digits of the difference at small u. At u = 0 it would be 0/0, which the quadrature avoids
// because Gauss nodes lie strictly inside a panel.
double integrand(double u) {
    const double d = std::expm1(-u);
    return std::pow(u, 4) * std::exp(-u) / (d * d);
}

py::Value result(double cv, double ratio) {
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str("Cv"), py::new_float(round12(cv))});
    e.push_back({py::new_str("Cv_over_3R"), py::new_float(round12(ratio))});
    return py::new_dict(std::move(e));
}

}  // namespace

py::Result<py::Value> debye_heat_capacity(const py::Value& theta_v, const py::Value& t_v) {
    VN_TRY(double theta0, read_temperature(theta_v));
    VN_TRY(double theta, checked(theta0));
    VN_TRY(double t0, read_temperature(t_v));
    VN_TRY(double t, checked(t0));
    const double x = theta / t;
    if (x > 300.0) {
        return py::fail(
            py::PyError::value("T is below theta_D/300: use the low-temperature T^3 law"));
    }
    if (x < kSmallRatio) {
        const double cv = kThreeR * (1.0 - x * x / 20.0);
        return result(cv, cv / kThreeR);
    }
    static const std::array<GlNode, 20> nodes = legendre20();
    const double panels = std::max(std::ceil(x), 1.0);
    // Panels are at most 1 wide: x = 2.5 gives m = 3 and h = 0.8333. The limit of 300 above also
    // bounds m.
    const auto m = static_cast<int>(panels);
    const double h = x / m;
    double integral = 0.0;
    for (int k = m; k >= 1; --k) {
        const double lower = (k - 1) * h;
        // The top panel ends at x itself, since m * h may miss it by rounding.
        const double upper = k == m ? x : k * h;
        const double mid = (lower + upper) / 2.0;
        const double half = (upper - lower) / 2.0;
        double s = 0.0;
        for (const GlNode& n : nodes) s += n.w * integrand(mid + half * n.x);
        integral += half * s;
    }
    const double cv = std::pow(t / theta, 3) * kNineR * integral;
    return result(cv, cv / kThreeR);
}

}  // namespace handwritten::brondel
