// Fraction text: the grammar of Fraction("...") and the rational of a
// double's shortest repr.
#include "runtime/pyfrac.h"

#include <charconv>
#include <cmath>

#include "base/num.h"
#include "runtime/py_detail.h"
#include "runtime/py_text.h"

namespace pyfrac {

namespace {

// An empty text passes as well, which is what lets "1." and ".5" through with one part missing.
// Callers that need at least one digit test for emptiness themselves.
bool all_digits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Leading zeros are cut first, so "007" gives 7. An empty or all-zero text gives 0 without
// reaching the BigInt constructor. The text must already have passed all_digits.
sym::BigInt digits_value(std::string_view s) {
    std::size_t nz = s.find_first_not_of('0');
    if (nz == std::string_view::npos) return 0;
    return sym::BigInt(std::string(s.substr(nz)), 10);
}

// k must not be negative, because the cast would turn it into a huge power. parse_fraction passes
// k or -k, at most 100000.
sym::BigInt pow10(std::int64_t k) {
    sym::BigInt p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return p;
}

}  // namespace

// Trace of "-1.25e1": the sign is set aside, exp is 1 and two fraction digits give k = -1. The
// digits 125 over 10 reduce to 25/2, and the sign makes it -25/2.
py::Result<sym::Rational> parse_fraction(std::string_view text) {
    auto invalid = [&] {
        return py::fail(py::PyError::value("Invalid literal for Fraction: " + py::repr_str(text)));
    };
    std::string_view s = py::detail::trim_white_space(text);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    sym::Rational q;
    // Both sides must be bare digits, so a second slash, an inner sign or a blank beside the slash
    // is invalid.
    if (std::size_t slash = s.find('/'); slash != std::string_view::npos) {
        std::string_view n = s.substr(0, slash), d = s.substr(slash + 1);
        if (n.empty() || d.empty() || !all_digits(n) || !all_digits(d)) return invalid();
        sym::BigInt den = digits_value(d);
        // Tested before the Rational is built, since GMP cannot canonicalize a zero denominator.
        if (den == 0) return py::fail(py::PyError::zero_division());
        q = sym::Rational(digits_value(n), den);
        q.canonicalize();
    } else {
        std::string_view mant = s;
        std::int64_t exp = 0;
        if (std::size_t e = s.find_first_of("eE"); e != std::string_view::npos) {
            mant = s.substr(0, e);
            std::string_view et = s.substr(e + 1);
            bool eneg = false;
            if (!et.empty() && (et[0] == '+' || et[0] == '-')) {
                eneg = et[0] == '-';
                et.remove_prefix(1);
            }
            if (et.empty() || !all_digits(et)) return invalid();
            // The exponent with its sign must fit in 64 bits.
            std::string signed_text(eneg ? "-" : "");
            // The minus is parsed together with the digits because INT64_MIN has no positive
            // counterpart in 64 bits. A plus is left out, as from_chars does not accept one.
            signed_text.append(et);
            auto r =
                std::from_chars(signed_text.data(), signed_text.data() + signed_text.size(), exp);
            if (r.ec != std::errc()) return invalid();
        }
        std::string_view ip = mant, fp;
        if (std::size_t dot = mant.find('.'); dot != std::string_view::npos) {
            ip = mant.substr(0, dot);
            fp = mant.substr(dot + 1);
        }
        if (!all_digits(ip) || !all_digits(fp) || (ip.empty() && fp.empty())) return invalid();
        // k = exp - fraction digits, computed without overflow.
        const auto nfrac = static_cast<std::int64_t>(fp.size());
        if (exp < INT64_MIN + nfrac) {
            return py::fail(py::PyError::unsupported("a decimal exponent beyond 100000"));
        }
        const std::int64_t k = exp - nfrac;
        // The limit applies to k, not to the written exponent: "1.5e100001" has k = 100000 and is
        // read. It also holds for a zero mantissa, so "0e200000" is refused.
        if (k < -100000 || k > 100000) {
            return py::fail(py::PyError::unsupported("a decimal exponent beyond 100000"));
        }
        // Dropping the point turns "1.25" into 125, and k = -2 restores the scale as 125/100,
        // reduced to 5/4.
        sym::BigInt n = digits_value(std::string(ip) + std::string(fp));
        if (k >= 0) {
            q = sym::Rational(n * pow10(k));
        } else {
            q = sym::Rational(n, pow10(-k));
            q.canonicalize();
        }
    }
    if (neg) q = -q;
    return q;
}

// Going through the repr gives the short decimal rather than the exact binary value. Finite
// doubles stay far inside the exponent limit of parse_fraction.
std::optional<sym::Rational> fraction_from_float(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    auto r = parse_fraction(num::float_repr(x));
    if (!r.ok()) return std::nullopt;
    return std::move(r).value();
}

}  // namespace pyfrac
