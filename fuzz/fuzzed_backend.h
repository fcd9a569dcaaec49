// A back end for fuzzing whole games: the keyboard is a stream of fuzzed terminal bytes decoded by
// the real key decoder, the screen is the cell memory itself, the clock stands still. Each key
// arrives when the program waits for it, so only the keys that one byte completes at once are
// typed ahead. ESC_DELAY_MARK stands for the Esc delay passing, WAKE_MARK for a wake-up that ends
// the wait with nothing, SCREEN_GONE_MARK for the screen failing from the next update on; when
// the bytes run out the delay passes once more and then the keyboard is gone. Ending the program
// throws Terminated.
//
// What a terminal's back end meets besides (calls interrupted by a signal, which it retries;
// resizes, after which it draws the last screen again by itself) never reaches the program
// through pc::Backend, so it has no stand-in here.
//
// It also counts the calls that the program makes to the back end between two waits for a key,
// and aborts past a bound: a program that shows, beeps or reads the clock without end and never
// waits is stuck.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "pc/backend.h"
#include "terminal/key_decoder.h"

namespace fuzz {

struct Terminated {
  int status;
  std::string text;
};

class FuzzedBackend : public pc::Backend {
 public:
  explicit FuzzedBackend(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // True once next_key() has said that the keyboard is gone.
  bool keyboard_gone() const { return gone_ && keys_.empty(); }
  // True once present() has said that the screen is gone.
  bool screen_gone() const { return screen_failed_; }

  bool colour() const override { return true; }
  bool present(const pc::CellMemory&, const pc::Cursor&) override;
  // The stream always has the next key, or the end of the keyboard, at once, whatever the limit;
  // a wait after wake() ends with nothing, as on the terminal, and so does one that meets
  // WAKE_MARK. Aborts when the program waits for a key after the screen failed.
  std::optional<pc::Key> next_key(std::optional<std::chrono::milliseconds> limit) override;
  void wake() override { woken_ = true; }
  void flush_keys() override;
  void beep() override;
  pc::TimeOfDay clock() override;
  [[noreturn]] void terminate(int status, std::string_view text,
                              std::string_view note = {}) override;

 private:
  void call();  // one more call without a wait

  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
  bool gone_ = false;
  bool woken_ = false;
  bool screen_gone_ = false;    // SCREEN_GONE_MARK came
  bool screen_failed_ = false;  // and a present() failed since
  terminal::KeyDecoder decoder_;
  std::deque<pc::Key> keys_;
  int calls_since_wait_ = 0;
};

}  // namespace fuzz
