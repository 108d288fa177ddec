// PyError constructors and the diagnostic text of an error.
#include "runtime/py_error.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <charconv>

namespace py {

// Builds PyError values for recurring failures and turns an error into its diagnostic text. For
// that text, debug_py_error takes the tag from error_kind_name and, when the error carries a
// message, passes it through quote_message, which decodes the UTF-8 and escapes what would not
// show plainly. The functions keep no state between calls.
PyError value_error(std::string_view text) { return PyError::value(std::string(text)); }

PyError nan_to_int_error() { return PyError::value("cannot convert float NaN to integer"); }

PyError unsupported_operand(std::string_view op) {
    return PyError::type("unsupported operand for " + std::string(op));
}

// The temporary takes over the message and frees it at the end of the statement; binding to an
// rvalue reference alone would release nothing.
void drop_error(PyError&& e) { PyError(std::move(e)); }
void drop_error2(PyError&& e) { drop_error(std::move(e)); }

std::string_view error_kind_name(PyError::Kind k) {
    switch (k) {
    case PyError::Kind::Value:
        return "Value";
    case PyError::Kind::ZeroDivision:
        return "ZeroDivision";
    case PyError::Kind::Overflow:
        return "Overflow";
    case PyError::Kind::Type:
        return "Type";
    case PyError::Kind::Key:
        return "Key";
    case PyError::Kind::Index:
        return "Index";
    case PyError::Kind::Unsupported:
        return "Unsupported";
    case PyError::Kind::Other:
        return "Other";
    }
    // Reached only by a value outside the enumerators.
    return "Other";
}

namespace {

// Characters written as \u{..}: controls, format and private-use characters,
// unassigned code points, surrogates, and separators other than the blank.
bool needs_unicode_escape(UChar32 c) {
    if (c == ' ') return false;
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string quote_message(std::string_view s) {
    std::string out = "\"";
    std::int32_t i = 0;
    const auto n = static_cast<std::int32_t>(s.size());
    while (i < n) {
        std::int32_t start = i;
        UChar32 c;
        // Advances i past one character and sets c negative for malformed input, so start..i
        // always spans the bytes just read.
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(s.data()), i, n, c);
        switch (c) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case 0:
            out += "\\0";
            continue;
        default:
            break;
        }
        if (c < 0 || needs_unicode_escape(c)) {
            char buf[16];
            auto r =
                std::to_chars(buf, buf + sizeof buf, static_cast<unsigned>(c < 0 ? 0xFFFD : c), 16);
            out += "\\u{";
            out.append(buf, r.ptr);
            out += '}';
        } else {
            out.append(
                s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    out += '"';
    return out;
}

std::string debug_py_error(const PyError& e, bool alternate) {
    std::string out(error_kind_name(e.kind()));
    // Presence is decided by has_message, not by the text: a Value error with an empty message
    // prints Value(""), a plain Overflow just Overflow.
    if (!e.has_message()) return out;
    out.append(alternate ? "(\n    " : "(");
    out.append(quote_message(e.message()));
    out.append(alternate ? ",\n)" : ")");
    return out;
}

}  // namespace py
