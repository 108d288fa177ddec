// Colour arithmetic of the screens. The screens reason in premultiplied
// 8-bit RGBA (a colour "at opacity p" or "times 0.35" scales all four
// channels), while the toolkit draws straight (unmultiplied) colours; every
// colour a screen computes passes through `to_imgui`, the one conversion.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace app {

// A premultiplied RGBA colour, 8 bits a channel.
struct Premul {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Premul&) const = default;
};

// The premultiplied form of a toolkit colour (straight RGBA).
Premul from_imgui(ImU32 straight);

// The toolkit's straight colour of a premultiplied one; a colour with zero
// alpha is transparent black.
ImU32 to_imgui(Premul colour);

// The colour with each of its four channels multiplied by `factor` (0..1)
// and rounded to the nearest integer, halves upward.
Premul scaled(Premul colour, double factor);

// A toolkit colour at opacity `opacity`: `scaled` of its premultiplied form,
// returned as a toolkit colour.
ImU32 at_opacity(ImU32 straight, double opacity);

}  // namespace app
