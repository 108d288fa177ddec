/*
 * Converts between straight and premultiplied 8-bit colours in double arithmetic, rounding every
 * computed channel through one helper; an opacity change runs through both conversions, so
 * channels may shift slightly.
 */
#include "ui/app_colour.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// Halves round upward (127.5 gives 128), and the clamp keeps the cast within a byte.
std::uint8_t channel(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

std::uint8_t part(ImU32 c, int shift) { return static_cast<std::uint8_t>((c >> shift) & 0xffu); }

}  // namespace

Premul from_imgui(ImU32 straight) {
    const double a = part(straight, IM_COL32_A_SHIFT);
    const auto mul = [&](int shift) { return channel(part(straight, shift) * a / 255.0); };
    return {mul(IM_COL32_R_SHIFT), mul(IM_COL32_G_SHIFT), mul(IM_COL32_B_SHIFT),
            static_cast<std::uint8_t>(a)};
}

ImU32 to_imgui(Premul colour) {
    // Leaves before the division by alpha below.
    if (colour.a == 0) return IM_COL32(0, 0, 0, 0);
    const double a = colour.a;
    const auto un = [&](std::uint8_t c) { return channel(c * 255.0 / a); };
    return IM_COL32(un(colour.r), un(colour.g), un(colour.b), colour.a);
}

Premul scaled(Premul colour, double factor) {
    return {channel(colour.r * factor), channel(colour.g * factor), channel(colour.b * factor),
            channel(colour.a * factor)};
}

ImU32 at_opacity(ImU32 straight, double opacity) {
    // Red 200, alpha 255 at 0.5 becomes 100 and 128, then returns as 199.
    return to_imgui(scaled(from_imgui(straight), opacity));
}

}  // namespace app
