// The PC that the game runs on: its text screen (cell memory and cursor), its console, its random
// number generator and the back end that shows the screen and reads the keyboard. There is one
// machine, as there is one PC: boot() starts it on a back end, machine() reaches it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <source_location>
#include <string>

#include "pc/backend.h"
#include "pc/cell_memory.h"
#include "pc/console.h"

namespace pc {

class Machine {
 public:
  // Starts over on `backend`; see boot().
  void reset(Backend& backend);

  Backend& backend() { return *backend_; }
  CellMemory& screen() { return screen_; }
  Cursor& cursor() { return cursor_; }
  Console& console() { return console_; }

  // Shows the screen and waits for one key press. Ctrl-Break ends the program with status 255
  // after "^C"; a screen or keyboard that is gone ends it with a runtime error reported at
  // `where`. A wake() does not end this wait.
  Key wait_key(const std::source_location& where = std::source_location::current());

  // Shows the screen and waits for a key press for at most `limit` (no limit: until a key or a
  // wake()); nothing when the time passed or the wait was woken. Ctrl-Break and a lost screen or
  // keyboard end the program as in wait_key().
  std::optional<Key> wait_key_or_wake(
      std::optional<std::chrono::milliseconds> limit = std::nullopt,
      const std::source_location& where = std::source_location::current());

  // From any thread: ends the wait for a key in progress, or else the next one (see Backend).
  // Only valid once the machine is booted, and never while it is booted again.
  void wake() { backend_->wake(); }

  void beep() { backend_->beep(); }

  // Shows the screen as it stands, as the program ends, so that a terminal without a screen of
  // its own for the program keeps the last picture (Backend::present_last).
  void show_last_screen() { present(LAST); }

  // Every screen shown from now on goes to `watcher` too, on this thread, once the back end has
  // shown it: what the device shows, each time it is shown. One watcher at a time; an empty one
  // ends the watching. It outlives a new boot, so the one who set it takes it back.
  using Watcher = std::function<void(const CellMemory&)>;
  void watch_screen(Watcher watcher) { watcher_ = std::move(watcher); }

  // What the program must still do when it ends early, by Ctrl-Break or a runtime error: the
  // last words run before the back end gives the device back (the phones of a party hear the game
  // is over) and return a note for standard error, written after it (the party's network errors),
  // or nothing. Said once; a new boot forgets them.
  void before_early_end(std::function<std::string()> last_words) {
    last_words_ = std::move(last_words);
  }
  // Runs the last words, if any are left; their note.
  std::string say_last_words();

  // Drops the key presses typed ahead that no wait has taken yet.
  void drop_waiting_keys() { backend_->flush_keys(); }

  // random(n): evenly distributed in 0..n-1; random(0) and below give 0.
  int random(int n);
  // Seeds the generator from the time of day (hours, minutes, seconds, hundredths).
  void randomize();
  void seed(std::uint32_t value) { generator_.seed(value); }

 private:
  // Shows the screen and the cursor (the last one as the program ends: Backend::present_last),
  // then hands the screen to the watcher; false when the back end could not show it.
  enum Showing { ON, LAST };
  bool present(Showing showing = ON);

  Backend* backend_ = nullptr;
  CellMemory screen_;
  Cursor cursor_;
  Console console_{*this};
  std::mt19937 generator_;
  std::function<std::string()> last_words_;
  Watcher watcher_;
};

// Starts the PC on `backend`: screen blank in light grey on black, cursor at the top-left cell,
// console area the whole screen. A new boot starts the same machine over.
Machine& boot(Backend& backend);

// The running machine; only valid after boot().
Machine& machine();

}  // namespace pc
