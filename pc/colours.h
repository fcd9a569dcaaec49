// The PC's sixteen text colours as its colour card shows them, in the order of an attribute's
// colour numbers: black, blue, green, cyan, red, magenta, brown (170,85,0: not olive), light grey,
// then the bright eight. Every device that shows the screen in true colours takes them from here.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Packed RGB, r << 16 | g << 8 | b.
constexpr std::array<std::int32_t, 16> PALETTE_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace pc
