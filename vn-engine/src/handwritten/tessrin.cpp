// Helper module tessrin: sieve-based prime helpers and depth-first order.
#include "handwritten/tessrin.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "runtime/py_builtins.h"
#include "runtime/py_compare.h"
#include "runtime/py_convert.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace handwritten::tessrin {

namespace {

py::PyError not_whole(std::string_view name) {
    return py::PyError::value(std::string(name) + " must be a whole number");
}
// Also used for a BigInt of either sign, which is why the text speaks of size and not of an upper
// bound alone.
py::PyError too_large(std::string_view name, std::int64_t max) {
    return py::PyError::value(std::string(name) + " must be at most " + std::to_string(max) +
                              " in size");
}

// Both ends are inclusive. The lower bound is tested first, so its message wins for small and
// negative values.
py::Result<std::int64_t> in_range(std::int64_t v, std::string_view name, std::int64_t min,
                                  std::int64_t max) {
    if (v < min) {
        return py::fail(
            py::PyError::value(std::string(name) + " must be at least " + std::to_string(min)));
    }
    if (v > max) return py::fail(too_large(name, max));
    return v;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The number of primes in 0..m.
std::int64_t count_primes(std::int64_t m) {
    // This guard also keeps a negative m away from prime_sieve, where the cast to an unsigned size
    // would go wrong.
    if (m < 2) return 0;
    const std::vector<bool> sieve = prime_sieve(m);
    std::int64_t c = 0;
    for (bool f : sieve) c += f ? 1 : 0;
    return c;
}

py::Value single_entry_dict(const char* key, std::int64_t v) {
    std::vector<py::DictEntry> e;
    e.push_back({py::new_str(key), py::new_int(v)});
    return py::new_dict(std::move(e));
}

}  // namespace

py::Result<std::int64_t> whole_number(const py::Value& v, std::string_view name, std::int64_t min,
                                      std::int64_t max) {
    switch (v.kind()) {
    case py::Kind::Bool:
        // A Bool is refused outright instead of counting as 0 or 1.
        return py::fail(not_whole(name));
    case py::Kind::Int:
        return in_range(v.as_int(), name, min, max);
    case py::Kind::BigInt:
        return py::fail(too_large(name, max));
    case py::Kind::Float: {
        const double x = v.as_float();
        if (!std::isfinite(x) || x != std::trunc(x)) return py::fail(not_whole(name));
        // The limit lies just under 2^63 (about 9.223e18), so the cast below stays within the
        // range of int64.
        if (std::fabs(x) >= 9.2e18) return py::fail(too_large(name, max));
        return in_range(static_cast<std::int64_t>(x), name, min, max);
    }
    case py::Kind::None:
    case py::Kind::Complex:
    case py::Kind::Fraction:
    case py::Kind::Str:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        break;
    }
    // The remaining kinds are judged by their text: trimmed, one optional sign, then digits with
    // single underscores between them. The view t points into text, so text must outlive it.
    const std::string text = py::to_str(v);
    std::size_t b = 0, e = text.size();
    while (b < e && is_space(text[b])) ++b;
    while (e > b && is_space(text[e - 1])) --e;
    std::string_view t(text.data() + b, e - b);
    std::string digits;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        // Only the minus is kept, because std::from_chars accepts a leading minus but not a plus.
        // " -1_000 " becomes "-1000", and "+7" becomes "7".
        if (t[0] == '-') digits.push_back('-');
        t.remove_prefix(1);
    }
    // An underscore may only separate digits: "1_000" passes, while "_1", "1_", "1__0" and a lone
    // sign are refused.
    if (t.empty() || t.front() == '_' || t.back() == '_' ||
        t.find("__") != std::string_view::npos) {
        return py::fail(not_whole(name));
    }
    for (char c : t) {
        if (c == '_') continue;
        if (c < '0' || c > '9') return py::fail(not_whole(name));
        digits.push_back(c);
    }
    std::int64_t n = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Only digits and an optional minus can get this far, so a failure here means the number
    // overflows int64.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) {
        return py::fail(too_large(name, max));
    }
    return in_range(n, name, min, max);
}

// Needs m >= 0. Crossing out starts at i * i because smaller multiples of i have a smaller prime
// factor and are already cleared. For m = 10, 2 clears 4, 6, 8 and 10, 3 clears 9, and the loop
// stops at 4, leaving 2, 3, 5 and 7.
std::vector<bool> prime_sieve(std::int64_t m) {
    std::vector<bool> flags(static_cast<std::size_t>(m) + 1, true);
    flags[0] = false;
    if (m >= 1) flags[1] = false;
    for (std::int64_t i = 2; i * i <= m; ++i) {
        if (!flags[static_cast<std::size_t>(i)]) continue;
        for (std::int64_t j = i * i; j <= m; j += i) flags[static_cast<std::size_t>(j)] = false;
    }
    return flags;
}

