// Internal helpers shared by the source files of the expression readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sym_pow.h"
#include "symparse.h"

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
    ParseResult built = vn::Err{std::string()};
    auto checked = sym::build_checked([&] {
        built = build();
        return built.ok() ? built.value() : sym::zero();
    });
    if (built.ok() && !checked.ok()) {
        return vn::Err{std::string(sym::build_failure_message(checked.error()))};
    }
    return built;
}

}  // namespace symparse::detail
