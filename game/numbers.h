// The two ways the setup turns a typed answer into a number.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// A one-character answer: a digit has its value, any other character 0.
int one_char_value(char answer);

// A line answer: optional leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits, nothing after them, and a value within 32-bit signed range. Anything else,
// the empty line and trailing blanks included, is 0.
std::int32_t line_value(std::string_view answer);

}  // namespace game
