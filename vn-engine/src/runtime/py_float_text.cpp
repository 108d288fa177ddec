// The reader of decimal float text.
#include "runtime/py_float_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "base/text.h"
#include "base/utf8.h"
#include "runtime/py_detail.h"

namespace py {

namespace {

// Copies a run of digits with "_" allowed only between two digits; false when
// the run breaks that rule. Stops at the first character that is neither.
bool take_digits(std::string_view s, std::size_t& i, std::string& out, std::size_t& count) {
    count = 0;
    while (i < s.size()) {
        char c = s[i];
        if (text::is_digit(c)) {
            out += c;
            ++count;
            ++i;
        } else if (c == '_') {
            // An underscore needs a digit already taken in this run and another right after it:
            // "1_000" passes, while "_1", "1_" and "1__0" fail. The count restarts for each run,
            // so "1._5" fails too.
            if (count == 0 || i + 1 >= s.size() || !text::is_digit(s[i + 1])) return false;
            ++i;
        } else {
            break;
        }
    }
    return true;
}

}  // namespace

// Checks the grammar by hand while copying the text without underscores into clean, then lets
// from_chars do the rounding. The sign is kept apart in neg and applied at the end, because
// from_chars takes no leading plus.
std::optional<double> parse_float_text(std::string_view text) {
    std::string_view s = py::detail::trim_white_space(text);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (utf8::ascii_equals_lower(s, "inf") || utf8::ascii_equals_lower(s, "infinity"))
        return neg ? -INFINITY : INFINITY;
    if (utf8::ascii_equals_lower(s, "nan")) return neg ? -NAN : NAN;
    std::string clean;
    std::size_t i = 0, int_digits = 0, frac_digits = 0, exp_digits = 0;
    if (!take_digits(s, i, clean, int_digits)) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        ++i;
        if (!take_digits(s, i, clean, frac_digits)) return std::nullopt;
    }
    // One side of the point may be empty, so "5." and ".5" read, but "." alone or an empty text
    // does not.
    if (int_digits + frac_digits == 0) return std::nullopt;
    std::string exp_text;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        clean += 'e';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            clean += s[i];
            exp_text += s[i];
            ++i;
        }
        // Marks where the exponent digits begin in clean, so that exp_text receives the sign and
        // digits without the "e".
        std::size_t before = clean.size();
        if (!take_digits(s, i, clean, exp_digits) || exp_digits == 0) return std::nullopt;
        exp_text += clean.substr(before);
    }
    // Anything left over, such as a second point or inner blank, rejects the whole text.
    if (i != s.size()) return std::nullopt;
    double d = 0.0;
    auto r =
        std::from_chars(clean.data(), clean.data() + clean.size(), d, std::chars_format::general);
    // from_chars reports overflow and underflow with the same code and leaves d unchanged, so the
    // two must be told apart here.
    if (r.ec == std::errc::result_out_of_range) {
        // The text is beyond the double range one way or the other: judge the
        // magnitude from the position of the first significant digit.
        long long e = 0;
        bool big_exp = false;
        {
            std::string_view et = exp_text;
            bool eneg = !et.empty() && et[0] == '-';
            if (!et.empty() && (et[0] == '-' || et[0] == '+')) et.remove_prefix(1);
            for (char c : et) {
                // Stops accumulating long before e could overflow; a longer exponent is replaced
                // below by a fixed bound of the same sign.
                if (e > 1000000000LL) {
                    big_exp = true;
                    break;
                }
                e = e * 10 + (c - '0');
            }
            if (eneg) e = -e;
            if (big_exp) e = eneg ? -2000000000LL : 2000000000LL;
        }
        std::string_view mant = std::string_view(clean).substr(0, clean.find('e'));
        std::size_t point = mant.find('.');
        if (point == std::string_view::npos) point = mant.size();
        std::size_t first = mant.find_first_not_of("0.");
        // The power of ten that puts the first significant digit right after the point: "123"
        // gives 3 and "0.001" gives -2.
        long long pos = first == std::string_view::npos ? 0
                        : first < point                 ? static_cast<long long>(point - first)
                                        : -static_cast<long long>(first - point) + 1;
        // "1e400" gives 400 + 1 > 0 and so infinity; "0.001e-400" gives -400 - 2 and so zero.
        d = (e + pos > 0) ? INFINITY : 0.0;
    } else if (r.ec != std::errc() || r.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    // Negating last keeps the sign of a zero, so "-0" and "-1e-400" both give -0.0.
    return neg ? -d : d;
}

}  // namespace py
