// py::Value: the engine's Python-like runtime value, a kind plus a small
// payload, with its shared holders, constructors, truth value, integer
// argument reading and the call of callable values.
//
// THREADS: values use non-atomic reference counts (vn::Rc) and unlocked borrow
// states. A value, and everything reachable from it, belongs to the thread
// that made it and must never be copied, dropped or read on another thread;
// results leave the engine as JSON. Debug builds check the owner thread.
//
// The other operations on values live beside this header, split by concern:
//   py_kind.h     the kinds, their count, and the case labels of their families
//   py_text.h     repr and str
//   py_iter.h     iteration, subscripts, slices, len, membership, set()
//   py_compare.h  equality, ordering, identity, the work budget
//   py_arith.h    arithmetic operators and powers
//   py_convert.h  numeric conversions, int/float/abs/Fraction
//   py_builtins.h sorting and aggregate builtins
//   py_json.h     inputs to values and values to JSON
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/rc.h"
#include "exact/sym_rational.h"
#include "runtime/py_error.h"
#include "runtime/py_kind.h"

// Payloads owned by other parts of the engine, held only by reference here.
namespace sym {
class Expr;
}
namespace pysym {
struct Poly;
}
namespace pympf {
class Mpf;
}
namespace pyre {
struct CompiledPattern;
struct ReMatch;
}  // namespace pyre

namespace py {

class Value;
struct List;
struct Tuple;
struct Dict;
struct Function;

// Immutable shared payloads of the number and text kinds.
struct BigIntBox : vn::RcBase {
    explicit BigIntBox(sym::BigInt x) : v(std::move(x)) {}
    const sym::BigInt v;  // always outside the signed 64-bit range
};
struct FractionBox : vn::RcBase {
    explicit FractionBox(sym::Rational x) : v(std::move(x)) {}
    const sym::Rational v;  // lowest terms, positive denominator
};
struct StrBox : vn::RcBase {
    explicit StrBox(std::string x) : s(std::move(x)) {}
    const std::string s;  // valid UTF-8
};

struct ComplexPair {
    double re = 0.0;
    double im = 0.0;
};

// The value. Copying shares payload blocks (a reference-count increment);
// moving leaves the source None.
class Value {
  public:
    using enum Kind;  // Value::Int, Value::List, ...

    Value() : kind_(Kind::None) { u_.raw = {0, 0}; }
    Value(const Value& o) : kind_(o.kind_) {
        if (is_inline(kind_)) {
            u_.raw = o.u_.raw;
        } else {
            copy_shared(o);
        }
    }
    Value(Value&& o) noexcept : kind_(o.kind_) {
        u_.raw = o.u_.raw;  // the handle moves bit for bit; no count change
        o.kind_ = Kind::None;
    }
    Value& operator=(const Value& o) {
        if (this != &o) {
            Value t(o);
            *this = std::move(t);
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this != &o) {
            // The old payload is dropped last: o may live inside it.
            Value old(std::move(*this));
            kind_ = o.kind_;
            u_.raw = o.u_.raw;
            o.kind_ = Kind::None;
        }
        return *this;
    }
    ~Value() {
        if (!is_inline(kind_)) drop_shared();
    }

    // Inline makers.
    static Value none() { return Value(); }
    static Value from_bool(bool b) {
        Value v(Kind::Bool);
        v.u_.b = b;
        return v;
    }
    static Value from_int(std::int64_t i) {
        Value v(Kind::Int);
        v.u_.i = i;
        return v;
    }
    static Value from_float(double d) {
        Value v(Kind::Float);
        v.u_.f = d;
        return v;
    }
    static Value from_complex(double re, double im) {
        Value v(Kind::Complex);
        v.u_.c = {re, im};
        return v;
    }
    // Shared makers: take one reference to the block.
    static Value from_bigint_box(vn::Rc<const BigIntBox> p);  // asserts out of 64-bit range
    static Value from_fraction_box(vn::Rc<const FractionBox> p);
    static Value from_str_box(vn::Rc<const StrBox> p);
    static Value from_list(vn::Rc<py::List> p);
    static Value from_set(vn::Rc<py::List> p);
    static Value from_tuple(vn::Rc<const py::Tuple> p);
    static Value from_dict(vn::Rc<py::Dict> p);
    static Value from_function(vn::Rc<const py::Function> p);
    static Value from_regex(vn::Rc<const pyre::CompiledPattern> p);
    static Value from_match(vn::Rc<const pyre::ReMatch> p);
    static Value from_expr(vn::Rc<const sym::Expr> p);
    static Value from_poly(vn::Rc<const pysym::Poly> p);
    static Value from_mpf(vn::Rc<const pympf::Mpf> p);

