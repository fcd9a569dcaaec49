// The room's secrets, from the kernel's random source (getrandom): the room code and the seats'
// tokens.
#pragma once

#include <string>
#include <string_view>

namespace party {

// Letters that cannot be taken for one another or for a digit when read off a screen.
constexpr std::string_view ROOM_LETTERS = "ACDEFHJKMNPRTWXY";
constexpr std::size_t ROOM_CODE_LETTERS = 5;

std::string new_room_code();

// 128 random bits as 32 lower-case hexadecimal digits.
std::string new_token();

// Compares in a time that does not depend on where the texts differ.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace party
