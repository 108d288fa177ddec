// py::call_method: the methods of every receiver kind, chosen by the kind and
// then by name. Containers are read while searched and written only once a
// method has everything it needs, so an error leaves the receiver unchanged
// and arguments that alias the receiver are safe.
//
// Sections:
//   [SECTION] Argument helpers
//   [SECTION] Numbers
//   [SECTION] Lists and tuples
//   [SECTION] Dicts
//   [SECTION] Sets
//   [SECTION] str.translate
//   [SECTION] Compiled patterns
//   [SECTION] Expressions and polynomials
//   [SECTION] Dispatch
#include "methods/py_methods.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "exact/sym_print.h"
#include "modules/py_str.h"
#include "modules/pyre.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"
#include "symbolic/pysym_sympy.h"

namespace py {

// ---- [SECTION] Argument helpers -------------------------------------------

Result<Value> method_arg(MethodArgs args, std::size_t i, std::string_view name) {
    // Positions count from the first argument after the receiver, and name serves only for the
    // message.
    if (i >= args.size()) return fail(PyError::type(std::string(name) + "() missing an argument"));
    return args[i];
}

// Gives the second argument, which is the default in calls such as get(key, default), or None when
// it is left out.
Value method_arg_or_none(MethodArgs args) { return args.size() >= 2 ? args[1] : Value(); }

namespace {

PyError no_method(std::string_view name) {
    return PyError::unsupported("method ." + std::string(name));
}

// Position of the first element equal to x, or none.
std::optional<std::size_t> find_equal(const std::vector<Value>& items, const Value& x) {
    // A linear scan by eq, so each membership test costs one comparison per element, and the
    // earliest match wins.
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (eq(items[k], x)) return k;
    }
    return std::nullopt;
}

bool contains(const std::vector<Value>& items, const Value& x) {
    return find_equal(items, x).has_value();
}

// A copy of the holder's elements, read under a read borrow.
Result<std::vector<Value>> snapshot(List& l) {
    // The borrow ends when this returns. Callers then compare and search on their own copy with no
    // borrow held, which is what lets an argument be the receiver itself.
    ReadBorrow rb(l.borrow);
    if (!rb.ok()) return fail(borrow_error());
    return l.items;
}

// Runs fn(items) under a write borrow of the holder.
template <class Fn>
Result<Value> write_list(List& l, Fn&& fn) {
    // The borrow is held for as long as fn runs. Callers therefore convert arguments, iterate and
    // compare before they get here, and fn only moves elements about.
    WriteBorrow wb(l.borrow);
    if (!wb.ok()) return fail(borrow_error());
    return fn(l.items);
}

// ---- [SECTION] Numbers ----------------------------------------------------

Result<Value> number_method(const Value& v, std::string_view name) {
    // A name that a kind does not support falls through its branch to the error at the end, as
    // bit_length does for a Float.
    bool conj = name == "conjugate";
    bool is_int = name == "is_integer";
    bool bits = name == "bit_length";
    if (v.is(Kind::Bool)) {
        // The bit length of True is 1 and that of False is 0, the same as their integer values, so
        // one expression serves both methods.
        if (conj || bits) return new_int(v.as_bool() ? 1 : 0);
        if (is_int) return new_bool(true);
    } else if (v.is(Kind::Int)) {
        if (conj) return v;
        if (is_int) return new_bool(true);
        if (bits) {
            std::int64_t i = v.as_int();
            // The magnitude is formed in unsigned arithmetic because negating the smallest int64
            // would overflow. For -5 it is 5, binary 101, and the loop counts 3 bits; for 0 the
            // loop does not run and the answer is 0.
            std::uint64_t m =
                i < 0 ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
            std::int64_t n = 0;
            while (m) {
                ++n;
                m >>= 1;
            }
            return new_int(n);
        }
    } else if (v.is(Kind::BigInt)) {
        if (conj) return v;
        if (is_int) return new_bool(true);
        if (bits) {
            // For base 2 GMP gives the exact digit count and ignores the sign, so negative values
            // need no separate step.
            return new_int(static_cast<std::int64_t>(mpz_sizeinbase(v.as_bigint().get_mpz_t(), 2)));
        }
    } else if (v.is(Kind::Float)) {
        if (conj) return v;
        if (is_int) {
            double x = v.as_float();
            // The finite test is needed because trunc leaves an infinity unchanged, and it would
            // otherwise pass as an integer.
            return new_bool(std::isfinite(x) && std::trunc(x) == x);
        }
    } else if (v.is(Kind::Complex)) {
        if (conj) {
            ComplexPair c = v.as_complex_pair();
            return new_complex(c.re, -c.im);
        }
    } else if (v.is(Kind::Fraction)) {
        if (conj) return v;
        // The test relies on the fraction being in lowest terms: 4/2 has to be held as 2/1 to
        // count as an integer.
        if (is_int) return new_bool(v.as_fraction().get_den() == 1);
    }
    return fail(no_method(name));
}

// ---- [SECTION] Lists and tuples ---------------------------------------------

// index and count over a sequence of items (lists and tuples).
Result<Value> seq_index(const std::vector<Value>& items, MethodArgs args, std::string_view name) {
    VN_TRY(Value x, method_arg(args, 0, name));
    if (auto k = find_equal(items, x)) return new_int(static_cast<std::int64_t>(*k));
    return fail(PyError::value(repr(x) + " is not in list"));
}

Result<Value> seq_count(const std::vector<Value>& items, MethodArgs args, std::string_view name) {
    VN_TRY(Value x, method_arg(args, 0, name));
    std::int64_t n = 0;
    for (const Value& it : items) {
        if (eq(it, x)) ++n;
    }
    return new_int(n);
}

// Besides the usual list methods this takes appendleft and popleft, as on a deque, and add,
// discard and update, as on a set. The set-like ones compare elements by eq and leave duplicates
// that are already in the list alone.
Result<Value> list_method(const Value& recv, std::string_view name, MethodArgs args) {
    List& l = recv.as_list();
    if (name == "append" || name == "appendleft") {
        VN_TRY(Value x, method_arg(args, 0, name));
        bool front = name == "appendleft";
        return write_list(l, [&](std::vector<Value>& items) -> Result<Value> {
            if (front) {
                // Inserting at the front shifts every element, so appendleft costs time in
                // proportion to the length.
                items.insert(items.begin(), std::move(x));
            } else {
                items.push_back(std::move(x));
            }
            return Value();
        });
    }
    if (name == "extend") {
        VN_TRY(Value it, method_arg(args, 0, name));
        // The items are read out before the write borrow is taken, so extending a list by itself
        // works: [1, 2] becomes [1, 2, 1, 2] and the loop does not chase its own growth.
        VN_TRY(std::vector<Value> more, iter_values(it));
        return write_list(l, [&](std::vector<Value>& items) -> Result<Value> {
            extend_values(items, std::move(more));
            return Value();
        });
    }
    if (name == "insert") {
        VN_TRY(Value iv, method_arg(args, 0, name));
        VN_TRY(std::int64_t i, to_i64(iv));
        VN_TRY(Value x, method_arg(args, 1, name));
        return write_list(l, [&](std::vector<Value>& items) -> Result<Value> {
            auto len = static_cast<std::int64_t>(items.size());
            // An index out of range is clamped and is no error. With three elements, -1 becomes 2,
            // -5 becomes 0, and 9 is cut to 3, which appends.
            std::int64_t pos = i >= 0 ? i : (i < -len ? 0 : len + i);
            pos = std::clamp<std::int64_t>(pos, 0, len);
            items.insert(items.begin() + pos, std::move(x));
            return Value();
        });
    }
    if (name == "pop" || name == "popleft") {
        // The position is settled on a copy, so an empty list, a bad index or a failed conversion
        // is reported before the write borrow is taken.
        VN_TRY(std::vector<Value> items, snapshot(l));
        if (items.empty()) return fail(PyError::index());
        std::size_t pos = items.size() - 1;
        if (name == "popleft") {
            pos = 0;
        } else if (!args.empty()) {
            VN_TRY(std::int64_t i, to_i64(args[0]));
            auto len = static_cast<std::int64_t>(items.size());
            // A negative index counts from the end: with three elements -1 becomes 2, while -4
            // becomes -1 and fails the check below.
            if (i < 0) i += len;
            if (i < 0 || i >= len) return fail(PyError::index());
            pos = static_cast<std::size_t>(i);
        }
        return write_list(l, [&](std::vector<Value>& xs) -> Result<Value> {
            // The position was worked out on the snapshot under an earlier borrow, so it is
            // checked again against the live list before it is used.
            if (pos >= xs.size()) return fail(PyError::index());
            Value out = std::move(xs[pos]);
            xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(pos));
            return out;
        });
    }
    if (name == "remove" || name == "discard") {
        VN_TRY(Value x, method_arg(args, 0, name));
        VN_TRY(std::vector<Value> items, snapshot(l));
        auto k = find_equal(items, x);
        // The two names differ only here: for a missing element discard returns None and remove
        // raises a Value error. When the element is there, only its first occurrence goes.
        if (!k) {
            if (name == "discard") return Value();
            return fail(PyError::value("list.remove(x): x not in list"));
        }
        return write_list(l, [&](std::vector<Value>& xs) -> Result<Value> {
            if (*k < xs.size()) xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(*k));
            return Value();
        });
    }
    if (name == "index" || name == "count") {
        VN_TRY(std::vector<Value> items, snapshot(l));
        return name == "index" ? seq_index(items, args, name) : seq_count(items, args, name);
    }
    if (name == "reverse") {
        return write_list(l, [](std::vector<Value>& xs) -> Result<Value> {
            std::reverse(xs.begin(), xs.end());
            return Value();
        });
    }
    if (name == "copy") {
        VN_TRY(std::vector<Value> items, snapshot(l));
        return new_list(std::move(items));
    }
    if (name == "clear") {
        return write_list(l, [](std::vector<Value>& xs) -> Result<Value> {
            // The elements are swapped out first, so the list is already empty by the time they
            // are released at the end of the lambda.
            std::vector<Value> old;
            old.swap(xs);
            return Value();
        });
    }
    if (name == "add") {
        VN_TRY(Value x, method_arg(args, 0, name));
        VN_TRY(std::vector<Value> items, snapshot(l));
        // An equal element makes this a successful call that changes nothing and takes no write
        // borrow.
        if (contains(items, x)) return Value();
        return write_list(l, [&](std::vector<Value>& xs) -> Result<Value> {
            xs.push_back(std::move(x));
            return Value();
        });
    }
    if (name == "update") {
        VN_TRY(Value it, method_arg(args, 0, name));
        VN_TRY(std::vector<Value> more, iter_values(it));
        VN_TRY(std::vector<Value> items, snapshot(l));
        // Each new item is tested against the growing copy, so repeats within the argument are
        // also dropped: [1] updated with [2, 2] gives [1, 2]. The finished copy then replaces the
        // contents in one swap.
        for (Value& x : more) {
            if (!contains(items, x)) items.push_back(std::move(x));
        }
        return write_list(l, [&](std::vector<Value>& xs) -> Result<Value> {
            xs.swap(items);
            return Value();
        });
    }
    return fail(no_method(name));
}