    Kind kind() const { return kind_; }
    bool is(Kind k) const { return kind_ == k; }
    // Bool or Int (the small integers of arithmetic).
    bool is_small_int() const { return kind_ == Kind::Int || kind_ == Kind::Bool; }

    // Payload access; each asserts the kind.
    bool as_bool() const { return assert(kind_ == Kind::Bool), u_.b; }
    std::int64_t as_int() const { return assert(kind_ == Kind::Int), u_.i; }
    // Bool as 0/1 or Int.
    std::int64_t as_small_int() const {
        assert(is_small_int());
        return kind_ == Kind::Bool ? (u_.b ? 1 : 0) : u_.i;
    }
    double as_float() const { return assert(kind_ == Kind::Float), u_.f; }
    ComplexPair as_complex_pair() const { return assert(kind_ == Kind::Complex), u_.c; }
    const sym::BigInt& as_bigint() const { return assert(kind_ == Kind::BigInt), u_.big->v; }
    const sym::Rational& as_fraction() const { return assert(kind_ == Kind::Fraction), u_.frac->v; }
    std::string_view as_str() const {
        return assert(kind_ == Kind::Str), std::string_view(u_.str->s);
    }
    const vn::Rc<const StrBox>& str_box() const { return assert(kind_ == Kind::Str), u_.str; }
    // The holder of a List or a Set.
    py::List& as_list() const {
        return assert(kind_ == Kind::List || kind_ == Kind::Set), *u_.list;
    }
    const vn::Rc<py::List>& list_ref() const {
        return assert(kind_ == Kind::List || kind_ == Kind::Set), u_.list;
    }
    const py::Tuple& as_tuple() const { return assert(kind_ == Kind::Tuple), *u_.tuple; }
    const vn::Rc<const py::Tuple>& tuple_ref() const {
        return assert(kind_ == Kind::Tuple), u_.tuple;
    }
    py::Dict& as_dict() const { return assert(kind_ == Kind::Dict), *u_.dict; }
    const vn::Rc<py::Dict>& dict_ref() const { return assert(kind_ == Kind::Dict), u_.dict; }
    const py::Function& as_function() const { return assert(kind_ == Kind::Function), *u_.fn; }
    const vn::Rc<const pyre::CompiledPattern>& as_regex() const {
        return assert(kind_ == Kind::Regex), u_.re;
    }
    const vn::Rc<const pyre::ReMatch>& as_match() const {
        return assert(kind_ == Kind::Match), u_.match;
    }
    const vn::Rc<const sym::Expr>& as_expr() const { return assert(kind_ == Kind::Expr), u_.expr; }
    const vn::Rc<const pysym::Poly>& as_poly() const {
        return assert(kind_ == Kind::Poly), u_.poly;
    }
    const vn::Rc<const pympf::Mpf>& as_mpf() const { return assert(kind_ == Kind::Mpf), u_.mpf; }

    // Whether two shared values hold the same block (false for inline kinds).
    bool same_block(const Value& o) const;

    static constexpr bool is_inline(Kind k) {
        return ((1u << static_cast<unsigned>(k)) & kInlineKinds) != 0;
    }

  private:
    explicit Value(Kind k) : kind_(k) { u_.raw = {0, 0}; }
    void copy_shared(const Value& o);
    void drop_shared();

    struct Raw {
        std::uint64_t a, b;
    };
    union U {
        U() {}
        ~U() {}
        Raw raw;
        bool b;
        std::int64_t i;
        double f;
        ComplexPair c;
        vn::Rc<const BigIntBox> big;
        vn::Rc<const FractionBox> frac;
        vn::Rc<const StrBox> str;
        vn::Rc<py::List> list;  // List and Set
        vn::Rc<const py::Tuple> tuple;
        vn::Rc<py::Dict> dict;
        vn::Rc<const py::Function> fn;
        vn::Rc<const pyre::CompiledPattern> re;
        vn::Rc<const pyre::ReMatch> match;
        vn::Rc<const sym::Expr> expr;
        vn::Rc<const pysym::Poly> poly;
        vn::Rc<const pympf::Mpf> mpf;
    };
    Kind kind_;
    U u_;
};

// The borrow state of a mutable holder: readers inside an operation on it, or
// the one writer. A conflicting borrow is refused (the guard reports failure)
// rather than aborting; the operations turn a refusal into an error or a
// conservative answer.
class BorrowState {
  public:
    bool try_read() {
        if (n_ < 0) return false;
        ++n_;
        return true;
    }
    void end_read() { --n_; }
    bool try_write() {
        if (n_ != 0) return false;
        n_ = -1;
        return true;
    }
    void end_write() { n_ = 0; }
    bool reading() const { return n_ > 0; }
    bool writing() const { return n_ < 0; }

