// A connection of the party's server as the room and the screen's viewers name it, and the
// function through which they send it a text, which must not block (the server posts the text to
// its own thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace party {

using ConnectionId = std::uint64_t;
using Send = std::function<void(ConnectionId, std::string text)>;

}  // namespace party