Result<Value> tuple_method(const Value& recv, std::string_view name, MethodArgs args) {
    // The name is checked first, so an unsupported method fails without copying the elements.
    if (name != "index" && name != "count") return fail(no_method(name));
    VN_TRY(std::vector<Value> items, iter_values(recv));
    return name == "index" ? seq_index(items, args, name) : seq_count(items, args, name);
}

// ---- [SECTION] Dicts --------------------------------------------------------

Result<std::vector<DictEntry>> dict_snapshot(Dict& d) {
    ReadBorrow rb(d.borrow);
    if (!rb.ok()) return fail(borrow_error());
    return d.entries;
}

// Keys are matched by eq in a linear scan, and the result is a position in es. It fits the live
// entries only while the dict is unchanged since es was copied.
std::optional<std::size_t> find_key(const std::vector<DictEntry>& es, const Value& key) {
    for (std::size_t k = 0; k < es.size(); ++k) {
        if (eq(es[k].key, key)) return k;
    }
    return std::nullopt;
}

Result<Value> dict_method(const Value& recv, std::string_view name, MethodArgs args) {
    Dict& d = recv.as_dict();
    if (name == "get") {
        VN_TRY(Value key, method_arg(args, 0, name));
        VN_TRY(std::vector<DictEntry> es, dict_snapshot(d));
        // A key that is present wins even when its value is None; the default is used only when no
        // key matches.
        if (auto k = find_key(es, key)) return es[*k].value;
        return method_arg_or_none(args);
    }
    if (name == "pop") {
        VN_TRY(Value key, method_arg(args, 0, name));
        VN_TRY(std::vector<DictEntry> es, dict_snapshot(d));
        auto k = find_key(es, key);
        if (!k) {
            // A missing key with a default is a plain result and leaves the dict alone. Without
            // one it is a Key error that carries the repr of the key.
            if (args.size() >= 2) return args[1];
            return fail(PyError::key(repr(key)));
        }
        WriteBorrow wb(d.borrow);
        if (!wb.ok()) return fail(borrow_error());
        // The position comes from the snapshot, so nothing may change the dict between that copy
        // and this write. The value is moved out before the erase destroys its entry, and the
        // other entries keep their order.
        Value out = std::move(d.entries[*k].value);
        d.entries.erase(d.entries.begin() + static_cast<std::ptrdiff_t>(*k));
        return out;
    }
    if (name == "setdefault") {
        VN_TRY(Value key, method_arg(args, 0, name));
        auto got = get_item(recv, key);
        // A key that is found returns before the default is looked at, so the second argument is
        // needed only when the lookup fails. The default is then stored and also returned.
        if (got.ok()) return std::move(got).value();
        VN_TRY(Value dflt, method_arg(args, 1, name));
        VN_CHECK(set_item(recv, key, dflt));
        return dflt;
    }
    if (name == "keys" || name == "values" || name == "items") {
        // The result is a new list built from a copy and not a live view, so later changes to the
        // dict do not show in it. As the copy belongs to this call, its keys and values can be
        // moved out.
        VN_TRY(std::vector<DictEntry> es, dict_snapshot(d));
        std::vector<Value> out;
        out.reserve(es.size());
        for (DictEntry& e : es) {
            if (name == "keys") {
                out.push_back(std::move(e.key));
            } else if (name == "values") {
                out.push_back(std::move(e.value));
            } else {
                std::vector<Value> pair;
                pair.push_back(std::move(e.key));
                pair.push_back(std::move(e.value));
                out.push_back(new_tuple(std::move(pair)));
            }
        }
        return new_list(std::move(out));
    }
    if (name == "copy") {
        VN_TRY(std::vector<DictEntry> es, dict_snapshot(d));
        return new_dict(std::move(es));
    }
    if (name == "clear") {
        WriteBorrow wb(d.borrow);
        if (!wb.ok()) return fail(borrow_error());
        // The old entries are released after d.entries is already empty, and before the write
        // borrow ends.
        std::vector<DictEntry> old;
        old.swap(d.entries);
        return Value();
    }
    if (name == "update") {
        VN_TRY(Value other, method_arg(args, 0, name));
        // Only a dict is accepted here; an iterable of key and value pairs is refused.
        if (!other.is(Kind::Dict)) return fail(PyError::unsupported("dict.update with a non-dict"));
        // The pairs are read first, so updating a dict from itself leaves it unchanged.
        VN_TRY(std::vector<DictEntry> es, dict_snapshot(other.as_dict()));
        for (DictEntry& e : es) {
            VN_CHECK(set_item(recv, e.key, std::move(e.value)));
        }
        return Value();
    }
    return fail(no_method(name));
}

