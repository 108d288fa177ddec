// The palette of a frame: each colour by its name in both themes.
#include "state/app_state.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace {
namespace VN_FILE_ID {

using Colour = std::uint32_t app::Palette::*;

// 0xRRGGBB as the toolkit's opaque colour.
ImU32 opaque(std::uint32_t hex) { return IM_COL32(hex >> 16, hex >> 8 & 0xff, hex & 0xff, 255); }

// Each row is checked through a pointer to member, so one loop reads the same named field from
// both palettes. A mix-up of two fields or of the two themes fails under the colour's name.
TEST(Palette, EachColourByNameInBothThemes) {
    struct Case {
        const char* name;
        Colour colour;
        std::uint32_t dark, light;
    };
    // Values are written as 0xRRGGBB and converted before comparing, since the toolkit packs its
    // channels together with an alpha. The dark window colour 0x0b0b10 gives red 0x0b, green 0x0b,
    // blue 0x10 and alpha 255, so a translucent palette entry would fail too.
    constexpr Case kCases[] = {
        {"window", &app::Palette::window, 0x0b0b10, 0xf6f4ef},
        {"panel", &app::Palette::panel, 0x101017, 0xefece5},
        {"card", &app::Palette::card, 0x15151d, 0xffffff},
        {"card_alt", &app::Palette::card_alt, 0x1c1c26, 0xf7f5f1},
        {"hover", &app::Palette::hover, 0x22222e, 0xece8e0},
        {"border", &app::Palette::border, 0x262631, 0xe2ded5},
        {"text", &app::Palette::text, 0xeeedf3, 0x19171f},
        {"text_secondary", &app::Palette::text_secondary, 0xa4a1ad, 0x57545f},
        {"text_faint", &app::Palette::text_faint, 0x6f6c7a, 0x8e8a95},
        {"accent", &app::Palette::accent, 0xf0347a, 0xc8155a},
        {"accent_soft", &app::Palette::accent_soft, 0x3a1628, 0xfbe4ed},
        {"success", &app::Palette::success, 0x3ddc97, 0x0f8055},
        {"error", &app::Palette::error, 0xff867a, 0xb03528},
        {"error_soft", &app::Palette::error_soft, 0x34181a, 0xfcece9},
    };
    const app::Palette dark = app::palette(true), light = app::palette(false);
    EXPECT_TRUE(dark.dark);
    EXPECT_FALSE(light.dark);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dark.*c.colour, opaque(c.dark));
        EXPECT_EQ(light.*c.colour, opaque(c.light));
    }
}

}  // namespace VN_FILE_ID
}  // namespace
