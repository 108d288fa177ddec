// Sorting and the aggregate builtins: sorted, natural order, min/max, sum,
// fsum, map, zip, reversed, enumerate and products of integer ranges.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/py.h"

namespace py {

// The slot a sort keeps its last comparison error in.
using KeptError = std::optional<PyError>;
struct KeyedItem {
    Value key;
    Value item;
};

// sorted(iterable[, reverse]): stable; the last failing comparison's error.
Result<Value> builtin_sorted(const Value& iterable, bool reverse);
// sorted(iterable, key=f[, reverse]): keys computed once, before sorting;
// Type "object is not callable" when key is not a Function (and there are items).
Result<Value> builtin_sorted_key(const Value& iterable, const Value& key, bool reverse);
// Stable sort of (key, item) pairs; comparison failures go to `kept`.
void sort_keyed_items(std::vector<KeyedItem>& items, bool reverse, KeptError& kept);
// The insertion step: moves items[i] left past the items greater than it.
void insert_keyed_item(std::vector<KeyedItem>& items, std::size_t i, bool reverse, KeptError& kept);
// Stable sort in natural order (integer texts by value, before other texts).
void sort_natural(std::vector<Value>& items, KeptError& kept);
bool natural_less(KeptError& kept, const Value& a, const Value& b);
// The integer key of a text: (negative, digits without leading zeros), none
// for a non-integer text; Unsupported "_nkey: non-ASCII digits".
struct NaturalKey {
    bool negative = false;
    std::string digits;
};
Result<std::optional<NaturalKey>> natural_key(std::string_view text);

// min(...) / max(...): one argument is iterated; Value "min() arg is an
// empty sequence" without items (also for max).
Result<Value> builtin_min_max(Args args, bool is_max);
// sum(iterable[, start]): exact over integers, compensated over floats.
Result<Value> builtin_sum(const Value& iterable, const Value* start = nullptr);
// math.fsum: the correctly rounded float sum.
Result<Value> fsum(const Value& iterable);
// The state of math.fsum over doubles added one at a time: Shewchuk's
// non-overlapping partials in caller storage (room for one partial per item;
// the storage may be the items' own array, read front to back), and the IEEE
// sum of the infinities and NaNs, which are kept apart.
struct FsumPartials {
    double* partials;
    std::size_t count = 0;
    double special = 0.0;
    bool has_special = false;
};
// Adds x; false on an intermediate overflow (the Overflow of fsum). Inline:
// the compiled expressions add the terms of every sum this way.
inline bool fsum_add(FsumPartials& s, double x) {
    if (!std::isfinite(x)) {
        s.special += x;
        s.has_special = true;
        return true;
    }
    std::size_t i = 0;
    for (std::size_t j = 0; j < s.count; ++j) {
        const double y = s.partials[j];
        double big = x, small = y;
        if (std::fabs(x) < std::fabs(y)) std::swap(big, small);
        const double hi = big + small;
        const double lo = small - (hi - big);
        if (lo != 0.0) s.partials[i++] = lo;
        x = hi;
    }
    if (!std::isfinite(x)) return false;
    s.partials[i] = x;
    s.count = i + 1;
    return true;
}

// The correctly rounded sum of what was added (the special sum when an
// infinity or NaN was added).
inline double fsum_result(const FsumPartials& s) {
    if (s.has_special) return s.special;
    if (s.count == 0) return 0.0;
    const double* partials = s.partials;
    std::size_t n = s.count;
    double hi = partials[--n];
    double lo = 0.0;
    while (n > 0) {
        const double y = partials[--n];
        const double old = hi;
        hi = old + y;
        lo = y - (hi - old);
        if (lo != 0.0) break;
    }
    if (n > 0 && ((lo < 0 && partials[n - 1] < 0) || (lo > 0 && partials[n - 1] > 0))) {
        const double y = lo * 2.0;
        const double x = hi + y;
        if (y == x - hi) hi = x;
    }
    return hi;
}

// map(f, iterable) as a list; Type "object is not callable".
Result<Value> builtin_map(const Value& f, const Value& iterable);
// zip(a, b) as a list of pairs, as long as the shorter.
Result<Value> builtin_zip(const Value& a, const Value& b);
// reversed(x) and enumerate(x) as lists.
Result<Value> builtin_reversed(const Value& x);
Result<Value> builtin_enumerate(const Value& x);
// lo * (lo+1) * ... * hi; 1 when hi < lo.
sym::BigInt product_range(std::int64_t lo, std::int64_t hi);

}  // namespace py
