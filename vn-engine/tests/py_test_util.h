// Test helper: builds values from Python literal text, so tables can state
// operands the way Python code would. Grammar: None True False, integers of
// any size, floats (also nan inf -inf), complex(re, im), Fraction(n[, d]),
// 'text' or "text" (no escapes but \' \" \\ \n \t), [..] (..) {..: ..}
// {..} set() and function (a Function that returns its first argument).
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/py.h"
#include "runtime/py_error.h"
#include "runtime/py_iter.h"
#include "runtime/py_text.h"

namespace pytest {

// Turns Python literal text into py::Value objects by recursive descent, so that tests can state
// operands and compare results as text. The methods share one cursor, i_, into the text: read_all
// reads one value and rejects leftovers, while read tries fixed words, then openers, then quoted
// text, and falls back to a number. Containers call read again for their items. V is the entry
// point for tests, and the show helpers turn results or errors into comparable strings. The reader
// holds a view, so the text must outlive it.
class LiteralReader {
  public:
    explicit LiteralReader(std::string_view s) : s_(s) {}
    py::Value read_all() {
        py::Value v = read();
        skip();
        if (i_ != s_.size())
            throw std::runtime_error("trailing text in literal: " + std::string(s_));
        return v;
    }

  private:
    void skip() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }
    // Blanks are skipped even when the token does not match, so a failed attempt may still move
    // the cursor up to the next visible character. The match is a plain prefix test without a word
    // boundary.
    bool eat(std::string_view t) {
        skip();
        if (s_.substr(i_, t.size()) == t) {
            i_ += t.size();
            return true;
        }
        return false;
    }
    void expect(std::string_view t) {
        if (!eat(t))
            throw std::runtime_error("expected " + std::string(t) + " in " + std::string(s_));
    }
    // Going through read lets nan, inf and -inf appear inside complex(..). The sign of a zero
    // survives only in float form: -0.0 stays negative, while -0 is read as an integer and becomes
    // 0.0.
    double read_double() {
        py::Value v = read();
        if (v.is(py::Kind::Float)) return v.as_float();
        if (v.is(py::Kind::Int)) return static_cast<double>(v.as_int());
        throw std::runtime_error("number expected");
    }
    py::Value read() {
        skip();
        if (eat("None")) return py::Value();
        if (eat("True")) return py::Value::from_bool(true);
        if (eat("False")) return py::Value::from_bool(false);
        if (eat("nan")) return py::Value::from_float(NAN);
        // The signed words are matched as whole tokens here because read_number would consume the
        // minus, find no digit and throw.
        if (eat("-nan")) return py::Value::from_float(-NAN);
        if (eat("inf")) return py::Value::from_float(INFINITY);
        if (eat("-inf")) return py::Value::from_float(-INFINITY);
        if (eat("set()")) return py::new_set({});
        if (eat("function")) {
            return py::new_function(
                [](py::Args a) -> py::Result<py::Value> { return a.empty() ? py::Value() : a[0]; });
        }
        if (eat("complex(")) {
            double re = read_double();
            expect(",");
            double im = read_double();
            expect(")");
            return py::Value::from_complex(re, im);
        }
        if (eat("Fraction(")) {
            py::Value n = read();
            // Integers arrive in two representations: the small kind is read with as_int, and the
            // rest is taken as a big integer.
            sym::BigInt num =
                n.is(py::Kind::Int) ? sym::BigInt(static_cast<long>(n.as_int())) : n.as_bigint();
            sym::BigInt den = 1;
            if (eat(",")) {
                py::Value d = read();
                den = d.is(py::Kind::Int) ? sym::BigInt(static_cast<long>(d.as_int()))
                                          : d.as_bigint();
            }
            expect(")");
            sym::Rational q(num, den);
            // GMP expects rationals in lowest terms with a positive denominator before they are
            // compared or printed. Fraction(3, -6) becomes -1/2 here.
            q.canonicalize();
            return py::new_fraction(q);
        }
        if (eat("[")) return py::new_list(read_items("]"));
        if (eat("(")) {
            std::vector<py::Value> items;
            // Holds whether the last item read was followed by a comma, which separates (1,), a
            // tuple of one, from (1), which is just 1. An empty () skips the loop and gives the
            // empty tuple.
            bool trailing_comma = false;
            while (!eat(")")) {
                items.push_back(read());
                trailing_comma = eat(",");
            }
            if (items.size() == 1 && !trailing_comma) return items[0];  // parentheses only
            return py::new_tuple(std::move(items));
        }
        if (eat("{")) {
            // As in Python, empty braces are a dict; an empty set has to be written set().
            if (eat("}")) return py::new_dict({});
            // Dict and set share the opening brace, so the first item is read before the kind is
            // known, and the token after it decides.
            py::Value first = read();
            if (eat(":")) {
                std::vector<py::DictEntry> entries;
                entries.push_back({first, read()});
                while (eat(",")) {
                    // A closing brace straight after a comma ends the dict, which allows a
                    // trailing comma.
                    if (eat("}")) return py::new_dict(std::move(entries));
                    py::Value k = read();
                    expect(":");
                    entries.push_back({k, read()});
                }
                expect("}");
                return py::new_dict(std::move(entries));
            }
            std::vector<py::Value> items{first};
            while (eat(",")) {
                if (eat("}")) break;
                items.push_back(read());
            }
            eat("}");
            py::dedup_values(items);
            return py::new_set(std::move(items));
        }
        skip();
        if (i_ < s_.size() && (s_[i_] == '\'' || s_[i_] == '"')) return read_text();
        return read_number();
    }
    // The comma after an item is optional, so [1, 2,] is accepted. An unclosed list still ends: at
    // the end of the text read falls through to read_number, which throws on an empty number.
    std::vector<py::Value> read_items(std::string_view close) {
        std::vector<py::Value> items;
        while (!eat(close)) {
            items.push_back(read());
            eat(",");
        }
        return items;
    }
    // Starts with the cursor on the opening quote. Only that same quote character closes the text,
    // so the other kind may appear inside unescaped. Blanks are kept, since skip is not called
    // here.
    py::Value read_text() {
        const char q = s_[i_++];
        std::string out;
        while (i_ < s_.size() && s_[i_] != q) {
            char c = s_[i_++];
            if (c == '\\') {
                char e = s_[i_++];
                // Only n and t are translated; another escaped character stands for itself, which
                // covers both quotes and the backslash.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        ++i_;
        return py::new_str(std::move(out));
    }
    py::Value read_number() {
        std::size_t b = i_;
        if (i_ < s_.size() && (s_[i_] == '-' || s_[i_] == '+')) ++i_;
        bool is_float = false;
        // A sign is accepted here only directly after e or E, as in 1e-5. The leading sign was
        // consumed above, so looking back one character stays inside the text.
        while (i_ < s_.size()) {
            char c = s_[i_];
            if ((c >= '0' && c <= '9')) {
                ++i_;
            } else if (c == '.' || c == 'e' || c == 'E' ||
                       ((c == '-' || c == '+') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))) {
                is_float = true;
                ++i_;
            } else {
                break;
            }
        }
        std::string t(s_.substr(b, i_ - b));
        if (t.empty() || t == "-") throw std::runtime_error("bad literal: " + std::string(s_));
        if (is_float) {
            double d = 0;
            std::from_chars(t.data(), t.data() + t.size(), d);
            return py::Value::from_float(d);
        }
        // GMP's string parser accepts a leading minus but not a leading plus.
        if (t[0] == '+') t.erase(0, 1);
        // The explicit base 10 keeps leading zeros decimal: 010 is ten, not an octal eight.
        return py::int_from_bigint(sym::BigInt(t, 10));
    }
    std::string_view s_;
    std::size_t i_ = 0;
};

inline py::Value V(std::string_view s) { return LiteralReader(s).read_all(); }

// The repr of a result, or "!Kind(message)" for an error (debug text).
inline std::string show(const py::Result<py::Value>& r) {
    if (r.ok()) return py::repr(r.value());
    return "!" + py::debug_py_error(r.error());
}
// Leaves the value out of the text, so it also works for result types that py::repr cannot print.
template <class T>
inline std::string show_err(const py::Result<T>& r) {
    if (r.ok()) return "ok";
    return "!" + py::debug_py_error(r.error());
}

inline sym::BigInt big(std::string_view digits) { return sym::BigInt(std::string(digits), 10); }
inline sym::BigInt pow2(unsigned long n) {
    sym::BigInt r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, n);
    return r;
}
inline sym::BigInt pow10(unsigned long n) {
    sym::BigInt r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
    return r;
}

}  // namespace pytest
