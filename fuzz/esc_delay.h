// The byte that stands, in fuzzed terminal bytes, for the Esc delay passing with no byte: it is
// never fed to the key decoder. A terminal's 0xFF cannot start or continue a UTF-8 character, so
// it decodes as the bytes 0xF5..0xFE do, which are still fed.
#pragma once

#include <cstdint>

namespace fuzz {

constexpr std::uint8_t ESC_DELAY_MARK = 0xFF;

}  // namespace fuzz
