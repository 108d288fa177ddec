// Iteration, subscripts, slices, membership, len() and set(), and the
// element-wise conversion steps.
#include "runtime/py_iter.h"

#include <cmath>

#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_detail.h"
#include "runtime/py_payload.h"
#include "runtime/py_text.h"

namespace py {

namespace {

// Gives the runtime's containers their iteration, indexing, slicing, membership and length, plus
// conversions of elements to lists, floats and counts. Much of it rests on iter_values, which
// copies the elements into a fresh vector: slices, sets, membership outside Str and Dict, and
// iterators over anything but a List start from that copy. Lists, sets and dicts carry a borrow
// state that guards access to their contents, and a refused borrow is normally reported as
// borrow_error. Dict lookup, membership and duplicate removal compare with eq one element at a
// time, so their cost grows with the size.
PyError not_iterable() { return PyError::type("object is not iterable"); }

std::vector<Value> chars_of(std::string_view s) {
    std::vector<Value> out;
    for (std::string_view c : detail::utf8_chars(s)) out.push_back(new_str(c));
    return out;
}

// A possibly negative index into n items; Index when out of range.
Result<std::size_t> normalise_index(const Value& key, std::size_t n) {
    VN_TRY(std::int64_t i, to_i64(key));
    const auto len = static_cast<std::int64_t>(n);
    // Negative indexes count from the end: with 5 items, -1 becomes 4, while -6 becomes -1 and is
    // refused below. Adding a non-negative length to a negative index cannot overflow.
    if (i < 0) i += len;
    if (i < 0 || i >= len) return fail(PyError::index());
    return static_cast<std::size_t>(i);
}

}  // namespace

// Str yields one string per character and Dict yields its keys in entry order. Set shares the List
// payload, hence the common case. The result is a copy, so later changes to the container do not
// alter it.
Result<std::vector<Value>> iter_values(const Value& v) {
    switch (v.kind()) {
    case Kind::Str:
        return chars_of(v.as_str());
    case Kind::List:
    case Kind::Set: {
        py::List& l = v.as_list();
        // Held until the copy has been made, then released on return; callers work on the copy
        // without a borrow.
        ReadBorrow rb(l.borrow);
        if (!rb.ok()) return fail(borrow_error());
        return std::vector<Value>(l.items);
    }
    case Kind::Tuple:
        return std::vector<Value>(v.as_tuple().items);
    case Kind::Dict: {
        py::Dict& d = v.as_dict();
        ReadBorrow rb(d.borrow);
        if (!rb.ok()) return fail(borrow_error());
        std::vector<Value> out;
        out.reserve(d.entries.size());
        for (const DictEntry& e : d.entries) out.push_back(e.key);
        return out;
    }
    case Kind::None:
    VN_CASE_NUMBERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    return fail(not_iterable());
}

Result<ValueIter> iter(const Value& v) {
    // A List is iterated through a reference to the list itself, so the loop sees changes made
    // while it runs; the other kinds are iterated over a snapshot.
    if (v.is(Kind::List)) return ValueIter::live(v.list_ref());
    VN_TRY(std::vector<Value> items, iter_values(v));
    return ValueIter::owned(std::move(items));
}

std::optional<Value> iter_next(ValueIter& it) {
    if (it.list_) {
        py::List& l = *it.list_;
        ReadBorrow rb(l.borrow);
        if (!rb.ok()) return std::nullopt;
        const std::size_t i = it.pos_++;
        // The length is read afresh at each step: items appended during the loop are visited, and
        // a list that has shrunk below the position ends it.
        if (i < l.items.size()) return l.items[i];
        return std::nullopt;
    }
    // The iterator owns these items and hands each out once, so they can be moved rather than
    // copied.
    if (it.pos_ < it.items_.size()) return std::move(it.items_[it.pos_++]);
    return std::nullopt;
}

Result<Value> get_item(const Value& c, const Value& key) {
    switch (c.kind()) {
    case Kind::Str: {
        // Indexes count characters, not bytes, so the text is split first; this costs time in
        // proportion to its length even for index 0.
        std::vector<std::string_view> chars = detail::utf8_chars(c.as_str());
        VN_TRY(std::size_t i, normalise_index(key, chars.size()));
        return new_str(chars[i]);
    }
    case Kind::List: {
        py::List& l = c.as_list();
        ReadBorrow rb(l.borrow);
        if (!rb.ok()) return fail(borrow_error());
        VN_TRY(std::size_t i, normalise_index(key, l.items.size()));
        return l.items[i];
    }
    case Kind::Tuple: {
        const auto& items = c.as_tuple().items;
        VN_TRY(std::size_t i, normalise_index(key, items.size()));
        return items[i];
    }
    case Kind::Dict: {
        py::Dict& d = c.as_dict();
        ReadBorrow rb(d.borrow);
        if (!rb.ok()) return fail(borrow_error());
        // A linear scan in entry order; the first key equal to the wanted one decides.
        for (const DictEntry& e : d.entries) {
            if (eq(e.key, key)) return e.value;
        }
        return fail(PyError::key(repr(key)));
    }
    case Kind::Match:
        // Match subscripts go through an operation looked up in the payload table; when none is
        // set, the type error below is returned.
        if (auto item = payload_ops(Kind::Match).item) return item(c, key);
        break;
    case Kind::None:
    VN_CASE_NUMBERS:
    case Kind::Set:
    case Kind::Function:
    case Kind::Regex:
    VN_CASE_MATH:
        break;
    }
    return fail(PyError::type("object is not subscriptable"));
}

Result<vn::Unit> set_item(const Value& c, const Value& key, Value v) {
    if (c.is(Kind::List)) {
        py::List& l = c.as_list();
        VN_TRY(std::size_t i, normalise_index(key, l.items.size()));
        WriteBorrow wb(l.borrow);
        if (!wb.ok()) return fail(borrow_error());
        // Moves the replaced value into a local, so that it is destroyed only after the slot holds
        // the new one.
        Value old = std::move(l.items[i]);
        l.items[i] = std::move(v);
        return vn::Unit{};
    }
    if (c.is(Kind::Dict)) {
        py::Dict& d = c.as_dict();
        // Keys are compared before the write borrow is taken, so a key that
        // reads this dict (d[d] = ...) compares normally.
        std::size_t found = d.entries.size();
        {
            ReadBorrow rb(d.borrow);
            if (!rb.ok()) return fail(borrow_error());
            for (std::size_t i = 0; i < d.entries.size(); ++i) {
                if (eq(d.entries[i].key, key)) {
                    found = i;
                    break;
                }
            }
        }
        WriteBorrow wb(d.borrow);
        if (!wb.ok()) return fail(borrow_error());
        // Overwriting leaves the stored key and its position alone, whereas a new key goes to the
        // end; entries therefore stay in the order of first insertion.
        if (found < d.entries.size()) {
            Value old = std::move(d.entries[found].value);
            d.entries[found].value = std::move(v);
        } else {
            d.entries.push_back(DictEntry{key, std::move(v)});
        }
        return vn::Unit{};
    }
    return fail(PyError::type("object does not support item assignment"));
}

Result<Value> get_slice(const Value& v, std::optional<std::int64_t> start,
                        std::optional<std::int64_t> stop, std::optional<std::int64_t> step) {
    // Works on a private copy, which is why the selected elements can be moved out below. An
    // object that cannot be iterated is reported before a zero step.
    VN_TRY(std::vector<Value> items, iter_values(v));
    const auto n = static_cast<std::int64_t>(items.size());
    if (step && *step == 0) return fail(PyError::value("slice step cannot be zero"));
    const std::int64_t s = step.value_or(1);
    // Only shifts negative positions: with n = 5, -2 becomes 3 and -9 becomes -4, which the clamps
    // below then bring into range.
    auto adjust = [n](std::int64_t x) { return x < 0 ? x + n : x; };
    std::vector<Value> taken;
    if (s > 0) {
        // Both bounds are held to 0..n. For n = 5 and [1:4:2], b = 1 and e = 4: positions 1 and 3
        // are taken, then the remaining distance 1 is within the step and the loop ends.
        std::int64_t b = start ? std::clamp(adjust(*start), std::int64_t{0}, n) : 0;
        std::int64_t e = stop ? std::clamp(adjust(*stop), std::int64_t{0}, n) : n;
        // Positions advance by s while below stop; the distance test keeps
        // a huge step from overflowing.
        for (std::int64_t i = b; i < e;) {
            taken.push_back(std::move(items[static_cast<std::size_t>(i)]));
            if (e - i <= s) break;
            i += s;
        }
    } else {
        // Going backwards, bounds are held to -1..n-1, where -1 stands for just before the first
        // item, so that position 0 can still be taken. For n = 5 and step -2 without bounds, i
        // runs 4, 2, 0 towards e = -1.
        auto clamp_neg = [n](std::int64_t x) { return x < 0 ? -1 : (x > n - 1 ? n - 1 : x); };
        std::int64_t b = start ? clamp_neg(adjust(*start)) : n - 1;
        std::int64_t e = stop ? clamp_neg(adjust(*stop)) : -1;
        // Negating the smallest int64 directly would overflow. Adding 1 first gives -(2^63 - 1),
        // whose negation fits, and the final 1 is added in unsigned arithmetic to reach 2^63.
        const std::uint64_t mag = static_cast<std::uint64_t>(-(s + 1)) + 1;  // |s| without overflow
        for (std::int64_t i = b; i > e;) {
            taken.push_back(std::move(items[static_cast<std::size_t>(i)]));
            if (static_cast<std::uint64_t>(i - e) <= mag) break;
            i += s;
        }
    }
    // Str and Tuple keep their kind; a slice of any other iterable value comes back as a List.
    if (v.is(Kind::Str)) {
        std::string out;
        for (const Value& c : taken) out += c.as_str();
        return new_str(std::move(out));
    }
    if (v.is(Kind::Tuple)) return new_tuple(std::move(taken));
    return new_list(std::move(taken));
}

Result<bool> op_in(const Value& c, const Value& x) {
    if (c.is(Kind::Str)) {
        if (!x.is(Kind::Str)) return fail(PyError::type("a str is required"));
        // A substring test on the bytes, which for valid UTF-8 can match only at character
        // boundaries. An empty x is found in any text.
        return c.as_str().find(x.as_str()) != std::string_view::npos;
    }
    if (c.is(Kind::Dict)) {
        py::Dict& d = c.as_dict();
        ReadBorrow rb(d.borrow);
        if (!rb.ok()) return fail(borrow_error());
        // Compares the keys in place under the read borrow, sparing the copy that iter_values
        // would make.
        for (const DictEntry& e : d.entries) {
            if (eq(e.key, x)) return true;
        }
        return false;
    }
    VN_TRY(std::vector<Value> items, iter_values(c));
    for (const Value& it : items) {
        if (eq(it, x)) return true;
    }
    return false;
}

Result<Value> builtin_len(const Value& v) {
    switch (v.kind()) {
    case Kind::Str:
        // Counts code points, in line with indexing by character, rather than bytes.
        return Value::from_int(static_cast<std::int64_t>(detail::utf8_length(v.as_str())));
    case Kind::List:
    case Kind::Set:
        return Value::from_int(static_cast<std::int64_t>(v.as_list().items.size()));
    case Kind::Tuple:
        return Value::from_int(static_cast<std::int64_t>(v.as_tuple().items.size()));
    case Kind::Dict:
        return Value::from_int(static_cast<std::int64_t>(v.as_dict().entries.size()));
    case Kind::None:
    VN_CASE_NUMBERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    return fail(PyError::type("object has no len()"));
}

// Compacts in place, keeping the first of equal values and the original order. The first kept
// slots hold the distinct values so far: for 3, 1, 3, 2 the second 3 is skipped, 2 moves into slot
// 2 and the size becomes 3. Each value is compared with those kept, so the work is quadratic when
// few repeat.
void dedup_values(std::vector<Value>& v) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        bool dup = false;
        for (std::size_t j = 0; j < kept; ++j) {
            if (eq(v[j], v[i])) {
                dup = true;
                break;
            }
        }
        if (!dup) {
            // Skips the move while nothing has been dropped, since the value would be moved onto
            // itself.
            if (kept != i) v[kept] = std::move(v[i]);
            ++kept;
        }
    }
    v.resize(kept);
}

Result<Value> make_set(const Value& v) {
    VN_TRY(std::vector<Value> items, iter_values(v));
    dedup_values(items);
    return new_set(std::move(items));
}

Result<double> into_float(Value&& v) {
    // Takes the value over, so the caller's is consumed and released on return even if the
    // conversion fails.
    Value owned(std::move(v));
    return to_float(owned);
}

Result<std::vector<Value>> next_as_list(const Value& v) { return iter_values(v); }
Result<double> next_as_float(const Value& v) { return to_float(v); }
Result<std::uint64_t> next_as_count(const Value& v) {
    VN_TRY(double d, to_float(v));
    // NaN, zero and negatives count as 0. They are settled before the cast, because converting NaN
    // or an out-of-range double to an unsigned integer is undefined.
    if (std::isnan(d) || d <= 0) return std::uint64_t{0};
    // The bound is 2^64, the first double too large for the result; from there on the count
    // saturates. Below it the cast drops the fraction, so 3.9 gives 3.
    if (d >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(d);
}

namespace {
// Applies f in order and stops at the first failure, returning that error and discarding the
// elements already converted. On success the result has one entry per input, and an empty input
// gives an empty vector.
template <class T, class F>
Result<std::vector<T>> convert_each(std::span<const Value> xs, F f) {
    std::vector<T> out;
    out.reserve(xs.size());
    for (const Value& x : xs) {
        VN_TRY(T t, f(x));
        out.push_back(std::move(t));
    }
    return out;
}
}  // namespace

Result<std::vector<std::vector<Value>>> values_as_lists(std::span<const Value> xs) {
    return convert_each<std::vector<Value>>(xs, next_as_list);
}
Result<std::vector<double>> values_as_floats(std::span<const Value> xs) {
    return convert_each<double>(xs, next_as_float);
}
// Floats of -2, 2.7 and 1e30 give the counts 0, 2 and UINT64_MAX; only an element that to_float
// refuses makes the call fail.
Result<std::vector<std::uint64_t>> values_as_counts(std::span<const Value> xs) {
    return convert_each<std::uint64_t>(xs, next_as_count);
}

}  // namespace py
