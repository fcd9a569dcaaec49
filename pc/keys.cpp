// Scan codes of the Alt combinations and function keys.
#include "pc/keys.h"

#include <cstring>

namespace pc {
namespace {
// Scan codes of Alt+A..Alt+Z, by letter.
constexpr std::uint8_t ALT_LETTER_SCAN[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t ALT_DIGIT_SCAN_1 = 120;  // Alt+1..Alt+9 are 120..128, Alt+0 is 129
}  // namespace

Key function_key(int n) {
  // F1.code is 0x100 + 59, so n = 10 gives 59 + 9 = 68. F11 and F12 do not follow on from 68 and
  // are picked by name. The caller keeps n within 1..12.
  if (n <= 10) return Key::extended(static_cast<std::uint8_t>(keys::F1.code - 0x100 + n - 1));
  return n == 11 ? keys::F11 : keys::F12;
}

std::optional<Key> alt_key(char c) {
  // Folding to upper case first lets one table serve both cases.
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return Key::extended(ALT_LETTER_SCAN[c - 'A']);
  if (c >= '1' && c <= '9')
    return Key::extended(static_cast<std::uint8_t>(ALT_DIGIT_SCAN_1 + c - '1'));
  if (c == '0') return Key::extended(ALT_DIGIT_SCAN_1 + 9);
  return std::nullopt;
}

std::optional<char> alt_char(Key key) {
  if (key.is_plain()) return std::nullopt;
  // Searches by encoding each candidate with alt_key, so both directions share one table. Other
  // extended keys, such as F1, match nothing.
  for (char c = 'A'; c <= 'Z'; ++c)
    if (alt_key(c) == key) return c;
  for (char c = '0'; c <= '9'; ++c)
    if (alt_key(c) == key) return c;
  return std::nullopt;
}

}  // namespace pc
