// Text typed on a phone, made into text the game can hold, as a typed key would be: valid UTF-8
// only, control characters removed, characters outside code page 437 dropped, cut to its field.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace party {

// The code page 437 text of `utf8`, at most `field` characters; nothing when it is not UTF-8.
std::optional<std::string> phone_text(std::string_view utf8, std::size_t field);

}  // namespace party