// ---- [SECTION] Sets ---------------------------------------------------------

Result<Value> set_method(const Value& recv, std::string_view name, MethodArgs args) {
    // A set is kept in the same List holder as a list. Nothing in the holder stops duplicates, so
    // each branch that adds elements has to test membership first.
    List& l = recv.as_list();
    // All branches work on this copy. Those that change the set hand the finished elements to
    // write_back, which swaps them in whole, so no half-done state can be seen.
    VN_TRY(std::vector<Value> work, snapshot(l));
    auto write_back = [&](std::vector<Value> items) -> Result<Value> {
        return write_list(l, [&](std::vector<Value>& xs) -> Result<Value> {
            xs.swap(items);
            return Value();
        });
    };
    // These three come before the loop that reads the arguments as collections, because their
    // argument is an element: add(5) must not try to iterate over 5.
    if (name == "add" || name == "discard" || name == "remove") {
        VN_TRY(Value x, method_arg(args, 0, name));
        auto k = find_equal(work, x);
        if (name == "add") {
            if (k) return Value();
            work.push_back(std::move(x));
            return write_back(std::move(work));
        }
        if (!k) {
            if (name == "discard") return Value();
            // A missing element is a Key error for a set, where the list version of remove raises
            // a Value error.
            return fail(PyError::key(repr(x)));
        }
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(*k));
        return write_back(std::move(work));
    }
    // All arguments are read before any result is built, so one that cannot be read fails the call
    // while the set is still untouched.
    std::vector<std::vector<Value>> others;
    for (const Value& a : args) {
        VN_TRY(std::vector<Value> items, next_as_list(a));
        others.push_back(std::move(items));
    }
    // With no arguments in_all is true and in_any is false for every element, so intersection()
    // and difference() both keep the whole set.
    auto in_all = [&](const Value& x) {
        return std::all_of(others.begin(), others.end(),
                           [&](const std::vector<Value>& o) { return contains(o, x); });
    };
    auto in_any = [&](const Value& x) {
        return std::any_of(others.begin(), others.end(),
                           [&](const std::vector<Value>& o) { return contains(o, x); });
    };
    if (name == "pop") {
        if (work.empty()) return fail(PyError::key("'pop from an empty set'"));
        // The element taken is the first in stored order, so the choice is predictable. It is
        // returned only after the write has succeeded; if the borrow fails, the set still holds
        // it.
        Value out = work.front();
        work.erase(work.begin());
        VN_CHECK(write_back(std::move(work)));
        return out;
    }
    if (name == "copy") return new_set(std::move(work));
    if (name == "clear") return write_back({});
    if (name == "union" || name == "update") {
        for (std::vector<Value>& o : others) {
            for (Value& x : o) {
                // The test runs against the growing result, so repeats within one argument or
                // across several go in once: {1} with [2, 2] and [1, 3] gives 1, 2, 3 in that
                // order.
                if (!contains(work, x)) work.push_back(std::move(x));
            }
        }
        if (name == "union") return new_set(std::move(work));
        return write_back(std::move(work));
    }
    if (name == "intersection" || name == "intersection_update" || name == "difference" ||
        name == "difference_update") {
        // The prefix covers the plain and the _update form; the forms differ only in whether the
        // result becomes a new set or is written back.
        bool inter = name.starts_with("intersection");
        std::vector<Value> kept;
        for (Value& x : work) {
            // For {1, 2, 3} with [2, 3] and [3], intersection keeps 3, which is in every argument,
            // and difference keeps 1, which is in none. The order of the receiver is kept.
            if (inter ? in_all(x) : !in_any(x)) kept.push_back(std::move(x));
        }
        if (name == "intersection" || name == "difference") return new_set(std::move(kept));
        return write_back(std::move(kept));
    }
    if (name == "symmetric_difference") {
        VN_TRY(Value other, method_arg(args, 0, name));
        VN_TRY(std::vector<Value> items, iter_values(other));
        // The second loop below tests only against work, so repeats in the argument have to go
        // first. {1, 2} with [2, 4, 4] gives 1 and 4; without this step 4 would enter twice.
        dedup_values(items);
        std::vector<Value> out;
        for (const Value& x : work) {
            // The elements are copied and not moved, because the next loop still compares against
            // work.
            if (!contains(items, x)) out.push_back(x);
        }
        for (Value& y : items) {
            if (!contains(work, y)) out.push_back(std::move(y));
        }
        return new_set(std::move(out));
    }
    if (name == "issubset" || name == "isdisjoint") {
        if (others.empty())
            return fail(PyError::type(std::string(name) + "() missing an argument"));
        // Only the first argument takes part. An empty receiver answers true to both questions, as
        // there is no element to fail the test.
        const std::vector<Value>& first = others.front();
        if (name == "issubset") {
            return new_bool(std::all_of(work.begin(), work.end(),
                                        [&](const Value& x) { return contains(first, x); }));
        }
        return new_bool(std::none_of(work.begin(), work.end(),
                                     [&](const Value& x) { return contains(first, x); }));
    }
    if (name == "issuperset") {
        VN_TRY(Value other, method_arg(args, 0, name));
        VN_TRY(std::vector<Value> items, iter_values(other));
        // The roles are swapped here: each item of the argument is looked up in the receiver, so
        // an empty argument gives true.
        return new_bool(std::all_of(items.begin(), items.end(),
                                    [&](const Value& y) { return contains(work, y); }));
    }
    return fail(PyError::unsupported("method set." + std::string(name)));
}

