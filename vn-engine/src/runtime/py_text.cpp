// repr and str of every kind, the quoted form of texts, and the decimal text
// of big integers under the 4300-digit limit.
#include "runtime/py_text.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "exact/pysym_poly.h"
#include "exact/sym_print.h"
#include "runtime/py_payload.h"

namespace py {

namespace {

// Renders every kind of runtime value as Python-style text. repr dispatches on the kind, and the
// container helpers call it again for their elements; to_str differs from it only for texts and
// fractions at the top level. While a container is being rendered its address sits in a per-thread
// list, which is how self-reference and excessive depth are cut short. Lists, sets and dicts also
// need a read borrow and are abbreviated without one. Big integers pass through bigint_to_decimal,
// whose limit error repr replaces with a bit count.
constexpr std::size_t kMaxStrDigits = 4300;

// GMP counts the bits of the magnitude, so n and -n give the same text.
std::string bits_text(const sym::BigInt& n) {
    return "<int of " + std::to_string(mpz_sizeinbase(n.get_mpz_t(), 2)) + " bits>";
}

std::string rational_text(const sym::Rational& q, const char* sep) {
    return q.get_num().get_str() + sep + q.get_den().get_str();
}

std::string complex_repr(ComplexPair c) {
    std::string im = num::complex_part_repr(c.im);
    if (im.empty() || im[0] != '-') im.insert(0, 1, '+');
    // Only a positive zero real part is dropped, along with the brackets; -0.0 is still written
    // out. The imaginary part is formatted afresh because im may already carry the joining '+'.
    if (c.re == 0.0 && !std::signbit(c.re)) return num::complex_part_repr(c.im).append("j");
    std::string out(1, '(');
    out.append(num::complex_part_repr(c.re)).append(im).append("j)");
    return out;
}

// Holders being rendered on this thread: a container met again inside itself,
// or nested deeper than kMaxNesting, is shown as "[...]" (or "{...}", "(...)")
// instead of recursing until the stack runs out.
constexpr std::size_t kMaxNesting = 800;
thread_local std::vector<const void*> t_rendering;

// Entries are removed from the back, so guards must end in reverse order of creation, as scoped
// locals do. A container leaves the list when its own rendering ends, so one that occurs twice
// side by side is written in full both times.
class RenderGuard {
  public:
    explicit RenderGuard(const void* holder) {
        entered_ = t_rendering.size() < kMaxNesting &&
                   std::find(t_rendering.begin(), t_rendering.end(), holder) == t_rendering.end();
        if (entered_) t_rendering.push_back(holder);
    }
    ~RenderGuard() {
        if (entered_) t_rendering.pop_back();
    }
    bool entered() const { return entered_; }

  private:
    bool entered_;
};

void join_reprs(std::string& out, std::span<const Value> xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += ", ";
        out += repr(xs[i]);
    }
}

std::string list_repr(const Value& v) {
    py::List& l = v.as_list();
    const bool is_set = v.is(Kind::Set);
    RenderGuard g(&l);
    ReadBorrow rb(l.borrow);
    if (!g.entered() || !rb.ok()) return is_set ? "{...}" : "[...]";
    // Empty braces would read as an empty dict.
    if (is_set && l.items.empty()) return "set()";
    std::string out = is_set ? "{" : "[";
    join_reprs(out, l.items);
    out += is_set ? "}" : "]";
    return out;
}

std::string tuple_repr(const py::Tuple& t) {
    RenderGuard g(&t);
    if (!g.entered()) return "(...)";
    if (t.items.size() == 1) {
        std::string one(1, '(');
        // The trailing comma tells a one-element tuple from a bracketed value: (1,) and not (1).
        return one.append(repr(t.items[0])).append(",)");
    }
    std::string out = "(";
    join_reprs(out, t.items);
    return out + ")";
}

std::string dict_repr(py::Dict& d) {
    RenderGuard g(&d);
    ReadBorrow rb(d.borrow);
    if (!g.entered() || !rb.ok()) return "{...}";
    std::string out = "{";
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        if (i) out += ", ";
        out += repr(d.entries[i].key);
        out += ": ";
        out += repr(d.entries[i].value);
    }
    return out + "}";
}

