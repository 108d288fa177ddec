// Comparison keys of the engine's sorts.
#include "exact/sym_order.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "exact/pysym_poly.h"

namespace sym {

std::int64_t total_order_key(double d) {
    auto x = std::bit_cast<std::int64_t>(d);
    // Negative values: flip every bit but the sign, so larger magnitudes sort
    // lower.
    return x ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(x >> 63) >> 1);
}

bool total_order_less(double a, double b) { return total_order_key(a) < total_order_key(b); }

void sort_doubles_total(std::vector<double>& v) { engine_sort(v, total_order_less); }

namespace {

const double kPositiveNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

// The double of r, or nothing when r is beyond the double range.
std::optional<double> finite_double(const Rational& r) {
    double d = rational_to_f64(r);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace

double exact_root_to_f64(const Rational& root) {
    return finite_double(root).value_or(kPositiveNaN);
}

double isolated_root_to_f64(Rational low, Rational high, const std::vector<Rational>& p) {
    // The signs come from the integer multiple of p (the same signs, no
    // fractions to reduce), and the double of each midpoint is kept for the
    // end it replaces.
    const pysym::IntCoeffs ints = pysym::integer_multiple(p);
    int s_low = pysym::sign_at(ints, low);
    double flo = finite_double(low).value_or(0.0);
    double fhi = finite_double(high).value_or(0.0);
    for (int step = 0; step < 200; ++step) {
        double x = (flo + fhi) * 0.5;
        if (flo >= x || x >= fhi) break;
        Rational mid = (low + high) / 2;
        int s = pysym::sign_at(ints, mid);
        if (s == 0) return exact_root_to_f64(mid);
        const double fmid = finite_double(mid).value_or(0.0);
        if (s == s_low) {
            low = std::move(mid);
            flo = fmid;
        } else {
            high = std::move(mid);
            fhi = fmid;
        }
    }
    return exact_root_to_f64((low + high) / 2);
}

bool byte_less(std::string_view a, std::string_view b) {
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c < 0;
    return a.size() < b.size();
}

bool text_pair_less(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b) {
    if (a.first != b.first) return byte_less(a.first, b.first);
    return byte_less(a.second, b.second);
}

void sort_text_pairs(std::vector<std::pair<std::string, std::string>>& v) {
    engine_sort(v, text_pair_less);
}

bool magnitude_key_less(const MagnitudeKey& a, const MagnitudeKey& b) {
    if (a.k0 < b.k0) return true;
    return a.k0 == b.k0 && a.k1 < b.k1;
}

bool polyroot_f64_less(std::pair<double, double> a, std::pair<double, double> b) {
    auto ka =
        static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(a.second) & 0x7FFFFFFFFFFFFFFFULL);
    auto kb =
        static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(b.second) & 0x7FFFFFFFFFFFFFFFULL);
    if (ka != kb) return ka < kb;
    return total_order_less(a.first, b.first);
}

void sort_polyroots_f64(std::vector<std::pair<double, double>>& v) {
    engine_sort(v, polyroot_f64_less);
}

double round_to_9_decimals(double d) {
    // The largest double has 309 integer digits; 9 decimals, sign and point
    // fit well within this buffer.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 9);
    if (ec != std::errc()) return d;
    double r = 0.0;
    auto [p, ec2] = std::from_chars(buf, end, r);
    if (ec2 != std::errc() || p != end) return d;
    return r;
}

bool complex_pole_less(double rounded_re_a, double im_a, double rounded_re_b, double im_b) {
    if (rounded_re_a != rounded_re_b || std::isnan(rounded_re_a) || std::isnan(rounded_re_b)) {
        return rounded_re_a < rounded_re_b;
    }
    return im_a > im_b;
}

void sort_complex_poles(std::vector<std::pair<double, double>>& v) {
    engine_sort_by_key(
        v,
        [](const std::pair<double, double>& z) {
            return std::pair<double, double>(round_to_9_decimals(z.first), z.second);
        },
        [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
            return complex_pole_less(a.first, a.second, b.first, b.second);
        });
}

}  // namespace sym
