// py::Kind: the kinds of runtime values, generated from the kind list
// (runtime/py_kinds.inc) with their count, the set of kinds held inline and
// the shared case labels of their families, which the switches over kinds use.
#pragma once

#include <cstdint>

namespace py {

// The kinds, in their fixed order, from the kind list (runtime/py_kinds.inc).
// Inline kinds (None, Bool, Int, Float, Complex) carry their payload in the
// value; the others share a reference-counted block.
enum class Kind : std::uint8_t {
#define VN_KIND(id, ...) id,
#include "runtime/py_kinds.inc"
};
inline constexpr int kKindCount = 0
#define VN_KIND(...) +1
#include "runtime/py_kinds.inc"
    ;

// The kinds held inline, one bit per kind (bit k for the kind numbered k).
#define VN_KIND_HELD_inline 1u
#define VN_KIND_HELD_shared 0u
inline constexpr std::uint32_t kInlineKinds = 0u
#define VN_KIND(id, name, held, ...) | (VN_KIND_HELD_##held << static_cast<unsigned>(Kind::id))
#include "runtime/py_kinds.inc"
    ;
#undef VN_KIND_HELD_inline
#undef VN_KIND_HELD_shared
static_assert(kKindCount <= 32, "kInlineKinds has one bit per kind");

// ---- The shared cases -------------------------------------------------------
// Case labels for the families of the kind list, for the switches over kinds
// that treat a family alike (most often the kinds an operation refuses). One
// stands where a case label would, colon included:
//     case Kind::None:
//     VN_CASE_CONTAINERS:
//     VN_CASE_OPAQUE:
//         break;
// Switches over kinds still name every kind, one by one or through a label (no
// default:, -Wswitch-enum): a new kind breaks each switch that names it
// nowhere, while one that joins a family goes wherever its label stands. Each
// label lists the kinds whose family column names it; the check below holds
// the labels to the list.

// Number: the numbers the runtime computes with itself.
#define VN_CASE_NUMBERS       \
    case ::py::Kind::Bool:    \
    case ::py::Kind::Int:     \
    case ::py::Kind::BigInt:  \
    case ::py::Kind::Float:   \
    case ::py::Kind::Complex: \
    case ::py::Kind::Fraction
// Container: the kinds that hold elements.
#define VN_CASE_CONTAINERS  \
    case ::py::Kind::List:  \
    case ::py::Kind::Tuple: \
    case ::py::Kind::Dict:  \
    case ::py::Kind::Set
// Opaque: callables, patterns and matches, used only through their own
// operations; no number and no elements.
#define VN_CASE_OPAQUE         \
    case ::py::Kind::Function: \
    case ::py::Kind::Regex:    \
    case ::py::Kind::Match
// Math: the payloads of the symbolic and numeric layers (expressions,
// polynomials, multiprecision floats).
#define VN_CASE_MATH       \
    case ::py::Kind::Expr: \
    case ::py::Kind::Poly: \
    case ::py::Kind::Mpf

namespace detail {

enum class KindFamily : std::uint8_t { None, Number, Text, Container, Opaque, Math };

// The family each kind's row names.
constexpr KindFamily listed_family(Kind k) {
    switch (k) {
#define VN_KIND(id, name, held, member, family) \
    case Kind::id:                              \
        return KindFamily::family;
#include "runtime/py_kinds.inc"
    }
    return KindFamily::None;
}

// The family whose shared case label lists each kind.
constexpr KindFamily family_by_case_label(Kind k) {
    switch (k) {
    case Kind::None:
        return KindFamily::None;
    VN_CASE_NUMBERS:
        return KindFamily::Number;
    case Kind::Str:
        return KindFamily::Text;
    VN_CASE_CONTAINERS:
        return KindFamily::Container;
    VN_CASE_OPAQUE:
        return KindFamily::Opaque;
    VN_CASE_MATH:
        return KindFamily::Math;
    }
    return KindFamily::None;
}

constexpr bool case_labels_follow_the_list() {
    for (int k = 0; k < kKindCount; ++k) {
        if (listed_family(Kind(k)) != family_by_case_label(Kind(k))) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::case_labels_follow_the_list(),
              "the shared case labels disagree with the family column of the kind list");

}  // namespace py
