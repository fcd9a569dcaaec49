// The back end for fuzzing whole games.
#include "fuzz/fuzzed_backend.h"

#include <utility>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/marks.h"

namespace fuzz {
namespace {

// Far more than any screen of the game needs between two key presses.
constexpr int MAX_CALLS_BETWEEN_WAITS = 10000;

}  // namespace

// The count rises before it is compared, so call 10000 passes and call 10001 aborts; next_key()
// sets it back to 0.
void FuzzedBackend::call() {
  require(++calls_since_wait_ <= MAX_CALLS_BETWEEN_WAITS,
          "the program waits for a key within a bounded number of back-end calls");
}

bool FuzzedBackend::present(const pc::CellMemory&, const pc::Cursor&) {
  call();
  // Set here, not when the mark is read, because this false is how the program learns of the loss.
  if (screen_gone_) screen_failed_ = true;
  return !screen_gone_;
}

std::optional<pc::Key> FuzzedBackend::next_key(std::optional<std::chrono::milliseconds>) {
  require(!screen_failed_, "a failed screen update stops the program before it waits again");
  calls_since_wait_ = 0;
  // Tested before the stream is read, so a wake-up uses no byte.
  if (std::exchange(woken_, false)) return std::nullopt;
  std::vector<pc::Key> decoded;
  while (keys_.empty() && !gone_) {
    if (next_ == bytes_.size()) {
      decoder_.timeout(decoded);
      gone_ = true;
    } else if (std::uint8_t byte = bytes_[next_++]; byte == ESC_DELAY_MARK) {
      decoder_.timeout(decoded);
    } else if (byte == WAKE_MARK) {
      // No key is waiting here, and a half-read sequence stays in the decoder for the next wait.
      return std::nullopt;
    } else if (byte == SCREEN_GONE_MARK) {
      screen_gone_ = true;
    } else {
      decoder_.feed(byte, decoded);
    }
    keys_.insert(keys_.end(), decoded.begin(), decoded.end());
    decoded.clear();
  }
  // Keys from the final timeout go out first; after them every unwoken wait gives INPUT_GONE.
  if (keys_.empty()) return pc::keys::INPUT_GONE;
  pc::Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void FuzzedBackend::flush_keys() {
  call();
  // Bytes not yet decoded stay in the stream.
  std::erase_if(keys_, [](pc::Key key) { return key != pc::keys::BREAK; });
}

void FuzzedBackend::beep() {
  call();
}

pc::TimeOfDay FuzzedBackend::clock() {
  call();
  return {12, 0, 0, 0};
}

void FuzzedBackend::terminate(int status, std::string_view text, std::string_view) {
  // The text is copied, since its view may not outlive the unwinding.
  throw Terminated{status, std::string(text)};
}

}  // namespace fuzz
