// Format specifications: the grammar, padding and alignment, integers in the
// four bases, floats in the fixed, scientific and significant-digit forms
// (rounded exactly from the double's binary value), fractions in exact fixed
// point, and complex numbers part by part.
//
// Sections:
//   [SECTION] Text helpers
//   [SECTION] The grammar
//   [SECTION] Padding, grouping, exact rounding
//   [SECTION] Integers
//   [SECTION] Floats
//   [SECTION] Values
#include "modules/pyfmt.h"

#include <cmath>
#include <string>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "runtime/py_convert.h"
#include "runtime/py_text.h"

namespace pyfmt {

using py::PyError;

// ---- [SECTION] Text helpers -----------------------------------------------

namespace {

// Byte length of the first character of s (0 for an empty text).
std::size_t first_char_len(std::string_view s) {
    if (s.empty()) return 0;
    std::size_t n = 1;
    while (n < s.size() && utf8::is_cont(static_cast<unsigned char>(s[n]))) ++n;
    return n;
}

bool is_align(char c) { return c == '<' || c == '=' || c == '>' || c == '^'; }

PyError too_many_digits() { return PyError::value("Too many decimal digits in format string"); }
PyError precision_too_big() { return PyError::value("precision too big"); }

// A run of ASCII digits as an unsigned 64-bit number; none on overflow.
std::optional<std::uint64_t> digits_value(std::string_view d) {
    std::uint64_t v = 0;
    for (char c : d) {
        auto k = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so v never wraps. For 18446744073709551615 the last digit 5
        // allows v up to 1844674407370955161, which is just met; a last digit of 6 lowers that
        // limit by one and the number is refused.
        if (v > (UINT64_MAX - k) / 10) return std::nullopt;
        v = v * 10 + k;
    }
    return v;
}

}  // namespace

// ---- [SECTION] The grammar ------------------------------------------------

ParsedSpec parse_spec(std::string_view s) {
    // Reads the optional parts left to right in a fixed order, each step moving i only if its part
    // is present. The spec is stored in out just before the end, so an early return leaves it
    // empty and callers can tell that the text was refused.
    ParsedSpec out;
    FormatSpec f;
    std::size_t i = 0;
    // Fill and align: the fill may be any character, so look past its bytes.
    std::size_t c0 = first_char_len(s);
    // The second character is tested first, so an align sign can itself be the fill: "<<5" means
    // fill '<' and align '<'. "*^7" gives fill '*', align '^' and leaves i at the 7.
    if (c0 > 0 && c0 < s.size() && is_align(s[c0])) {
        f.fill = std::string(s.substr(0, c0));
        f.align = s[c0];
        i = c0 + 1;
    } else if (!s.empty() && is_align(s[0])) {
        f.align = s[0];
        i = 1;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) f.sign = s[i++];
    if (i < s.size() && s[i] == 'z') ++i;
    if (i < s.size() && s[i] == '#') {
        f.alternate = true;
        ++i;
    }
    if (i < s.size() && s[i] == '0') {
        f.zero = true;
        ++i;
    }
    std::size_t w0 = i;
    while (i < s.size() && text::is_digit(s[i])) ++i;
    if (i > w0) {
        auto w = digits_value(s.substr(w0, i - w0));
        // Covers both a width that overflows 64 bits and one above kMaxWidth, which bounds how
        // much fill pad_aligned can be asked to write.
        if (!w || *w > kMaxWidth) {
            out.refusal = Refusal::TooLarge;
            return out;
        }
        f.width = *w;
    }
    if (i < s.size() && (s[i] == ',' || s[i] == '_')) f.grouping = s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t p0 = i;
        while (i < s.size() && text::is_digit(s[i])) ++i;
        // A point without digits is refused without marking it as too large, which lets
        // format_float pass forms such as ".+2f" on to scan_float.
        if (i == p0) return out;
        // Only the 64-bit range is enforced here; the float and fraction formatters compare the
        // precision with kMaxFloatPrecision themselves.
        auto p = digits_value(s.substr(p0, i - p0));
        if (!p) {
            out.refusal = Refusal::TooLarge;
            return out;
        }
        f.has_precision = true;
        f.precision = *p;
    }
    std::string_view rest = s.substr(i);
    // At most one character may remain as the type. Whether it is a known letter is not decided
    // here but by the formatter that uses the spec.
    if (utf8::count(rest) > 1) return out;
    f.type = std::string(rest);
    // The 0 flag becomes a fill of zeros after the sign, but only if no align was given: "*<05"
    // keeps its '*' and '<'. Later code therefore needs to look at fill and align alone.
    if (f.zero && f.align == 0) {
        f.fill = "0";
        f.align = '=';
    }
    out.spec = std::move(f);
    return out;
}

