// The scripted back end.
#include "platform/scripted_backend.h"

namespace platform {

// Keys come from a queue instead of a keyboard, and terminate throws its status and text instead
// of ending the process.
void ScriptedBackend::type(std::string_view text) {
  for (char c : text) press(c == '\n' ? keys::ENTER : Key::plain(static_cast<std::uint8_t>(c)));
}

bool ScriptedBackend::present(const CellMemory&, const Cursor&) {
  return true;
}

std::optional<Key> ScriptedBackend::next_key() {
  // The player runs at most once per call; if the queue is still empty, closed input gives nullopt
  // and open input throws.
  if (keys_.empty() && player_ && !closed_) player_();
  if (keys_.empty()) {
    if (closed_) return std::nullopt;
    throw ScriptExhausted{};
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedBackend::terminate(int status, std::string_view text) {
  throw Terminated{status, std::string(text)};
}

}  // namespace platform