// ---- [SECTION] Compiled patterns ----------------------------------------------

Result<Value> regex_method(const Value& recv, std::string_view name, MethodArgs args) {
    const pyre::PatternRef& p = recv.as_regex();
    bool matchlike = name == "match" || name == "search" || name == "fullmatch";
    bool is_sub = name == "sub";
    // An unknown name is refused before the arguments are counted, so the error names the method
    // and not a missing argument.
    if (!matchlike && !is_sub && name != "findall" && name != "split") {
        return fail(PyError::unsupported("re." + std::string(name)));
    }
    // sub takes the replacement first and the subject second; the other methods take the subject
    // first.
    std::size_t subject_at = is_sub ? 1 : 0;
    if (args.size() <= subject_at) return fail(PyError::type(std::string(name) + "()"));
    const Value& subject = args[subject_at];
    if (!subject.is(Kind::Str)) return fail(PyError::type("a str is required"));
    if (is_sub) return pyre::sub(p, args[0], subject);
    // The optional number after the subject is converted here and handed on, as 0 when it is left
    // out.
    std::int64_t n = 0;
    if (args.size() >= 2) {
        VN_TRY(n, to_i64(args[1]));
    }
    if (matchlike) return pyre::pattern_match(p, name, subject, n);
    if (name == "findall") return pyre::findall(p, subject, n);
    return pyre::split(p, subject, n);
}