// ---- [SECTION] Padding, grouping, exact rounding ----------------------------

std::string pad_aligned(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                        std::string_view body, char default_align) {
    // The width counts characters, not bytes, and a sign counts as one.
    std::size_t n = utf8::count(body) + utf8::count(prefix) + (sign.empty() ? 0 : 1);
    std::string out;
    if (spec.width <= n) {
        out.reserve(sign.size() + prefix.size() + body.size());
        out += sign;
        out += prefix;
        out += body;
        return out;
    }
    std::size_t p = spec.width - n;
    auto fills = [&](std::size_t k) {
        for (std::size_t j = 0; j < k; ++j) out += spec.fill;
    };
    // An align of 0 means that none was given, so the caller's default applies: '<' for a
    // character from the c type, '>' for numbers.
    switch (spec.align ? spec.align : default_align) {
    case '<':
        out += sign;
        out += prefix;
        out += body;
        fills(p);
        break;
    // The fill goes between the prefix and the digits. With sign "-", prefix "0x", body "1f", fill
    // '0' and width 8, n is 5 and the result is "-0x0001f".
    case '=':
        out += sign;
        out += prefix;
        fills(p);
        out += body;
        break;
    case '^':
        fills(p / 2);
        out += sign;
        out += prefix;
        out += body;
        // An odd remainder goes to the right: with p = 3, one fill stands on the left and two on
        // the right.
        fills(p - p / 2);
        break;
    default:  // '>'
        fills(p);
        out += sign;
        out += prefix;
        out += body;
        break;
    }
    return out;
}

std::string group_thousands(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        out += '-';
        i = 1;
    }
    std::size_t d0 = i;
    while (i < text.size() && text::is_digit(text[i])) ++i;
    std::size_t run = i - d0;
    // Without leading digits, as in "inf", the text is returned unchanged.
    if (run == 0) return std::string(text);
    for (std::size_t k = 0; k < run; ++k) {
        // Counts the digits still to come: with 7 digits, commas fall before the second and the
        // fifth, so "-1234567.891" becomes "-1,234,567.891". What follows the first run of digits
        // is copied as it is.
        if (k > 0 && (run - k) % 3 == 0) out += ',';
        out += text[d0 + k];
    }
    out += text.substr(i);
    return out;
}

sym::BigInt round_half_even(const sym::Rational& r) {
    sym::BigInt f;
    // Floor division keeps the remainder non-negative for negative values too, so one comparison
    // serves both signs. It relies on a positive denominator, which a canonical GMP rational has.
    mpz_fdiv_q(f.get_mpz_t(), r.get_num_mpz_t(), r.get_den_mpz_t());
    // Twice the remainder against the denominator: 2 (num - f den) <=> den.
    sym::BigInt twice_rem = 2 * (r.get_num() - f * r.get_den());
    int c = cmp(twice_rem, r.get_den());
    // A tie moves up only from an odd floor, which lands on the even neighbour: 5/2 stays at 2 and
    // 7/2 goes from 3 to 4. For -5/2 the floor is -3, which is odd, so the result is -2.
    if (c > 0 || (c == 0 && mpz_odd_p(f.get_mpz_t()))) f += 1;
    return f;
}

namespace {

sym::BigInt pow10(std::uint64_t k) {
    sym::BigInt p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, k);
    return p;
}

std::string decimal(const sym::BigInt& n) { return n.get_str(10); }

}  // namespace

// ---- [SECTION] Integers ---------------------------------------------------

namespace {

constexpr std::string_view kDigitLimitText =
    "Exceeds the limit (4300 digits) for integer string conversion; use                          "
    "sys.set_int_max_str_digits() to increase the limit";

// Inserts sep between groups of `size` digits counted from the right.
std::string group_digits(std::string_view digits, char sep, std::size_t size) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t k = 0; k < n; ++k) {
        // With six hex digits and size 4, the separator falls where four digits remain: "ff00ff"
        // becomes "ff_00ff".
        if (k > 0 && (n - k) % size == 0) out += sep;
        out += digits[k];
    }
    return out;
}

}  // namespace

