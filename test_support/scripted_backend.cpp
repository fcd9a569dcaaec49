// The scripted back end.
#include "test_support/scripted_backend.h"

#include <chrono>

namespace test_support {

// Keys queued by the test or by the seated player are handed out one per wait. Only when the queue
// is still empty and the input is open does a wait reach the condition variable that wake()
// signals.
void ScriptedBackend::type(std::string_view text) {
  for (char c : text)
    press(c == '\n' ? pc::keys::ENTER : pc::Key::plain(static_cast<std::uint8_t>(c)));
}

bool ScriptedBackend::present(const pc::CellMemory&, const pc::Cursor&) {
  return true;
}

std::optional<pc::Key> ScriptedBackend::next_key(std::optional<std::chrono::milliseconds> limit) {
  if (keys_.empty() && player_ && !closed_) player_();
  if (keys_.empty() && closed_) return pc::keys::INPUT_GONE;
  if (!keys_.empty()) {
    pc::Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::unique_lock hold(wakes_->lock);
  const bool woken =
      wakes_->woken.wait_for(hold, limit.value_or(patience_), [this] { return wakes_->pending; });
  wakes_->pending = false;
  // Running out of time is an error only without a limit; otherwise it gives no key, as a wake-up
  // does.
  if (!woken && !limit) throw ScriptExhausted{};
  return std::nullopt;
}

void ScriptedBackend::flush_keys() {
  std::erase_if(keys_, [](pc::Key key) { return key != pc::keys::BREAK; });
}

void ScriptedBackend::wake() {
  {
    std::scoped_lock hold(wakes_->lock);
    wakes_->pending = true;
  }
  wakes_->woken.notify_one();
}

void ScriptedBackend::terminate(int status, std::string_view text, std::string_view note) {
  throw Terminated{status, std::string(text), std::string(note)};
}

}  // namespace test_support