  private:
    std::int32_t n_ = 0;
};

// Scoped read / write borrows; check ok() before touching the holder.
class ReadBorrow {
  public:
    explicit ReadBorrow(BorrowState& s) : s_(s), ok_(s.try_read()) {}
    ~ReadBorrow() {
        if (ok_) s_.end_read();
    }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;
    bool ok() const { return ok_; }

  private:
    BorrowState& s_;
    bool ok_;
};
class WriteBorrow {
  public:
    explicit WriteBorrow(BorrowState& s) : s_(s), ok_(s.try_write()) {}
    ~WriteBorrow() {
        if (ok_) s_.end_write();
    }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;
    bool ok() const { return ok_; }

  private:
    BorrowState& s_;
    bool ok_;
};

// Other "container changed while it is being read": the error of an operation
// that meets a holder borrowed in a conflicting way.
PyError borrow_error();

// Holder of a list or a set (a set keeps distinct elements in first-insertion
// order; only the value's kind tells them apart).
struct List : vn::RcBase {
    List() = default;
    explicit List(std::vector<Value> v) : items(std::move(v)) {}
    std::vector<Value> items;
    BorrowState borrow;
};

// Holder of a tuple: elements fixed at construction.
struct Tuple : vn::RcBase {
    explicit Tuple(std::vector<Value> v) : items(std::move(v)) {}
    const std::vector<Value> items;
};

struct DictEntry {
    Value key;
    Value value;
};

// Holder of a dict: entries in insertion order, looked up by a linear scan
// with py::eq (no hashing; any value can be a key).
struct Dict : vn::RcBase {
    Dict() = default;
    explicit Dict(std::vector<DictEntry> v) : entries(std::move(v)) {}
    std::vector<DictEntry> entries;
    BorrowState borrow;
};

// Positional arguments of a call, borrowed from the caller.
using Args = std::span<const Value>;

// A callable value: captured state inside the closure and one operation, call.
struct Function : vn::RcBase {
    using Fn = std::function<Result<Value>(Args)>;
    explicit Function(Fn f) : fn(std::move(f)) {}
    const Fn fn;
};

// ---- Constructors ---------------------------------------------------------

inline Value new_none() { return Value(); }
inline Value new_bool(bool b) { return Value::from_bool(b); }
inline Value new_int(std::int64_t i) { return Value::from_int(i); }
inline Value new_float(double d) { return Value::from_float(d); }
inline Value new_complex(double re, double im) { return Value::from_complex(re, im); }
// A Str holding a copy of the text (which must be valid UTF-8).
Value new_str(std::string_view text);
Value new_str(std::string&& text);
inline Value new_str(const char* text) { return new_str(std::string_view(text)); }
// A List / Set / Tuple taking ownership of the elements (a Set's elements must
// already be distinct; see py::make_set for deduplication).
Value new_list(std::vector<Value> items);
Value new_set(std::vector<Value> items);
Value new_tuple(std::vector<Value> items);
// A Dict taking the entries as they are, equal keys included.
Value new_dict(std::vector<DictEntry> entries);
// A Fraction from an already normalised rational.
Value new_fraction(sym::Rational q);
// A Function value around a closure.
Value new_function(Function::Fn fn);
// Int when the number fits in signed 64 bits, else BigInt.
Value int_from_bigint(sym::BigInt&& n);
Value int_from_bigint(const sym::BigInt& n);
// A List of Floats, one per double.
Value float_list(std::span<const double> xs);

// Copies of each element (reference counts only).
std::vector<Value> clone_values(std::span<const Value> xs);
inline Value clone_value(const Value& v) { return v; }
// Moves the elements of `more` to the end of `dst`.
void extend_values(std::vector<Value>& dst, std::vector<Value>&& more);
// Explicit drops, for code written in the drop style; destructors do the same.
inline void drop_value(Value&& v) { Value(std::move(v)); }
inline void drop_value_vec(std::vector<Value>&& v) { std::vector<Value>().swap(v); }
inline void drop_dict_entries(std::vector<DictEntry>&& v) { std::vector<DictEntry>().swap(v); }

// ---- Truth, integer arguments, calls, type names ---------------------------

// Python's truth value; never fails.
bool truthy(const Value& v);
// An integer argument: Bool 0/1, Int; BigInt Unsupported "an integer beyond 64
// bits"; anything else Type "an integer is required".
Result<std::int64_t> to_i64(const Value& v);
// Calls a Function with the arguments; any other kind Type "object is not callable".
Result<Value> call(const Value& callee, Args args);
// The type name used in messages: "NoneType", "bool", "int", "float", ...
std::string_view type_name(const Value& v);
std::string_view kind_name(Kind k);

}  // namespace py
