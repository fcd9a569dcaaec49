// The bytes that stand, in fuzzed terminal bytes, for events that are no byte of the terminal
// (the key decoder's target takes only ESC_DELAY_MARK so, the game's back end all three): they
// are never fed to the key decoder. None can start or continue a UTF-8 character, so they decode
// as the bytes 0xF5..0xFC do, which are still fed.
#pragma once

#include <cstdint>

namespace fuzz {

// The Esc delay passes with no byte.
constexpr std::uint8_t ESC_DELAY_MARK = 0xFF;
// Something else ends the wait in progress (a wake-up): the only trace that an interrupted
// wait may leave, since a back end retries an interrupted call itself.
constexpr std::uint8_t WAKE_MARK = 0xFE;
// The screen is gone: every screen update from the next one on fails.
constexpr std::uint8_t SCREEN_GONE_MARK = 0xFD;

}  // namespace fuzz