// ---- [SECTION] Expressions and polynomials ----------------------------------

Value number_expr(const sym::Rational& q) { return Value::from_expr(sym::make_number(q)); }

// Evaluates exactly when the point is rational and in floating point otherwise. A Float point is
// not turned into a fraction, even when it is whole, so a Float argument gives a Float result.
Result<Value> poly_eval(const pysym::Poly& p, MethodArgs args) {
    if (args.empty()) return fail(pysym::eval_needs_point_error());
    const Value& x = args[0];
    std::optional<sym::Rational> exact;
    if (!x.is(Kind::Float)) {
        exact = to_ratio(x);
        // A symbolic expression that is a plain number is also taken as exact. What still has no
        // rational value goes to to_float, whose error ends the call.
        if (!exact && x.is(Kind::Expr) && x.as_expr()->is_number()) exact = x.as_expr()->number();
    }
    if (exact) return number_expr(pysym::horner_rational(p.coeffs, *exact));
    VN_TRY(double xf, to_float(x));
    double acc = 0.0;
    // Horner's scheme from the highest coefficient down, as coeffs holds the constant term first.
    // For 1 + 2x + 3x^2 at 2.0 the accumulator goes 3, 8, 17. No coefficients at all give 0.0.
    for (auto it = p.coeffs.rbegin(); it != p.coeffs.rend(); ++it) {
        acc = acc * xf;
        acc = acc + sym::rational_to_f64(*it);
    }
    return new_float(acc);
}

