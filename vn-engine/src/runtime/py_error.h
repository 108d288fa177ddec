// PyError: the error of every value operation, the engine's analogue of a
// Python exception. Errors travel as return values (py::Result), never thrown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace py {

class PyError {
  public:
    // Tag order is fixed: code switches on it and diagnostics print the names.
    enum class Kind : std::uint8_t {
        Value,
        ZeroDivision,
        Overflow,
        Type,
        Key,
        Index,
        Unsupported,
        Other
    };

    // Why an error was raised, for the few errors that a caller tells apart
    // from others of its kind; None for every other error. Code decides on
    // the code, never on the message, which is only shown.
    enum class Code : std::uint8_t {
        None,
        UnknownName,    // the symbolic reader met a name outside the allowed ones
        ExponentLimit,  // the symbolic reader refused a constant exponent beyond its bound
        NotPolynomial,  // Poly() of an expression that is no polynomial in its generator
    };

    // Kinds with a message: Value, Type, Key, Unsupported, Other.
    static PyError value(std::string msg) { return {Kind::Value, std::move(msg)}; }
    static PyError zero_division() { return {Kind::ZeroDivision, {}}; }
    static PyError overflow() { return {Kind::Overflow, {}}; }
    // An Overflow that says which of the runtime's size limits was met.
    static PyError overflow(std::string msg) { return {Kind::Overflow, std::move(msg)}; }
    static PyError type(std::string msg) { return {Kind::Type, std::move(msg)}; }
    static PyError key(std::string msg) { return {Kind::Key, std::move(msg)}; }
    static PyError index() { return {Kind::Index, {}}; }
    static PyError unsupported(std::string msg) { return {Kind::Unsupported, std::move(msg)}; }
    static PyError other(std::string msg) { return {Kind::Other, std::move(msg)}; }

    Kind kind() const { return kind_; }
    Code code() const { return code_; }
    // The same error with its code set.
    PyError with_code(Code c) && {
        code_ = c;
        return std::move(*this);
    }
    // The message; empty for ZeroDivision, Index and a plain Overflow.
    const std::string& message() const { return msg_; }
    // Whether the error carries a message (an Overflow only for a size limit).
    bool has_message() const {
        if (kind_ == Kind::Overflow) return !msg_.empty();
        return kind_ != Kind::ZeroDivision && kind_ != Kind::Index;
    }

    // The same error as the user sees it: kind and message. The code is a
    // note for the callers that decide on it and is not compared.
    bool operator==(const PyError& o) const { return kind_ == o.kind_ && msg_ == o.msg_; }

  private:
    PyError(Kind k, std::string msg) : kind_(k), msg_(std::move(msg)) {}
    Kind kind_;
    Code code_ = Code::None;
    std::string msg_;
};

template <class T>
using Result = vn::Result<T, PyError>;

// The error as a Result-compatible value: `return py::fail(PyError::index());`
inline vn::Err<PyError> fail(PyError e) { return vn::Err<PyError>{std::move(e)}; }

// Value "…" with a copy of the text.
PyError value_error(std::string_view text);
// Value "cannot convert float NaN to integer" (int() of a NaN).
PyError nan_to_int_error();
// Type "unsupported operand for {}" with the operator symbol or builtin name.
PyError unsupported_operand(std::string_view op);
// Releases the error's message; kept for callers written in the drop style.
void drop_error(PyError&& e);
void drop_error2(PyError&& e);

// The diagnostic text of an error: the kind name, and for kinds with a message
// "(" + the message as a quoted, escaped string + ")". With `alternate` the
// message goes on its own line indented by four spaces.
std::string debug_py_error(const PyError& e, bool alternate = false);
// The kind's name: "Value", "ZeroDivision", ... "Other".
std::string_view error_kind_name(PyError::Kind k);
// The text in double quotes with \\, \", tab, CR, LF and NUL escaped as
// \\ \" \t \r \n \0 and control, format, private-use, unassigned and
// separator characters (but the blank) as \u{hex}; a malformed UTF-8 byte
// reads as U+FFFD.
std::string quote_message(std::string_view s);

}  // namespace py