std::optional<py::Result<std::string>> format_int(const sym::BigInt& n, std::string_view text) {
    ParsedSpec parsed = parse_spec(text);
    // An empty optional means that the spec is not one for integers, and format_integer then tries
    // the float forms. An error inside a filled optional is final.
    if (!parsed.spec) return std::nullopt;
    const FormatSpec& f = *parsed.spec;
    int base = 10;
    if (f.type.empty() || f.type == "d" || f.type == "n") {
        base = 10;
    } else if (f.type == "b") {
        base = 2;
    } else if (f.type == "o") {
        base = 8;
    } else if (f.type == "x" || f.type == "X") {
        base = 16;
    } else if (f.type == "c") {
        // Surrogates are refused along with values outside Unicode, since they have no valid UTF-8
        // form. The check comes before get_ui, which on a larger number would return only its low
        // bits.
        if (sgn(n) < 0 || cmp(n, 0x10FFFF) > 0 || (cmp(n, 0xD800) >= 0 && cmp(n, 0xDFFF) <= 0)) {
            return py::Result<std::string>(
                py::fail(PyError::value("%c arg not in range(0x110000)")));
        }
        std::string ch;
        utf8::append(ch, static_cast<std::uint32_t>(n.get_ui()));
        return py::Result<std::string>(pad_aligned(f, "", "", ch, '<'));
    } else {
        return std::nullopt;
    }
    if (f.has_precision) {
        return py::Result<std::string>(
            py::fail(PyError::value("Precision not allowed in integer format specifier")));
    }
    if (f.grouping == ',' && base != 10) {
        return py::Result<std::string>(
            py::fail(PyError::value("Cannot specify ',' with '" + f.type + "'.")));
    }
    // The digits are made from the magnitude and the sign is kept apart, so that pad_aligned can
    // put fill between the two.
    sym::BigInt mag = abs(n);
    std::string digits;
    if (base == 10) {
        std::size_t bits = mpz_sizeinbase(mag.get_mpz_t(), 2);
        // The bit length decides nearly all cases without a conversion. 10^4300 has 14285 bits, so
        // a number of more than 14288 bits is surely too long and one of up to 14284 bits surely
        // fits; only those in between have their digits counted below.
        if (bits > 14288)
            return py::Result<std::string>(py::fail(PyError::value(std::string(kDigitLimitText))));
        digits = decimal(mag);
        if (bits > 14284 && digits.size() > 4300) {
            return py::Result<std::string>(py::fail(PyError::value(std::string(kDigitLimitText))));
        }
    } else {
        digits = mag.get_str(base);
        if (f.type == "X") {
            for (char& c : digits) {
                if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    // Decimal digits are grouped by 3 and the other bases by 4, so 65536 with "_x" gives "1_0000".
    if (f.grouping) digits = group_digits(digits, f.grouping, base == 10 ? 3 : 4);
    std::string sign;
    if (sgn(n) < 0) {
        sign = "-";
    } else if (f.sign == ' ') {
        sign = " ";
    } else if (f.sign == '+') {
        sign = "+";
    }
    std::string prefix;
    // The type letter doubles as the second character of the prefix, so "X" gives "0X" to match
    // its upper-case digits. Base 10 has no prefix, which also covers an empty type.
    if (f.alternate && base != 10) prefix = "0" + f.type;
    return py::Result<std::string>(pad_aligned(f, sign, prefix, digits, '>'));
}

// ---- [SECTION] Floats -----------------------------------------------------

std::string format_fixed(double x, std::uint64_t d, bool grouping) {
    // Infinities and NaN have no rational value, so they are turned away before the exact
    // conversion below.
    if (!std::isfinite(x)) return num::format_significant(x, 6);
    sym::Rational r(std::fabs(x));  // exact: every double is a dyadic rational
    // Scaling by 10^d turns rounding to d decimals into rounding to an integer. For 0.125 and d =
    // 2 this is 12.5, an exact tie, which goes to the even 12 and prints as "0.12".
    sym::BigInt q = round_half_even(r * sym::Rational(pow10(d)));
    std::string s = decimal(q);
    // Pads to at least d + 1 digits so that one stands before the point: "12" with d = 2 becomes
    // "012" and then "0.12".
    if (s.size() <= d) s.insert(0, d + 1 - s.size(), '0');
    std::string out;
    // Uses the sign bit rather than a comparison, so -0.0 keeps its sign, and so does a negative
    // value that rounds to zero.
    if (std::signbit(x)) out += '-';
    if (d == 0) {
        out += s;
    } else {
        out.append(s, 0, s.size() - d);
        out += '.';
        out.append(s, s.size() - d, d);
    }
    return grouping ? group_thousands(out) : out;
}

std::string format_exp(double x, std::uint64_t p) {
    if (!std::isfinite(x)) return num::format_significant(x, 6);
    std::string out;
    if (std::signbit(x)) out += '-';
    sym::BigInt q;
    long e = 0;
    // Zero has no decimal exponent, so the search below would not end. With q = 0 and e = 0, the
    // zero padding further down gives "0.00e+00" for p = 2.
    if (x == 0.0) {
        q = 0;
    } else {
        sym::Rational r(std::fabs(x));
        int be = 0;
        // frexp gives |x| = m * 2^be with m from 0.5 up to but not including 1, so be - 1 is the
        // floor of log2 |x|. For 1000, be is 10, the estimate is floor(2.709) = 2, and the first
        // loop raises it to 3.
        std::frexp(x, &be);
        // An estimate of floor(log10 |x|), then corrected exactly.
        e = static_cast<long>(std::floor((be - 1) * 0.30102999566398120));
        auto pow10q = [](long k) {
            return k >= 0 ? sym::Rational(pow10(static_cast<std::uint64_t>(k)))
                          : sym::Rational(sym::BigInt(1), pow10(static_cast<std::uint64_t>(-k)));
        };
        while (cmp(r, pow10q(e + 1)) >= 0) ++e;
        while (cmp(r, pow10q(e)) < 0) --e;
        // Moves the point so that the integer part has p + 1 digits; the shift may be negative.
        // For 12345 with p = 2, e is 4 and the shift -2, so 123.45 rounds to 123 and prints as
        // "1.23e+04".
        long shift = static_cast<long>(p) - e;
        q = round_half_even(r * pow10q(shift));
        // Rounding up can add a digit: 9.996 with p = 2 becomes 999.6 and then 1000. That can only
        // be 10^(p + 1) itself, so the division is exact and gives "1.00e+01".
        if (cmp(q, pow10(p + 1)) >= 0) {
            q /= 10;
            ++e;
        }
    }
    std::string s = decimal(q);
    if (s.size() < p + 1) s.insert(0, p + 1 - s.size(), '0');
    out += s[0];
    if (p > 0) {
        out += '.';
        out.append(s, 1, std::string::npos);
    }
    out += 'e';
    out += e < 0 ? '-' : '+';
    std::string ed = std::to_string(e < 0 ? -e : e);
    // The exponent has at least two digits, as in "e+05", and grows when it needs more, as in
    // "e+100".
    if (ed.size() < 2) out += '0';
    out += ed;
    return out;
}

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The scan for specifications without width, align or the sign " " (and for
// those the grammar refuses): [+][,][.N]type.
py::Result<std::string> scan_float(double x, std::string_view s) {
    bool plus = false;
    bool grouping = false;
    std::size_t i = 0;
    if (i < s.size() && s[i] == '+') {
        plus = true;
        ++i;
    }
    if (i < s.size() && s[i] == ',') {
        grouping = true;
        ++i;
    }
    std::string_view rest = s.substr(i);
    std::size_t cut = 0;
    while (cut < rest.size() && rest[cut] != '%' && !is_ascii_letter(rest[cut])) ++cut;
    std::string_view prec_part = rest.substr(0, cut);
    std::string_view type = rest.substr(cut);
    std::optional<std::uint64_t> prec;
    if (prec_part.size() >= 2 && prec_part[0] == '.') {
        std::string_view d = prec_part.substr(1);
        // Accepts a plus sign before the digits, as in ".+2f", a form that parse_spec refuses.
        if (!d.empty() && d[0] == '+') d.remove_prefix(1);
        if (!d.empty() && std::all_of(d.begin(), d.end(), text::is_digit)) {
            prec = digits_value(d);
            if (!prec) return py::fail(too_many_digits());
        }
    }
    // Checked before any formatting, because the fixed and exponent forms build a power of ten of
    // this size.
    if (prec && *prec > kMaxFloatPrecision) return py::fail(precision_too_big());
    std::string out;
    auto sig = [&](unsigned dflt) {
        std::string t = num::format_significant(x, prec ? static_cast<unsigned>(*prec) : dflt);
        return grouping ? group_thousands(t) : t;
    };
    // Without a type letter, as in ",", 12 significant digits are the default, where g uses 6.
    if (type.empty()) {
        out = sig(12);
    } else if (type == "g" || type == "G") {
        out = sig(6);
    } else if (type == "e" || type == "E") {
        out = format_exp(x, prec.value_or(6));
    } else if (type == "f" || type == "F") {
        out = format_fixed(x, prec.value_or(6), grouping);
    } else if (type == "%") {
        out = format_fixed(x * 100.0, prec.value_or(6), grouping) + "%";
    } else {
        out = num::float_repr(x);
    }
    // Added last, so a result that already begins with '-' gets no second sign.
    if (plus && (out.empty() || out[0] != '-')) out.insert(0, "+");
    return out;
}

}  // namespace

py::Result<std::string> format_float(double x, std::string_view spec) {
    if (spec.empty()) return num::float_repr(x);
    ParsedSpec parsed = parse_spec(spec);
    // A number that is too large is an error here, while a spec refused for its form goes on to
    // scan_float.
    if (parsed.refusal == Refusal::TooLarge) return py::fail(too_many_digits());
    // Layout is separated from the number: the spec is rebuilt without width and align, formatted
    // by a nested call, and the result padded. For 3.14159 with ">+10.2f" the nested spec is
    // "+.2f", the text "+3.14", and five spaces go in front.
    if (parsed.spec && (parsed.spec->width > 0 || parsed.spec->align || parsed.spec->sign == ' ')) {
        const FormatSpec& f = *parsed.spec;
        std::string inner;
        // The parts are put back in the order in which scan_float reads them. The 0 flag needs no
        // place, since parse_spec has already turned it into fill and align.
        if (f.sign == '+') inner += '+';
        if (f.grouping) inner += f.grouping;
        if (f.has_precision) inner += "." + std::to_string(f.precision);
        inner += f.type;
        std::string text;
        if (inner.empty()) {
            text = num::float_repr(x);
        } else {
            VN_TRY(text, format_float(x, inner));
        }
        std::string_view body = text;
        std::string sign;
        // The sign is taken off so that '=' can fill behind it: -1.5 with "08.2f" is formatted as
        // "-1.50" and padded to "-0001.50".
        if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
            sign = std::string(1, body[0]);
            body.remove_prefix(1);
        } else if (f.sign == ' ') {
            sign = " ";
        }
        return pad_aligned(f, sign, "", body, '>');
    }
    return scan_float(x, spec);
}

// ---- [SECTION] Values -----------------------------------------------------

namespace {

// A big integer as a double: the 64 leading bits of the magnitude rounded to a
// double, scaled by the remaining bits; Overflow when that is infinite.
py::Result<double> bigint_to_double(const sym::BigInt& n) {
    sym::BigInt mag = abs(n);
    std::size_t bits = mpz_sizeinbase(mag.get_mpz_t(), 2);
    std::size_t rest = bits > 64 ? bits - 64 : 0;
    // The largest double is below 2^1024, so such a number overflows in any case; the early exit
    // also keeps the exponent passed to ldexp within an int.
    if (rest > 2000) return py::fail(PyError::overflow());
    sym::BigInt top;
    mpz_fdiv_q_2exp(top.get_mpz_t(), mag.get_mpz_t(), rest);
    // Must start at 0, because mpz_export writes nothing for a zero value. Otherwise top has at
    // most 64 bits and fills this single word.
    std::uint64_t t = 0;
    mpz_export(&t, nullptr, -1, sizeof t, 0, 0, top.get_mpz_t());
    double d = std::ldexp(static_cast<double>(t), static_cast<int>(rest));
    if (std::isinf(d)) return py::fail(PyError::overflow());
    return sgn(n) < 0 ? -d : d;
}

py::Result<std::string> format_integer(const sym::BigInt& n, std::string_view spec) {
    // Integer forms come first. A type such as f gives an empty optional, and the number is then
    // formatted as a double: 5 with ".2f" gives "5.00".
    auto r = format_int(n, spec);
    if (r) return std::move(*r);
    // format_int returns the same empty optional for an oversized number in the spec and for a
    // foreign type, so the spec is parsed again to tell them apart.
    if (parse_spec(spec).refusal == Refusal::TooLarge && !parse_spec(spec).spec) {
        return py::fail(too_many_digits());
    }
    VN_TRY(double d, bigint_to_double(n));
    return format_float(d, spec);
}

// ".Nf" (optionally ".+Nf"): the number of decimals, or none for any other form.
std::optional<std::string_view> exact_fixed_digits(std::string_view s) {
    // Three characters are the shortest match, as in ".2f". A width or a sign in front, as in
    // "10.2f", does not match, and such a fraction is formatted as a double.
    if (s.size() < 3 || s.front() != '.' || s.back() != 'f') return std::nullopt;
    std::string_view d = s.substr(1, s.size() - 2);
    if (!d.empty() && d[0] == '+') d.remove_prefix(1);
    if (d.empty() || !std::all_of(d.begin(), d.end(), text::is_digit)) return std::nullopt;
    return d;
}

py::Result<std::string> format_fraction_fixed(const sym::Rational& r, std::string_view digits) {
    auto n = digits_value(digits);
    if (!n) return py::fail(too_many_digits());
    if (*n > kMaxFloatPrecision) return py::fail(precision_too_big());
    std::uint64_t d = *n;
    // Works like format_fixed but on the fraction itself, with no double in between: 1/3 with 2
    // digits gives 100/3, rounded to 33 and printed as "0.33".
    sym::BigInt q = round_half_even(r * sym::Rational(pow10(d)));
    // An integer zero has no sign, so the sign is taken from r when q is 0: -1/1000 with 2 digits
    // prints "-0.00".
    bool negative = sgn(q) < 0 || (sgn(q) == 0 && sgn(r) < 0);
    std::string s = decimal(abs(q));
    if (s.size() <= d) s.insert(0, d + 1 - s.size(), '0');
    std::string out;
    if (negative) out += '-';
    if (d == 0) {
        out += s;
    } else {
        out.append(s, 0, s.size() - d);
        out += '.';
        out.append(s, s.size() - d, d);
    }
    return out;
}

PyError no_format(std::string_view spec) {
    return PyError::unsupported("format spec " + std::string(spec) + " for this value");
}

}  // namespace

py::Result<std::string> format_value(const py::Value& v, std::string_view spec) {
    switch (v.kind()) {
    case py::Kind::Bool:
        // The words appear only without a spec; with one, a Bool is formatted as 1 or 0, so True
        // with "03d" gives "001".
        if (spec.empty()) return std::string(v.as_bool() ? "True" : "False");
        return format_integer(sym::BigInt(v.as_bool() ? 1 : 0), spec);
    case py::Kind::Int:
        if (spec.empty()) return std::to_string(v.as_int());
        return format_integer(sym::BigInt(static_cast<long>(v.as_int())), spec);
    case py::Kind::BigInt: {
        const sym::BigInt& n = v.as_bigint();
        if (spec.empty() || spec == "d") return py::bigint_to_decimal(n);
        if (spec == "," || spec == ",d") {
            VN_TRY(std::string t, py::bigint_to_decimal(n));
            return group_thousands(t);
        }
        return format_integer(n, spec);
    }
    case py::Kind::Float:
        return format_float(v.as_float(), spec);
    case py::Kind::Complex: {
        if (spec.empty()) return py::to_str(v);
        py::ComplexPair c = v.as_complex_pair();
        VN_TRY(std::string re, format_float(c.re, spec));
        VN_TRY(std::string im, format_float(c.im, spec));
        // The imaginary part needs a sign of its own to separate it from the real part: 1+2j with
        // ".1f" gives "1.0+2.0j", without parentheses.
        if (im.empty() || (im[0] != '-' && im[0] != '+')) im.insert(0, "+");
        return re + im + "j";
    }
    case py::Kind::Fraction: {
        if (spec.empty()) return py::to_str(v);
        // Only the plain fixed form is computed exactly; other specs go through the nearest double
        // that to_float yields.
        if (auto d = exact_fixed_digits(spec)) return format_fraction_fixed(v.as_fraction(), *d);
        VN_TRY(double x, py::to_float(v));
        return format_float(x, spec);
    }
    case py::Kind::Str:
        if (spec.empty()) return std::string(v.as_str());
        return py::fail(no_format(spec));
    case py::Kind::None:
    VN_CASE_CONTAINERS:
    VN_CASE_OPAQUE:
    VN_CASE_MATH:
        if (spec.empty()) return py::to_str(v);
        return py::fail(no_format(spec));
    }
    return py::fail(no_format(spec));
}

}  // namespace pyfmt