// The repr of a value whose payload's owner gives it, else "<{type}>".
std::string payload_repr(const Value& v) {
    if (auto r = payload_ops(v.kind()).repr) return r(v);
    return "<" + std::string(type_name(v)) + ">";
}

}  // namespace

Result<std::string> bigint_to_decimal(const sym::BigInt& n) {
    const std::size_t bits = n == 0 ? 0 : mpz_sizeinbase(n.get_mpz_t(), 2);
    auto limit_error = [] {
        return fail(
            PyError::value("Exceeds the limit (4300 digits) for integer string conversion; "
                           "use sys.set_int_max_str_digits() to increase the limit"));
    };
    // At 14289 bits the magnitude is at least 2**14288, above 10**4300 (about 2**14284.3), so the
    // number is refused without paying for the conversion.
    if (bits >= 14289) return limit_error();
    std::string s = n.get_str();
    // Up to 14284 bits the magnitude is below 10**4300 and the limit cannot be passed. From 14285
    // bits on it may be, so the digits are counted, leaving out the minus sign.
    if (bits >= 14285) {
        std::size_t digits = s.size() - (s[0] == '-' ? 1 : 0);
        if (digits > kMaxStrDigits) return limit_error();
    }
    return s;
}

std::string repr_str(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // Double quotes are used only when they spare an escape: it's becomes "it's", but a text with
    // both quote characters stays in single quotes and has its single quotes escaped.
    const char q = (has_single && !has_double) ? '"' : '\'';
    std::string out(1, q);
    static const char kHex[] = "0123456789abcdef";
    for (char ch : text) {
        // With a signed char, bytes from 128 up would be negative and match the control-character
        // test; as unsigned they are copied unchanged, which keeps UTF-8 sequences whole.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == static_cast<unsigned char>(q)) {
            out += '\\';
            out += ch;
        } else if (c < 32 || c == 127) {
            out += "\\x";
            // High half first, then low: byte 27 gives 1 and 11, written as \x1b.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    out += q;
    return out;
}

std::string repr(const Value& v) {
    switch (v.kind()) {
    case Kind::None:
        return "None";
    case Kind::Bool:
        return v.as_bool() ? "True" : "False";
    case Kind::Int:
        return std::to_string(v.as_int());
    case Kind::BigInt: {
        auto r = bigint_to_decimal(v.as_bigint());
        return r.ok() ? std::move(r).value() : bits_text(v.as_bigint());
    }
    case Kind::Float:
        return num::float_repr(v.as_float());
    case Kind::Complex:
        return complex_repr(v.as_complex_pair());
    case Kind::Fraction:
        return "Fraction(" + rational_text(v.as_fraction(), ", ") + ")";
    case Kind::Str:
        return repr_str(v.as_str());
    case Kind::List:
    case Kind::Set:
        return list_repr(v);
    case Kind::Tuple:
        return tuple_repr(v.as_tuple());
    case Kind::Dict:
        return dict_repr(v.as_dict());
    case Kind::Function:
        return "<function>";
    case Kind::Regex:
    case Kind::Match:
        return payload_repr(v);
    case Kind::Expr:
        return sym::expr_to_string(*v.as_expr());
    case Kind::Poly:
        return "Poly(" + sym::expr_to_string(sym::poly_to_expr(*v.as_poly())) + ", " +
               v.as_poly()->gen + ", domain='QQ')";
    case Kind::Mpf:
        return payload_repr(v);
    }
    return {};
}

// Elements inside a container still go through repr, so a list holding the text a gives ['a'] with
// its quotes. A fraction prints as 3/4, or as 2 when its denominator is 1, where repr gives
// Fraction(3, 4).
std::string to_str(const Value& v) {
    if (v.is(Kind::Str)) return std::string(v.as_str());
    if (v.is(Kind::Fraction)) {
        const sym::Rational& q = v.as_fraction();
        if (q.get_den() == 1) return q.get_num().get_str();
        return rational_text(q, "/");
    }
    return repr(v);
}

std::vector<std::string> repr_values(std::span<const Value> xs) {
    std::vector<std::string> out;
    out.reserve(xs.size());
    for (const Value& x : xs) out.push_back(repr(x));
    return out;
}

}  // namespace py
