// Result<T, E>: a value or an error, the return type of every fallible
// operation of the engine. Nothing is thrown across modules.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace vn {

// Wraps an error so that Result can be built from it without ambiguity when
// T and E are the same or convertible types.
template <class E>
struct Err {
    E error;
};
template <class E>
Err(E) -> Err<E>;

template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(const T& v) : v_(std::in_place_index<0>, v) {}
    Result(T&& v) : v_(std::in_place_index<0>, std::move(v)) {}
    template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                !std::is_same_v<std::decay_t<U>, Result> &&
                                                !std::is_same_v<std::decay_t<U>, T>>>
    Result(U&& v) : v_(std::in_place_index<0>, std::forward<U>(v)) {}
    template <class F>
    Result(Err<F> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    const T& value() const& {
        assert(ok());
        return *std::get_if<0>(&v_);
    }
    T&& value() && {
        assert(ok());
        return std::move(*std::get_if<0>(&v_));
    }
    const E& error() const& {
        assert(!ok());
        return *std::get_if<1>(&v_);
    }
    E&& error() && {
        assert(!ok());
        return std::move(*std::get_if<1>(&v_));
    }

  private:
    std::variant<T, E> v_;
};

// Result of an operation that yields nothing but may fail.
struct Unit {};

}  // namespace vn

// VN_TRY(var, expr): evaluates expr (a Result); on error returns the error from
// the enclosing function, otherwise moves the value into a new variable var.
#define VN_CAT_(a, b) a##b
#define VN_CAT(a, b) VN_CAT_(a, b)
#define VN_TRY(var, expr) VN_TRY_IMPL_(var, expr, VN_CAT(vn_try_, __LINE__))
#define VN_TRY_IMPL_(var, expr, tmp)                         \
    auto tmp = (expr);                                       \
    if (!tmp.ok()) return ::vn::Err{std::move(tmp).error()}; \
    var = std::move(tmp).value()
// VN_CHECK(expr): evaluates expr (a Result); on error returns the error.
#define VN_CHECK(expr) VN_CHECK_IMPL_(expr, VN_CAT(vn_chk_, __LINE__))
#define VN_CHECK_IMPL_(expr, tmp)     \
    auto tmp = (expr);                \
    if (!tmp.ok()) return ::vn::Err { \
            std::move(tmp).error()    \
        }
