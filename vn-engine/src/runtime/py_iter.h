// Iteration, subscripts, slices, membership, len() and set(), and the
// element-wise conversions that stop at the first failing element.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/py.h"

namespace py {

// The state of one loop: a live list (its length re-read at every step) or an
// owned vector of items.
class ValueIter {
  public:
    static ValueIter live(vn::Rc<py::List> l) {
        ValueIter it;
        it.list_ = std::move(l);
        return it;
    }
    static ValueIter owned(std::vector<Value> v) {
        ValueIter it;
        it.items_ = std::move(v);
        return it;
    }

  private:
    friend std::optional<Value> iter_next(ValueIter& it);
    ValueIter() = default;
    vn::Rc<py::List> list_;     // live form when set
    std::vector<Value> items_;  // owned form otherwise
    std::size_t pos_ = 0;
};

// Copies of the items: a text's characters, a list/tuple/set's elements, a
// dict's keys. Type "object is not iterable" for anything else.
Result<std::vector<Value>> iter_values(const Value& v);
// A loop over the value: live for a List, a snapshot otherwise.
Result<ValueIter> iter(const Value& v);
// The next item, or none at the end. A live loop over a list that is being
// changed by the current operation ends.
std::optional<Value> iter_next(ValueIter& it);

// c[key]: Str, List, Tuple by integer index (Index when out of range), Dict by
// key (Key with the key's repr), Match by group; Type "object is not
// subscriptable" otherwise.
Result<Value> get_item(const Value& c, const Value& key);
// c[key] = v for a List (index) or a Dict (replace or append); Type "object
// does not support item assignment" otherwise.
Result<vn::Unit> set_item(const Value& c, const Value& key, Value v);
// c[start:stop:step] on the items of any iterable; a Str gives a Str, a
// Tuple a Tuple, everything else a List. Value "slice step cannot be zero".
Result<Value> get_slice(const Value& v, std::optional<std::int64_t> start,
                        std::optional<std::int64_t> stop, std::optional<std::int64_t> step);
// x in c: substring for a Str (Type "a str is required" for a non-text x),
// key for a Dict, item equality otherwise.
Result<bool> op_in(const Value& c, const Value& x);
// len(): characters of a Str, elements, pairs; Type "object has no len()".
Result<Value> builtin_len(const Value& v);
// set(iterable): the distinct items in first-occurrence order.
Result<Value> make_set(const Value& v);
// Drops later duplicates (under py::eq) in place.
void dedup_values(std::vector<Value>& v);
// py::to_float of a value taken by move.
Result<double> into_float(Value&& v);

// Element-wise conversion steps: one element converted, or its error.
Result<std::vector<Value>> next_as_list(const Value& v);
Result<double> next_as_float(const Value& v);
Result<std::uint64_t> next_as_count(const Value& v);
// The same over a sequence; the first failing element's error ends it.
Result<std::vector<std::vector<Value>>> values_as_lists(std::span<const Value> xs);
Result<std::vector<double>> values_as_floats(std::span<const Value> xs);
Result<std::vector<std::uint64_t>> values_as_counts(std::span<const Value> xs);

}  // namespace py
