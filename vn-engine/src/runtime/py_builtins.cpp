// Sorting (sorted, keyed, natural order) and the aggregate builtins.
//
// The sorts run our own stable sort, driven only by a less-than test: an
// inconsistent test (a failing comparison answers "not less") can disorder
// the result but never reads outside the items.
#include "runtime/py_builtins.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cmath>

#include "runtime/py_arith.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace py {

namespace {

// Sorting and the aggregate builtins share one pattern: the iterable is first read into a vector
// of its own, the work runs on that vector, and the answer is a new list or a single value. The
// sorts go through a stable merge sort that falls back to insertion on short runs. Its less-than
// test can only answer true or false, so a failing comparison is put in a KeptError slot, the sort
// runs to its end, and the caller must look at the slot before using the result. The other
// builtins stop at the first error instead. Natural order ranks integer texts by digit strings, so
// their length has no limit.
constexpr std::size_t kInsertionMax = 20;

// Straight insertion: each item moves left past the items greater than it.
template <class T, class Less>
void insertion_sort(std::vector<T>& v, std::size_t lo, std::size_t hi, Less& less) {
    // Items in [lo, i) are already in order. Only strictly greater items are passed, so equal
    // items keep their input order. An empty or one-item range does nothing.
    for (std::size_t i = lo + 1; i < hi; ++i) {
        std::size_t j = i;
        while (j > lo && less(v[i], v[j - 1])) --j;
        // The position is found first and the block is then shifted by one rotate, so no item is
        // in a moved-from state while the less-than test runs.
        if (j != i)
            std::rotate(v.begin() + static_cast<std::ptrdiff_t>(j),
                        v.begin() + static_cast<std::ptrdiff_t>(i),
                        v.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

// Stable merge sort on [lo, hi) with a scratch buffer.
template <class T, class Less>
void merge_sort(std::vector<T>& v, std::size_t lo, std::size_t hi, std::vector<T>& buf,
                Less& less) {
    if (hi - lo <= kInsertionMax) {
        insertion_sort(v, lo, hi, less);
        return;
    }
    // Both halves are finished before the buffer is filled, so one buffer can serve every level of
    // the recursion.
    const std::size_t mid = lo + (hi - lo) / 2;
    merge_sort(v, lo, mid, buf, less);
    merge_sort(v, mid, hi, buf, less);
    buf.clear();
    // Only the left half is moved out. The write position k then stays behind j as long as left
    // items remain, so no unread right item is overwritten. Right items left over at the end are
    // already in place.
    for (std::size_t i = lo; i < mid; ++i) buf.push_back(std::move(v[i]));
    std::size_t i = 0, j = mid, k = lo;
    const std::size_t nl = buf.size();
    while (i < nl && j < hi) {
        // Take from the right only when it is strictly less: keeps stability.
        if (less(v[j], buf[i])) {
            v[k++] = std::move(v[j++]);
        } else {
            v[k++] = std::move(buf[i++]);
        }
    }
    while (i < nl) v[k++] = std::move(buf[i++]);
}

template <class T, class Less>
void stable_sort_by(std::vector<T>& v, Less less) {
    // Up to 20 items are sorted in place without allocating the buffer.
    if (v.size() <= kInsertionMax) {
        insertion_sort(v, 0, v.size(), less);
        return;
    }
    std::vector<T> buf;
    // The largest left half is the one at the top level, half the size rounded down, so the buffer
    // never grows during the merges.
    buf.reserve(v.size() / 2 + 1);
    merge_sort(v, 0, v.size(), buf, less);
}

// A later error replaces an earlier one, so the slot ends up with the last failure.
void keep(KeptError& kept, PyError e) { kept = std::move(e); }

// Reversing flips the order of the two keys rather than the finished list. Equal keys still answer
// "not less", so ties keep their input order in a reversed sort too. The items themselves are
// never compared.
bool keyed_less(const KeyedItem& a, const KeyedItem& b, bool reverse, KeptError& kept) {
    auto o = compare(a.key, b.key);
    if (!o.ok()) {
        keep(kept, std::move(o).error());
        return false;
    }
    Ordering r = o.value();
    if (reverse) r = static_cast<Ordering>(-static_cast<int>(r));
    return r == Ordering::Less;
}

}  // namespace

Result<Value> builtin_sorted(const Value& iterable, bool reverse) {
    VN_TRY(std::vector<Value> items, iter_values(iterable));
    KeptError kept;
    auto less = [&kept](const Value& a, const Value& b) {
        auto o = compare(a, b);
        if (!o.ok()) {
            keep(kept, std::move(o).error());
            return false;
        }
        return o.value() == Ordering::Less;
    };
    stable_sort_by(items, less);
    // The order of the items means nothing once a comparison has failed, so the error is returned
    // before they are used.
    if (kept) return fail(std::move(*kept));
    if (reverse) std::reverse(items.begin(), items.end());
    return new_list(std::move(items));
}

// Expects items[0, i) to be in order already and leaves items[0, i] in order. Keys 1, 3, 5, 2 with
// i = 3 pass over 5 and 3 and become 1, 2, 3, 5. Like the full sort, it records a failed
// comparison and goes on.
void insert_keyed_item(std::vector<KeyedItem>& items, std::size_t i, bool reverse,
                       KeptError& kept) {
    std::size_t j = i;
    while (j > 0 && keyed_less(items[i], items[j - 1], reverse, kept)) --j;
    if (j != i) {
        std::rotate(items.begin() + static_cast<std::ptrdiff_t>(j),
                    items.begin() + static_cast<std::ptrdiff_t>(i),
                    items.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
}

void sort_keyed_items(std::vector<KeyedItem>& items, bool reverse, KeptError& kept) {
    stable_sort_by(items, [&](const KeyedItem& a, const KeyedItem& b) {
        return keyed_less(a, b, reverse, kept);
    });
}

Result<Value> builtin_sorted_key(const Value& iterable, const Value& key, bool reverse) {
    VN_TRY(std::vector<Value> items, iter_values(iterable));
    std::vector<KeyedItem> pairs;
    pairs.reserve(items.size());
    for (Value& item : items) {
        // The test sits inside the loop, so an empty iterable gives an empty list whatever the key
        // is.
        if (!key.is(Kind::Function)) return fail(PyError::type("object is not callable"));
        VN_TRY(Value k, call(key, Args(&item, 1)));
        // The item is moved only after the key call, which reads it through a pointer.
        pairs.push_back(KeyedItem{std::move(k), std::move(item)});
    }
    KeptError kept;
    sort_keyed_items(pairs, reverse, kept);
    if (kept) return fail(std::move(*kept));
    std::vector<Value> out;
    out.reserve(pairs.size());
    for (KeyedItem& p : pairs) out.push_back(std::move(p.item));
    return new_list(std::move(out));
}

Result<std::optional<NaturalKey>> natural_key(std::string_view text) {
    // An empty text and a lone minus sign have no digits, so they count as ordinary texts.
    if (text.empty() || text == "-") return std::optional<NaturalKey>();
    NaturalKey k;
    std::string_view body = text;
    if (body[0] == '-') {
        k.negative = true;
        body.remove_prefix(1);
    }
    bool all_digits = true;
    for (char c : body) {
        if (c < '0' || c > '9') {
            all_digits = false;
            break;
        }
    }
    if (all_digits) {
        // Dropping leading zeros makes equal numbers have equal digit strings: "007" gives "7". A
        // text of zeros gives an empty string, and its sign is cleared so that "-0" and "0" have
        // the same key.
        std::size_t nz = body.find_first_not_of('0');
        k.digits = nz == std::string_view::npos ? std::string() : std::string(body.substr(nz));
        if (k.digits.empty()) k.negative = false;
        return std::optional<NaturalKey>(std::move(k));
    }
    // The text is not an integer. It is still scanned to its end, because a number character
    // outside ASCII is refused rather than sorted as plain text. Ill-formed UTF-8 gives a negative
    // c and is passed over.
    const auto* p = reinterpret_cast<const std::uint8_t*>(body.data());
    const auto n = static_cast<std::int32_t>(body.size());
    std::int32_t i = 0;
    while (i < n) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c >= 0x80) {
            const auto t = u_charType(c);
            if (t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER) {
                return fail(PyError::unsupported("_nkey: non-ASCII digits"));
            }
        }
    }
    return std::optional<NaturalKey>();
}

namespace {
// Without leading zeros the longer digit string is the larger number, and strings of equal length
// order as text: "9" comes before "10", and "10" before "12".
bool magnitude_less(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}
}  // namespace

// Integer texts come before all others, and two other texts are ordered by bytes. The keys are
// worked out anew at each comparison, and a failure is kept and answered with "not less".
bool natural_less(KeptError& kept, const Value& a, const Value& b) {
    const std::string ta = to_str(a), tb = to_str(b);
    auto ka = natural_key(ta);
    if (!ka.ok()) {
        keep(kept, std::move(ka).error());
        return false;
    }
    auto kb = natural_key(tb);
    if (!kb.ok()) {
        keep(kept, std::move(kb).error());
        return false;
    }
    const auto& x = ka.value();
    const auto& y = kb.value();
    if (x && y) {
        if (x->negative != y->negative) return x->negative;
        // For two negative numbers the larger magnitude is the smaller value, so the operands are
        // swapped: -10 is less than -9 because "9" is less than "10".
        if (x->negative) return magnitude_less(y->digits, x->digits);
        return magnitude_less(x->digits, y->digits);
    }
    if (x) return true;
    if (y) return false;
    return ta < tb;
}

void sort_natural(std::vector<Value>& items, KeptError& kept) {
    stable_sort_by(items,
                   [&kept](const Value& a, const Value& b) { return natural_less(kept, a, b); });
}

Result<Value> builtin_min_max(Args args, bool is_max) {
    std::vector<Value> items;
    if (args.size() == 1) {
        VN_TRY(std::vector<Value> v, iter_values(args[0]));
        items = std::move(v);
    } else {
        items.assign(args.begin(), args.end());
    }
    if (items.empty()) return fail(PyError::value("min() arg is an empty sequence"));
    std::size_t best = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        // The test is strict, so the first of several equal items wins. For max the operands
        // change places, and the best so far must be less than the new item.
        VN_TRY(bool better, is_max ? op_lt(items[best], items[i]) : op_lt(items[i], items[best]));
        if (better) best = i;
    }
    return std::move(items[best]);
}

Result<Value> builtin_sum(const Value& iterable, const Value* start) {
    Value acc = start ? *start : Value::from_int(0);
    VN_TRY(std::vector<Value> items, iter_values(iterable));
    std::size_t i = 0;
    // Unlike the start value, which must be an Int or BigInt to enter the integer phase, an item
    // may also be a Bool.
    auto is_exact_int = [](const Value& v) { return v.is_small_int() || v.is(Kind::BigInt); };
    // Integer phase: exact, growing into big integers.
    while (i < items.size() && (acc.is(Kind::Int) || acc.is(Kind::BigInt)) &&
           is_exact_int(items[i])) {
        VN_TRY(Value r, op_add(acc, items[i]));
        acc = std::move(r);
        ++i;
    }
    if (i == items.size()) return acc;
    auto is_real = [&](const Value& v) {
        return is_exact_int(v) || v.is(Kind::Float) || v.is(Kind::Mpf);
    };
    bool all_real = is_real(acc);
    // The whole rest is checked before the float phase begins. One item of another kind, such as a
    // Fraction, sends all remaining items through op_add one by one.
    for (std::size_t j = i; all_real && j < items.size(); ++j) all_real = is_real(items[j]);
    if (all_real) {
        // Float phase: compensated summation in doubles.
        VN_TRY(double s, to_float(acc));
        // c gathers what each addition rounds away. With 1e16, 1.0, -1e16 the sum s stays at 1e16
        // when 1.0 is added and c becomes 1.0; s then falls to 0 and the result is 1.0.
        double c = 0.0;
        for (; i < items.size(); ++i) {
            VN_TRY(double x, to_float(items[i]));
            const double t = s + x;
            if (std::fabs(s) >= std::fabs(x)) {
                c += (s - t) + x;
            } else {
                c += (x - t) + s;
            }
            s = t;
        }
        // Once s is infinite, c turns into a NaN and must be left out. A zero c is not added
        // either, as that could turn -0.0 into 0.0.
        return Value::from_float(std::isfinite(c) && c != 0.0 ? s + c : s);
    }
    for (; i < items.size(); ++i) {
        VN_TRY(Value r, op_add(acc, items[i]));
        acc = std::move(r);
    }
    return acc;
}

Result<Value> fsum(const Value& iterable) {
    VN_TRY(std::vector<Value> items, iter_values(iterable));
    // Infinities and NaNs are summed apart, as Python does: the result is then
    // their IEEE sum (inf, -inf, or nan for inf - inf or a NaN item).
    std::vector<double> storage(items.size());
    // Each fsum_add raises the count of partials by at most one, so one slot per item is enough.
    // The storage must outlive the state, which only points to it.
    FsumPartials s{storage.data()};
    for (const Value& item : items) {
        VN_TRY(double x, to_float(item));
        if (!fsum_add(s, x)) return fail(PyError::overflow("intermediate overflow in fsum"));
    }
    return Value::from_float(fsum_result(s));
}

Result<Value> builtin_map(const Value& f, const Value& iterable) {
    VN_TRY(std::vector<Value> items, iter_values(iterable));
    std::vector<Value> out;
    out.reserve(items.size());
    for (const Value& item : items) {
        if (!f.is(Kind::Function)) return fail(PyError::type("object is not callable"));
        VN_TRY(Value r, call(f, Args(&item, 1)));
        out.push_back(std::move(r));
    }
    return new_list(std::move(out));
}

Result<Value> builtin_zip(const Value& a, const Value& b) {
    VN_TRY(std::vector<Value> x, next_as_list(a));
    VN_TRY(std::vector<Value> y, next_as_list(b));
    // Both inputs are read in full before pairing, and the surplus of the longer one is dropped.
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<Value> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(new_tuple({std::move(x[i]), std::move(y[i])}));
    return new_list(std::move(out));
}

Result<Value> builtin_reversed(const Value& x) {
    VN_TRY(std::vector<Value> items, iter_values(x));
    std::reverse(items.begin(), items.end());
    return new_list(std::move(items));
}

Result<Value> builtin_enumerate(const Value& x) {
    VN_TRY(std::vector<Value> items, iter_values(x));
    std::vector<Value> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        out.push_back(
            new_tuple({Value::from_int(static_cast<std::int64_t>(i)), std::move(items[i])}));
    }
    return new_list(std::move(out));
}

sym::BigInt product_range(std::int64_t lo, std::int64_t hi) {
    // An empty range has the product 1, the neutral value for multiplication.
    if (hi < lo) return 1;
    // A range through zero has the product zero; answering at once keeps a
    // wide range from multiplying out its halves for nothing.
    if (lo <= 0 && hi >= 0) return 0;
    // Count of factors minus one, computed without overflow.
    const auto span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    // From 17 factors on the range is halved, so that big numbers of similar size are multiplied
    // together. For 1 to 20 the span is 19 and mid is 10, giving (1..10) * (11..20).
    if (span >= 16) {
        const std::int64_t mid = lo + static_cast<std::int64_t>(span / 2);
        return product_range(lo, mid) * product_range(mid + 1, hi);
    }
    sym::BigInt r(static_cast<long>(lo));
    // The counter is raised before use and stops at hi, so it cannot overflow even when hi is the
    // largest 64-bit integer.
    for (std::int64_t i = lo; i < hi;) {
        ++i;
        if (r == 0) break;
        r *= static_cast<long>(i);
    }
    return r;
}

}  // namespace py
