// Internal helpers shared by the source files of the expression readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exact/sym_arith.h"
#include "exact/sym_pow.h"
#include "runtime/pyfrac.h"
#include "symbolic/symparse_types.h"

namespace symparse::detail {

// One decoded character: its code point (-1 for a byte that is not valid
// UTF-8) and its byte span in the text.
struct Char {
    std::int32_t cp;
    std::size_t begin;
    std::size_t end;
};

// The number of characters of text; each byte of an invalid sequence counts
// as one character.
std::size_t char_count(std::string_view text);
// text with every occurrence of from replaced by to.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
// The position of the parenthesis that closes the one at open (text[open] is
// "("), counting "(" and ")"; npos when the text ends first.
std::size_t matching_paren(std::string_view text, std::size_t open);
// Whether s is one of the allowed names (exact comparison).
bool is_allowed(const std::vector<std::string>& names, std::string_view s);
// l + r, l - r or l * r (op one of "+-*") through the canonical builders.
sym::ExprRef arith(char op, sym::ExprRef l, sym::ExprRef r);

// Runs build (giving a ParseResult) under the size rule of exact powers: its
// result, or the rule's message when an exact power was refused meanwhile.
// The builders leave such a power unevaluated; a reader refuses it rather
// than hand on a giant.
template <class F>
ParseResult build_within_cap(F&& build) {
    ParseResult built = vn::Err{ReadFailure{}};
    auto checked = sym::build_checked([&] {
        built = build();
        return built.ok() ? built.value() : sym::zero();
    });
    if (built.ok() && !checked.ok()) {
        return vn::Err{ReadFailure{std::string(sym::build_failure_message(checked.error()))}};
    }
    return built;
}

// The expression of a syntax tree, built bottom-up, left operand before right,
// the first message winning. What differs between the readers comes from the
// rules: unsupported() (the refusal of a construct), name(text),
// divide(l, r), power(base, exponent) and function(name) (the FunctionName a
// call of name applies, or nullptr).
template <class Rules>
ParseResult build_tree(const ExprSyntax& n, const Rules& rules) {
    using K = ExprSyntax::Kind;
    switch (n.kind) {
    case K::Int:
        return sym::make_number(sym::Rational(n.int_value));
    case K::Float: {
        auto r = pyfrac::fraction_from_float(n.float_value);
        if (!r) return rules.unsupported();
        return sym::make_number(std::move(*r));
    }
    case K::Name:
        return rules.name(n.text);
    case K::Binary: {
        VN_TRY(sym::ExprRef l, build_tree(n.children[0], rules));
        VN_TRY(sym::ExprRef r, build_tree(n.children[1], rules));
        if (n.op == '/') return rules.divide(std::move(l), std::move(r));
        if (n.op == '^') return rules.power(std::move(l), std::move(r));
        return arith(n.op, std::move(l), std::move(r));
    }
    case K::Unary: {
        VN_TRY(sym::ExprRef a, build_tree(n.children[0], rules));
        if (n.op == '-') return sym::expr_neg(std::move(a));
        return a;
    }
    case K::Call: {
        const FunctionName* f = rules.function(n.text);
        if (f == nullptr || n.children.size() != 1 || n.extra != 0) return rules.unsupported();
        VN_TRY(sym::ExprRef a, build_tree(n.children[0], rules));
        if (f->is_sqrt) return sym::expr_sqrt(std::move(a));
        return sym::apply_function(f->func, std::move(a));
    }
    case K::Constant:
    case K::Opaque:
        return rules.unsupported();
    }
    return rules.unsupported();
}

}  // namespace symparse::detail
