// Number conversions of typed answers.
#include "game/numbers.h"

#include <cstdint>
#include <limits>

namespace game {

int one_char_value(char answer) {
  return answer >= '0' && answer <= '9' ? answer - '0' : 0;
}

std::int32_t line_value(std::string_view answer) {
  std::size_t i = answer.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = answer[i] == '-';
  if (answer[i] == '-' || answer[i] == '+') ++i;
  int base = 10;
  // The sign is read before the "$", so "-$10" gives base 16, magnitude 1, then 16, and the result
  // -16.
  if (i < answer.size() && answer[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == answer.size()) return 0;
  // One more than the largest positive value, so that the digits of -2147483648 fit as a magnitude
  // before the sign is applied.
  constexpr std::int64_t LIMIT = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < answer.size(); ++i) {
    char c = answer[i];
    int digit = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) return 0;
    magnitude = magnitude * base + digit;
    // Checking after every digit keeps the 64-bit sum from overflowing, however long the answer.
    if (magnitude > LIMIT) return 0;
  }
  if (!negative && magnitude == LIMIT) return 0;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace game
