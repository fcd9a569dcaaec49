// The contract between the PC that the game believes it runs on and the device that really shows
// its screen and reads its keys. Three back ends keep it: the terminal
// (terminal/terminal_backend.h), a scripted one for tests (test_support/scripted_backend.h) and
// one fed fuzzed bytes (fuzz/fuzzed_backend.h). Everything above this floor talks to the PC
// through machine.h and never learns which back end is running.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "pc/cell_memory.h"
#include "pc/keys.h"

namespace pc {

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // True when the display shows colours; false for a monochrome display.
  virtual bool colour() const = 0;

  // Shows the screen and the cursor. Called once before every wait for input; a back end sends
  // only what changed since the last call. Any byte may stand in the cell memory: a back end never
  // passes one raw to a device, it shows the code page 437 glyph or a stand-in.
  // False when the device failed and the screen could not be shown.
  virtual bool present(const CellMemory& screen, const Cursor& cursor) = 0;

  // Shows the screen the program ends on, just before terminate(): as present() does, where the
  // picture stays in sight after the program; a device that takes the program's picture away at
  // its end (a terminal's alternate screen) sends nothing.
  virtual bool present_last(const CellMemory& screen, const Cursor& cursor) {
    return present(screen, cursor);
  }

  // The one wait for input: the next key press, or nothing when `limit` has passed (no limit:
  // wait as long as it takes) or wake() was called. Bytes that make no key the game can read (a
  // character outside code page 437, an unknown sequence, a key while the screen is hidden) never
  // end the wait. keys::BREAK stands for Ctrl-Break (Ctrl-C); keys::INPUT_GONE says the input is
  // gone for good (the terminal closed): the caller stops the program, it never retries.
  virtual std::optional<Key> next_key(std::optional<std::chrono::milliseconds> limit) = 0;

  // From any thread, at any time: the wait in progress, or else the next one, ends at once with
  // nothing. Wake-ups that come before a wait count as one.
  virtual void wake() = 0;

  // Drops the key presses that are waiting.
  virtual void flush_keys() = 0;

  // The PC speaker: 880 Hz for 100 ms.
  virtual void beep() = 0;

  virtual TimeOfDay clock() = 0;

  // Ends the program with `status`: gives the device back in a sane state, then writes `text`
  // where the user sees it after the program (a terminal's shell), and `note`, when there is
  // one, on standard error. Never returns.
  [[noreturn]] virtual void terminate(int status, std::string_view text,
                                      std::string_view note = {}) = 0;
};

}  // namespace pc
