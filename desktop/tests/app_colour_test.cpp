/*
 * Checks the arithmetic between the toolkit's packed colours and premultiplied ones, where red,
 * green and blue are already multiplied by alpha. Palette colours are scaled by a factor and
 * compared channel by channel, then conversions back are checked, including what 8-bit rounding
 * loses.
 */
#include "ui/app_colour.h"

#include <gtest/gtest.h>

#include "state/app_state.h"

namespace {
namespace VN_FILE_ID {

using app::Premul;

using Colour = std::uint32_t app::Palette::*;
// Pointers to members, so that a case can name a colour and pick the dark or light palette
// separately.
constexpr Colour kAccent = &app::Palette::accent;
constexpr Colour kError = &app::Palette::error;

TEST(Colour, ScalingIsPremultipliedAndRoundsHalvesUp) {
    struct Case {
        bool dark;
        Colour colour;
        double factor;
        Premul want;
    };
    // The factor scales alpha too: at 0.5, alpha 255 gives 127.5, stored as 128, and green 21
    // gives 10.5, stored as 11.
    constexpr Case kCases[] = {
        {true, kError, 0.35, {89, 47, 43, 89}},     // #ff867a, the unread card's outline
        {false, kAccent, 0.22, {44, 5, 20, 56}},    // #c8155a, the light selection fill
        {false, kAccent, 0.5, {100, 11, 45, 128}},  // a selected chip's outline
        {true, kAccent, 1.0, {0xf0, 0x34, 0x7a, 255}}, {true, kAccent, 0.0, {0, 0, 0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.factor);
        const Premul got = app::scaled(app::from_imgui(app::palette(c.dark).*c.colour), c.factor);
        EXPECT_EQ(got, c.want);
    }
}

TEST(Colour, ConversionToTheToolkitUnmultiplies) {
    // (100, 11, 45, 128) premultiplied is about (199, 22, 90) at alpha 128.
    EXPECT_EQ(app::to_imgui({100, 11, 45, 128}), IM_COL32(199, 22, 90, 128));
    // Alpha 0 leaves nothing to divide by, so the result is all zeros.
    EXPECT_EQ(app::to_imgui({0, 0, 0, 0}), IM_COL32(0, 0, 0, 0));
    EXPECT_EQ(app::to_imgui({12, 34, 56, 255}), IM_COL32(12, 34, 56, 255));
    // An opaque colour goes through both conversions unchanged.
    EXPECT_EQ(app::to_imgui(app::from_imgui(IM_COL32(200, 21, 90, 255))),
              IM_COL32(200, 21, 90, 255));
    // Red 200 is stored as 100 at alpha 128, and 100 x 255 / 128 is 199.2, so it returns as 199.
    EXPECT_EQ(app::at_opacity(IM_COL32(200, 21, 90, 255), 0.5), IM_COL32(199, 22, 90, 128));
}

}  // namespace VN_FILE_ID
}  // namespace
