// The one sort scheme of the engine's short sorts and the comparison keys they
// use. Every sort is stable and ascending under its comparison: lists of 0 or
// 1 elements are left alone, 2 to 20 elements go through a plain insertion
// sort, longer lists through std::stable_sort; both paths give the same order.
//
// Callers in other modules name their sorts after their element types and call
// engine_sort / engine_sort_by_key with the comparisons below.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exact/sym.h"

namespace sym {

// Longest list sorted by insertion.
inline constexpr std::size_t kInsertionSortMax = 20;

// Sorts [first, last) stably by less (a strict "a before b"). A comparison
// that is not a strict weak order (NaN keys) still ends and keeps every
// element.
template <class It, class Less>
void engine_sort(It first, It last, Less less) {
    std::size_t n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    if (n > kInsertionSortMax) {
        std::stable_sort(first, last, less);
        return;
    }
    // Each element moves left past every element that is greater.
    for (It i = first + 1; i != last; ++i) {
        auto v = std::move(*i);
        It j = i;
        while (j != first && less(v, *(j - 1))) {
            *j = std::move(*(j - 1));
            --j;
        }
        *j = std::move(v);
    }
}

template <class T, class Less>
void engine_sort(std::vector<T>& v, Less less) {
    engine_sort(v.begin(), v.end(), less);
}

// Sorts v by a key computed once per element (key(x) may be costly), keys
// compared with key_less; stable like engine_sort.
template <class T, class KeyFn, class KeyLess>
void engine_sort_by_key(std::vector<T>& v, KeyFn key, KeyLess key_less) {
    if (v.size() < 2) return;
    using K = decltype(key(v[0]));
    std::vector<std::pair<K, std::size_t>> keyed;
    keyed.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) keyed.emplace_back(key(v[i]), i);
    engine_sort(keyed, [&](const std::pair<K, std::size_t>& a, const std::pair<K, std::size_t>& b) {
        return key_less(a.first, b.first);
    });
    std::vector<T> sorted;
    sorted.reserve(v.size());
    for (auto& [k, i] : keyed) sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
}

// ---- Doubles -------------------------------------------------------------------

// The IEEE total-order key of d: negative NaNs < -inf < negatives < -0.0 <
// +0.0 < positives < +inf < positive NaNs, compared as signed integers.
std::int64_t total_order_key(double d);
// a before b in the IEEE total order.
bool total_order_less(double a, double b);
// Sorts doubles in the IEEE total order (the real poles).
void sort_doubles_total(std::vector<double>& v);
// Sorts items by a double key computed once per item, keys in the IEEE total
// order (real roots keyed by their root value, float-keyed values).
template <class T, class KeyFn>
void sort_by_total_order_key(std::vector<T>& v, KeyFn key) {
    engine_sort_by_key(v, key, [](double a, double b) { return total_order_less(a, b); });
}

// ---- Real roots ---------------------------------------------------------------

// The sort key of an exact real root: its nearest double, or the positive NaN
// (bits 0x7FF8000000000000) when it has none.
double exact_root_to_f64(const Rational& root);
// The sort key of a root isolated in (low, high) of the polynomial p
// (coefficients lowest degree first): at most 200 exact bisection steps while
// the interval still splits in doubles, then the double of the midpoint (the
// positive NaN when it has none).
double isolated_root_to_f64(Rational low, Rational high, const std::vector<Rational>& p);

// ---- Series terms, texts, names ------------------------------------------------

// Exact order of two exponents (series terms sort by exponent alone).
inline bool rational_less(const Rational& a, const Rational& b) { return a < b; }
// Byte order of two texts (unsigned bytes; a proper prefix first).
bool byte_less(std::string_view a, std::string_view b);
// (a1, a2) before (b1, b2): first texts by bytes, then second texts.
bool text_pair_less(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b);
void sort_text_pairs(std::vector<std::pair<std::string, std::string>>& v);

// ---- Pairs of values by magnitude ------------------------------------------------

// The key (abs(float(b)), float(a)) of a pair (a, b); compared with plain IEEE
// comparisons (a NaN component is neither less nor greater).
struct MagnitudeKey {
    double k0;
    double k1;
};
bool magnitude_key_less(const MagnitudeKey& a, const MagnitudeKey& b);

// ---- Polynomial roots --------------------------------------------------------------

// Result of a comparison that may be unordered (a NaN operand).
enum class PartialOrdering : std::int8_t { Less, Equal, Greater, Unordered };

// Multiprecision roots (re, im): by abs(im), then re, given the comparison of
// abs(a.im) with abs(b.im) and a callable giving that of a.re with b.re (called
// only on a tie or an unordered result).
template <class ReCmp>
bool polyroot_mp_less(PartialOrdering abs_im, ReCmp re_cmp) {
    if (abs_im == PartialOrdering::Less) return true;
    if (abs_im == PartialOrdering::Greater) return false;
    return re_cmp() == PartialOrdering::Less;
}

// Double roots (re, im): abs(im) in total order (-0.0 equals +0.0), then re
// in total order.
bool polyroot_f64_less(std::pair<double, double> a, std::pair<double, double> b);
void sort_polyroots_f64(std::vector<std::pair<double, double>>& v);

// ---- Complex poles ---------------------------------------------------------------

// d written with 9 decimals (correctly rounded) and read back; d itself when
// the text does not read back.
double round_to_9_decimals(double d);
// The complex-pole order of (re, im) pairs: re rounded to 9 decimals
// ascending, then im descending (of a conjugate pair, +w before -w). Takes
// the rounded real parts.
bool complex_pole_less(double rounded_re_a, double im_a, double rounded_re_b, double im_b);
// Sorts (re, im) poles by the complex-pole order, rounding each real part once.
void sort_complex_poles(std::vector<std::pair<double, double>>& v);

}  // namespace sym
