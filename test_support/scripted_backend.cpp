// The scripted back end.
#include "test_support/scripted_backend.h"

#include <chrono>
#include <thread>

namespace test_support {

void ScriptedBackend::type(std::string_view text) {
  for (char c : text)
    press(c == '\n' ? pc::keys::ENTER : pc::Key::plain(static_cast<std::uint8_t>(c)));
}

bool ScriptedBackend::present(const pc::CellMemory&, const pc::Cursor&) {
  return true;
}

std::optional<pc::Key> ScriptedBackend::next_key() {
  if (keys_.empty() && player_ && !closed_) player_();
  if (keys_.empty()) {
    if (closed_) return std::nullopt;
    throw ScriptExhausted{};
  }
  pc::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool ScriptedBackend::key_waiting(int milliseconds) {
  if (keys_.empty() && player_ && !closed_) player_();
  if (!keys_.empty() || closed_) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return false;
}

void ScriptedBackend::terminate(int status, std::string_view text, std::string_view note) {
  throw Terminated{status, std::string(text), std::string(note)};
}

}  // namespace test_support
