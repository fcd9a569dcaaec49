// A connection of the party's server as the room and the screen's viewers name it, and the
// functions through which they send texts, which must not block (the server posts them to its
// own thread): to one connection, or one text shared by many.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace party {

using ConnectionId = std::uint64_t;
using Send = std::function<void(ConnectionId, std::string text)>;
using SharedText = std::shared_ptr<const std::string>;
using SendToMany = std::function<void(std::vector<ConnectionId>, SharedText text)>;

}  // namespace party