py::Result<std::vector<py::Value>> sorted_neighbours(const py::Value& graph,
                                                     const py::Value& node) {
    VN_TRY(py::Value entry, py::get_item(graph, node));
    // Iterating a dict gives its keys, any other iterable its items.
    VN_TRY(std::vector<py::Value> items, py::iter_values(entry));
    // The sort reports its error through kept and not by a return value, so kept must be checked
    // before the items are used.
    py::KeptError kept;
    py::sort_natural(items, kept);
    if (kept) return py::fail(std::move(*kept));
    return items;
}

py::Result<py::Value> nth_prime(const py::Value& nv) {
    VN_TRY(std::int64_t n, whole_number(nv, "n", 1, 300000));
    std::int64_t m = 15;
    // From n = 6 on, the n-th prime is below n (ln n + ln ln n). For n = 6 that is about 14.25, so
    // m = 17 and the sieve holds the sixth prime, 13. The formula fails for small n (ln ln 1 is
    // not finite), where the fixed 15 covers the fifth prime, 11.
    if (n >= 6) {
        const double x = static_cast<double>(n);
        m = static_cast<std::int64_t>(std::floor(x * (std::log(x) + std::log(std::log(x))))) + 3;
    }
    const std::vector<bool> sieve = prime_sieve(m);
    std::int64_t seen = 0;
    for (std::size_t i = 0; i < sieve.size(); ++i) {
        // The counter moves only on primes, since && skips the increment when the flag is false.
        if (sieve[i] && ++seen == n)
            return single_entry_dict("prime", static_cast<std::int64_t>(i));
    }
    return py::fail(py::PyError::value("internal bound too small"));
}

py::Result<py::Value> prime_counting(const py::Value& xv) {
    VN_TRY(std::int64_t x, whole_number(xv, "x", 0, 5000000));
    return single_entry_dict("count", count_primes(x));
}

py::Result<py::Value> odd_sieve_count(const py::Value& nv) {
    std::int64_t n = 0;
    if (nv.is(py::Kind::Int)) {
        n = nv.as_int();
    } else {
        VN_TRY(double x, py::to_float(nv));
        if (std::isnan(x)) {
            // NaN counts as 0, which gives no primes. Values outside int64 are clamped before the
            // cast, which would be undefined for them: the high clamp then fails the size check
            // below, and the low one counts 0.
            n = 0;
        } else if (x >= 9223372036854775807.0) {
            n = std::numeric_limits<std::int64_t>::max();
        } else if (x <= -9223372036854775808.0) {
            n = std::numeric_limits<std::int64_t>::min();
        } else {
            n = static_cast<std::int64_t>(x);
        }
    }
    // The sieve takes one byte per integer; refuse what would not fit rather
    // than fail the allocation.
    if (n > kMaxSieveCount) return py::fail(too_large("n", kMaxSieveCount));
    return py::new_int(count_primes(n));
}

// Walks with an explicit stack, so a deep graph does not use up the call stack. With 1: [3, 2], 2:
// [3] and 3: [], a start at 1 sorts its neighbours to 2, 3, goes to 2, from there to 3, and
// returns 1, 2, 3.
py::Result<py::Value> dfs(const py::Value& graph, const py::Value& start) {
    struct Frame {
        std::vector<py::Value> neighbours;
        std::size_t pos = 0;
    };
    std::vector<py::Value> visited{start};
    std::vector<Frame> frames;
    {
        VN_TRY(std::vector<py::Value> first, sorted_neighbours(graph, start));
        frames.push_back({std::move(first), 0});
    }
    auto seen = [&visited](const py::Value& v) {
        for (const py::Value& w : visited) {
            if (py::eq(v, w)) return true;
        }
        return false;
    };
    while (!frames.empty()) {
        Frame& top = frames.back();
        while (top.pos < top.neighbours.size() && seen(top.neighbours[top.pos])) ++top.pos;
        // pos is left on the node being entered; once that node is in visited, the skip loop above
        // passes it when control returns to this frame.
        if (top.pos == top.neighbours.size()) {
            frames.pop_back();
            continue;
        }
        // The node is copied out first because the push_back on frames below may reallocate and
        // leave top dangling.
        py::Value node = top.neighbours[top.pos];
        // The visited check is linear per node; bound the walk so a huge
        // graph is refused instead of running for hours.
        if (visited.size() >= kMaxDfsNodes) {
            return py::fail(py::PyError::value("the graph is too large (more than " +
                                               std::to_string(kMaxDfsNodes) + " nodes reached)"));
        }
        visited.push_back(node);
        // Each reached node is looked up in the graph, so a lookup that fails, even for a node
        // without neighbours, ends the whole walk with that error.
        VN_TRY(std::vector<py::Value> next, sorted_neighbours(graph, node));
        frames.push_back({std::move(next), 0});
    }
    return py::new_list(std::move(visited));
}

}  // namespace handwritten::tessrin
