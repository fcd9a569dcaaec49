// The back end for tests: the keyboard is a queue that the test fills, the screen is the cell
// memory itself, beeps are counted and the clock stands still. A test may also seat a player:
// called whenever the program waits with no key queued, it looks at the screen and queues the
// next keys. Ending the program throws Terminated, so a test can look at the status and the
// text; a wait without a time limit and with no key left throws ScriptExhausted, so a test that
// forgot a key fails instead of hanging. A test whose game also waits for other threads (phones)
// gives the wake-ups some patience: such a wait sleeps until woken, and throws only when nothing
// has woken it for that long.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "pc/backend.h"

namespace test_support {

struct Terminated {
  int status;
  std::string text;
  std::string note;
};

struct ScriptExhausted {};

class ScriptedBackend : public pc::Backend {
 public:
  explicit ScriptedBackend(bool colour = true) : colour_(colour) {}

  // Queues each byte of `text` as a plain key; '\n' is typed as Enter.
  void type(std::string_view text);
  void press(pc::Key key) { keys_.push_back(key); }
  // After the queued keys, the keyboard is gone.
  void close_input() { closed_ = true; }
  void set_clock(pc::TimeOfDay time) { clock_ = time; }
  void seat_player(std::function<void()> player) { player_ = std::move(player); }
  void wait_for_wakes(std::chrono::milliseconds patience) { patience_ = patience; }

  int beeps() const { return beeps_; }
  std::size_t keys_left() const { return keys_.size(); }

  bool colour() const override { return colour_; }
  bool present(const pc::CellMemory&, const pc::Cursor&) override;
  // A queued key; with none, the seated player is asked; with none queued then, the wait lasts
  // its time on the real clock (or its patience, without a limit) or until woken.
  std::optional<pc::Key> next_key(std::optional<std::chrono::milliseconds> limit) override;
  void wake() override;
  // Drops the keys queued but Ctrl-Break, which is never dropped.
  void flush_keys() override;
  void beep() override { ++beeps_; }
  pc::TimeOfDay clock() override { return clock_; }
  [[noreturn]] void terminate(int status, std::string_view text, std::string_view note) override;

 private:
  bool colour_;
  std::deque<pc::Key> keys_;
  bool closed_ = false;
  std::function<void()> player_;
  std::chrono::milliseconds patience_{0};
  // Wake-ups come from other threads; held apart so that the back end can still be moved.
  struct Wakes {
    std::mutex lock;
    std::condition_variable woken;
    bool pending = false;
  };
  std::unique_ptr<Wakes> wakes_ = std::make_unique<Wakes>();
  int beeps_ = 0;
  pc::TimeOfDay clock_{12, 0, 0, 0};
};

}  // namespace test_support
