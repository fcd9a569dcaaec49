// Start-up of the PC, the key wait and the random numbers.
#include "pc/machine.h"

#include "pc/stop.h"

namespace pc {
namespace {
// Holds the one machine and carries out its key waits. Each wait shows the screen before asking
// the back end for a key, and ends the program on Ctrl-Break or a lost device. boot() must come
// first: until then the back end pointer is null.
Machine the_machine;
}

void Machine::reset(Backend& backend) {
  backend_ = &backend;
  for (int row = 1; row <= SCREEN_ROWS; ++row)
    for (int col = 1; col <= SCREEN_COLS; ++col) screen_.put(col, row, ' ', attribute(7, 0));
  cursor_ = Cursor{};
  console_.reset(attribute(7, 0));
  generator_.seed(std::mt19937::default_seed);
  last_words_ = nullptr;
}

std::string Machine::say_last_words() {
  // Emptied before the call, so that last words which themselves end the program early find
  // nothing left and cannot run twice.
  std::function<std::string()> words = std::move(last_words_);
  last_words_ = nullptr;
  return words ? words() : std::string();
}

Machine& boot(Backend& backend) {
  the_machine.reset(backend);
  return the_machine;
}

Machine& machine() {
  return the_machine;
}

Key Machine::wait_key(const std::source_location& where) {
  // A wake gives no key, so the loop shows the screen again and waits on.
  for (;;)
    if (std::optional<Key> key = wait_key_or_wake(std::nullopt, where)) return *key;
}

std::optional<Key> Machine::wait_key_or_wake(std::optional<std::chrono::milliseconds> limit,
                                             const std::source_location& where) {
  if (!present()) stop(error::WRITE_FAILED, where);
  std::optional<Key> key = backend_->next_key(limit);
  if (key == keys::INPUT_GONE) stop(error::READ_PAST_END, where);
  if (key == keys::BREAK) {
    backend_->flush_keys();
    console_.write("^C");
    console_.line_end();
    present(LAST);
    const std::string note = say_last_words();
    backend_->terminate(255, "^C\n", note);
  }
  return key;
}

bool Machine::present(Showing showing) {
  const bool shown = showing == LAST ? backend_->present_last(screen_, cursor_)
                                     : backend_->present(screen_, cursor_);
  if (!shown) return false;
  if (watcher_) watcher_(screen_);
  return true;
}

int Machine::random(int n) {
  // The distribution needs a lower bound no greater than its upper, so 0 and below must not reach
  // it.
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(generator_);
}

void Machine::randomize() {
  TimeOfDay t = backend_->clock();
  // Hundredths since midnight: 21:05:09.42 gives 7590942.
  seed(static_cast<std::uint32_t>(((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 +
                                  t.hundredths));
}

}  // namespace pc
