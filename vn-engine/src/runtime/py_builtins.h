// Sorting and the aggregate builtins: sorted, natural order, min/max, sum,
// fsum, map, zip, reversed, enumerate and products of integer ranges.
#pragma once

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
