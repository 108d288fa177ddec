// Fake text metrics for the math layout tests: every code point advances half
// the size and the first baseline lies 0.8 × size below the top, so that the
// expected geometry follows from the layout rules by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/utf8.h"
#include "ui/math.h"

namespace fake {

inline math::TextShape shape(const void*, math::TextFamily, float size, std::string_view text) {
    return math::TextShape{nullptr, 0.5f * size * static_cast<float>(utf8::count(text)),
                           0.8f * size};
}

inline constexpr std::uint32_t kInk = 0xFF102030u;
inline constexpr std::uint32_t kProse = 0xFF405060u;

inline math::MathContext context() {
    return math::MathContext{math::MathFonts{nullptr, &shape}, kInk, kProse};
}

// A markup tree from its JSON text.
inline json::Value node(std::string_view text) {
    auto r = json::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? r.value() : json::Value();
}

// The tree laid out at a size; the base size is the size unless given.
inline math::MathBox layout(std::string_view text, float size = 20.0f, bool display = true,
                            float base = 0.0f) {
    return math::layout_node(context(), node(text),
                             math::MathStyle{size, base > 0.0f ? base : size, display});
}

// Tolerance of geometry checks: float arithmetic against hand computation.
inline constexpr float kTol = 1e-3f;

}  // namespace fake
