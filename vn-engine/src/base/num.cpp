// Number text on the platform's correctly rounded conversions (std::to_chars);
// the engine only rearranges their digits.
#include "base/num.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace num {

namespace {

// Digits D (no point) and decimal exponent E of a scientific text "d.ddde±x".
struct Sci {
    std::string digits;
    int exp = 0;
};

// Expects an 'e' in t, as std::to_chars writes in scientific form: "1.25e-07" gives digits "125"
// and exp -7, so the value is d.dd times ten to exp.
Sci split_scientific(std::string_view t) {
    Sci s;
    std::size_t e = t.find('e');
    std::string_view mant = t.substr(0, e);
    for (char c : mant) {
        if (c != '.') s.digits += c;
    }
    std::string_view ex = t.substr(e + 1);
    // std::from_chars takes a leading minus but no plus, so "+16" would otherwise leave exp at 0.
    if (!ex.empty() && ex[0] == '+') ex.remove_prefix(1);
    std::from_chars(ex.data(), ex.data() + ex.size(), s.exp);
    return s;
}

// Pads the exponent to at least two digits: 5 gives "e+05", -120 gives "e-120".
void append_exponent(std::string& out, int e) {
    out += 'e';
    out += e < 0 ? '-' : '+';
    int a = std::abs(e);
    if (a < 10) out += '0';
    out += std::to_string(a);
}

}  // namespace

std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    char buf[64];
    // With no precision given, to_chars yields the shortest digits that read back; the sign is
    // dropped here and put back through out.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    Sci s = split_scientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    const std::string& d = s.digits;
    const int k = static_cast<int>(d.size());
    const int e = s.exp;
    std::string out = x < 0 ? "-" : "";
    if (e < -4 || e > 15) {
        out += d[0];
        if (k > 1) {
            out += '.';
            out.append(d, 1);
        }
        append_exponent(out, e);
    } else if (e < 0) {
        // 0.00012 has digits "12" and e = -4, so three zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += d;
    } else if (e + 1 < k) {
        // The point falls inside the digits: "12345" with e = 2 becomes "123.45".
        out.append(d, 0, static_cast<std::size_t>(e + 1));
        out += '.';
        out.append(d, static_cast<std::size_t>(e + 1));
    } else {
        out += d;
        // Zeros fill the places up to the units: "12" with e = 3 becomes "1200.0".
        out.append(static_cast<std::size_t>(e + 1 - k), '0');
        out += ".0";
    }
    return out;
}

std::string complex_part_repr(double x) {
    std::string s = float_repr(x);
    // Exponent forms such as "1e+16" pass unchanged; "-0.0" becomes "-0".
    if (std::isfinite(x) && s.size() >= 2 && s.compare(s.size() - 2, 2, ".0") == 0)
        s.resize(s.size() - 2);
    return s;
}

std::string format_significant(double x, unsigned n) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string out = std::signbit(x) ? "-" : "";
    if (x == 0.0) return out + "0";
    const int p = n == 0 ? 1 : static_cast<int>(n);
    // Enough room for 65536 digits plus sign, point and exponent.
    std::vector<char> buf(static_cast<std::size_t>(p) + 32);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                           std::chars_format::scientific, p - 1);
    Sci s = split_scientific(
        std::string_view(buf.data(), static_cast<std::size_t>(r.ptr - buf.data())));
    std::string d = s.digits;
    // The exponent is read after rounding, which can raise it: 9.99 to two digits is "1.0e+01", so
    // e is 1 and the result "10".
    const int e = s.exp;
    if (e < -4 || e >= p) {
        std::size_t last = d.find_last_not_of('0');
        out += d[0];
        if (last != std::string::npos && last > 0) {
            out += '.';
            out.append(d, 1, last);
        }
        append_exponent(out, e);
    } else if (e < 0) {
        std::string body(static_cast<std::size_t>(-e - 1), '0');
        body += d;
        // The first digit is nonzero, so this stops there at the latest: "00050" becomes "0005".
        body.erase(body.find_last_not_of('0') + 1);
        out += "0." + body;
    } else {
        // Here e < p, so d holds at least e + 1 digits. Only zeros after the point are dropped:
        // 100 to five digits stays "100".
        out.append(d, 0, static_cast<std::size_t>(e + 1));
        std::string rest = d.substr(static_cast<std::size_t>(e + 1));
        std::size_t last = rest.find_last_not_of('0');
        if (last != std::string::npos) {
            out += '.';
            out.append(rest, 0, last + 1);
        }
    }
    return out;
}

}  // namespace num