Result<Value> poly_method(const Value& recv, std::string_view name, MethodArgs args) {
    const pysym::Poly& p = *recv.as_poly();
    // When exprs is set, the coefficients are expressions and not rationals. Only degree,
    // all_coeffs and as_expr work on that form; the rest of this function needs the rational
    // coeffs.
    if (p.exprs) {
        const auto& xs = p.exprs->items;
        if (name == "degree") return new_int(static_cast<std::int64_t>(xs.size()) - 1);
        if (name == "all_coeffs") {
            std::vector<Value> out;
            // The items are stored from the constant term up, while all_coeffs lists the highest
            // power first, hence the reverse walk.
            for (auto it = xs.rbegin(); it != xs.rend(); ++it) out.push_back(Value::from_expr(*it));
            return new_list(std::move(out));
        }
        if (name == "as_expr") return Value::from_expr(sym::poly_to_expr(p));
        return fail(PyError::unsupported("method ." + std::string(name) +
                                         " of a polynomial with irrational coefficients"));
    }
    const pysym::Coeffs& c = p.coeffs;
    if (name == "degree") {
        // The zero polynomial has no coefficients, and its degree is minus infinity as a Float.
        // Otherwise the degree is the last index, so three coefficients give 2; this relies on the
        // top coefficient not being zero.
        if (c.empty()) return new_float(-HUGE_VAL);
        return new_int(static_cast<std::int64_t>(c.size()) - 1);
    }
    if (name == "all_coeffs")
        return new_list(pysym::exprs_to_values(pysym::poly_coeffs_reversed(c)));
    if (name == "diff") return pysym::poly_value(pysym::poly_derivative(p));
    if (name == "integrate") return pysym::poly_value(pysym::poly_integrate(p));
    if (name == "monic") return pysym::poly_value(pysym::poly_monic(p));
    if (name == "sqf_part") return pysym::poly_value(pysym::poly_sqf_part(p));
    if (name == "sqf_list") {
        // The result is a pair: the constant factor as an expression, then the list of factors.
        auto [lc, factors] = pysym::poly_sqf_list(p);
        std::vector<Value> out;
        out.push_back(number_expr(lc));
        out.push_back(new_list(pysym::sqf_list_values(factors)));
        return new_tuple(std::move(out));
    }
    if (name == "as_expr") return Value::from_expr(sym::coeffs_to_expr(c, p.gen));
    if (name == "eval") return poly_eval(p, args);
    return fail(PyError::unsupported("polynomial method ." + std::string(name)));
}

}  // namespace

