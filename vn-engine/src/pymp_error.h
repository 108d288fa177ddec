// The error type of the numeric core of the multiprecision library. It has the
// interface of the value runtime's error so that the core reads the same
// whether it reports through this type or through py::PyError.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "result.h"

namespace pympf {

class NumError {
public:
    enum class Kind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

    static NumError value(std::string msg) { return {Kind::Value, std::move(msg)}; }
    static NumError zero_division() { return {Kind::ZeroDivision, {}}; }
    static NumError overflow() { return {Kind::Overflow, {}}; }
    static NumError type(std::string msg) { return {Kind::Type, std::move(msg)}; }
    static NumError key(std::string msg) { return {Kind::Key, std::move(msg)}; }
    static NumError index() { return {Kind::Index, {}}; }
    static NumError unsupported(std::string msg) { return {Kind::Unsupported, std::move(msg)}; }
    static NumError other(std::string msg) { return {Kind::Other, std::move(msg)}; }

    Kind kind() const { return kind_; }
    const std::string& message() const { return msg_; }
    bool operator==(const NumError& o) const = default;

private:
    NumError(Kind k, std::string msg) : kind_(k), msg_(std::move(msg)) {}
    Kind kind_;
    std::string msg_;
};

template <class T>
using NumResult = vn::Result<T, NumError>;

inline vn::Err<NumError> fail(NumError e) { return vn::Err<NumError>{std::move(e)}; }

}  // namespace pympf