// ---- [SECTION] str.translate --------------------------------------------------

Result<Value> str_translate(const Value& text, MethodArgs args) {
    VN_TRY(Value table, method_arg(args, 0, "translate"));
    std::string_view s = text.as_str();
    // Empty text returns before the kind of the table is checked, so a table that is not a dict is
    // an error only when there is something to translate.
    if (s.empty()) return new_str(std::string_view());
    if (!table.is(Kind::Dict)) return fail(unsupported_operand("translate"));
    VN_TRY(std::vector<DictEntry> es, dict_snapshot(table.as_dict()));
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t st = i;
        unsigned char c0 = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes the UTF-8 character takes, from 1 to 4. The next line
        // shortens a sequence cut off by the end of the text, so the loop over the following bytes
        // stays inside s.
        std::size_t n = c0 < 0x80 ? 1 : (c0 & 0xE0) == 0xC0 ? 2 : (c0 & 0xF0) == 0xE0 ? 3 : 4;
        if (i + n > s.size()) n = s.size() - i;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 233.
        char32_t cp = n == 1 ? c0 : c0 & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // The table is keyed by code points as integers, so an entry for the letter a has to stand
        // under 97 and not under "a".
        auto k = find_key(es, new_int(static_cast<std::int64_t>(cp)));
        if (!k) {
            // A character without an entry is copied as its original bytes and is not encoded
            // again.
            out.append(s.substr(st, i - st));
            continue;
        }
        const Value& m = es[*k].value;
        // A None entry deletes the character, which differs from having no entry, where it is
        // kept.
        if (m.is(Kind::None)) continue;
        if (m.is(Kind::Str)) {
            out += m.as_str();
            continue;
        }
        if (!m.is(Kind::Int)) {
            return fail(PyError::type("character mapping must return integer, None or str"));
        }
        std::int64_t v = m.as_int();
        // Code points end at 0x10FFFF, and the surrogates D800 to DFFF have no valid UTF-8 form,
        // so both are refused before encoding.
        if (v < 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
            return fail(PyError::value("chr() arg not in range"));
        }
        auto u = static_cast<std::uint32_t>(v);
        // Encodes the code point in the shortest UTF-8 form, six bits to each following byte.
        // 0x20AC takes the three-byte branch and becomes E2 82 AC.
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return new_str(std::move(out));
}

// ---- [SECTION] Dispatch -------------------------------------------------------

Result<Value> call_method(const Value& recv, std::string_view name, MethodArgs args) {
    switch (recv.kind()) {
    VN_CASE_NUMBERS:
        // The arguments are not passed on, since none of the number methods takes any; extra ones
        // are ignored.
        return number_method(recv, name);
    case Kind::Str:
        // translate is caught ahead of the general string methods because its table is a dict,
        // which str_translate reads as a snapshot.
        if (name == "translate") return str_translate(recv, args);
        return call_str_method(recv.as_str(), name, args);
    case Kind::List:
        return list_method(recv, name, args);
    case Kind::Tuple:
        return tuple_method(recv, name, args);
    case Kind::Dict:
        return dict_method(recv, name, args);
    case Kind::Set:
        return set_method(recv, name, args);
    case Kind::Regex:
        return regex_method(recv, name, args);
    case Kind::Match:
        return pyre::match_method(*recv.as_match(), name, args.data(), args.size());
    case Kind::Expr:
        return pysym::expr_method(recv, name, args);
    case Kind::Poly:
        return poly_method(recv, name, args);
    // These kinds have no methods, so any name on them gives the unsupported-method error.
    case Kind::None:
    case Kind::Function:
    case Kind::Mpf:
        return fail(no_method(name));
    }
    return fail(no_method(name));
}

}  // namespace py
