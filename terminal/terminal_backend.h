// The back end that runs the PC in a terminal: the 80 x 25 screen drawn centred with the
// terminal's terminfo sequences, the keyboard read as raw bytes and decoded here, and the terminal
// given back sane on every way out (normal end, terminate, fatal signals and crashes).
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/backend.h"
#include "pc/cell_memory.h"
#include "terminal/key_decoder.h"

namespace terminal {

class TerminalDescription;
class TerminalOutput;
class TerminalPalette;

class TerminalBackend final : public pc::Backend {
 public:
  // Takes over the terminal that keys are read from on `in_fd` and that the screen is written to
  // on `out_fd` (the same terminal, as a rule; the mode is changed on `out_fd` when it is a
  // terminal, else on `in_fd`, and not at all when neither is). Throws std::runtime_error when
  // the terminfo description of $TERM is missing or cannot address the cursor, or when another
  // TerminalBackend holds it already; the terminal is unchanged then. Without a terminal the size
  // comes from the description; descriptors that are not open make present() return false and
  // next_key() report the input gone.
  TerminalBackend(int in_fd, int out_fd);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  bool colour() const override;
  bool present(const pc::CellMemory& screen, const pc::Cursor& cursor) override;
  bool present_last(const pc::CellMemory& screen, const pc::Cursor& cursor) override;
  std::optional<pc::Key> next_key(std::optional<std::chrono::milliseconds> limit) override;
  void wake() override;
  void flush_keys() override;
  void beep() override;
  pc::TimeOfDay clock() override;
  [[noreturn]] void terminate(int status, std::string_view text, std::string_view note) override;

 private:
  // The terminal's picture, mode and signal actions from before; the first call only.
  void give_back();
  void layout();
  // Handles a resize that the signal handler reported; true when there was one.
  bool take_resize();
  void apply_resize();
  void draw_cell(int col, int row);
  void draw_all();
  void draw_notice();
  // Cursor, notice and the one write of a present; false when the output failed.
  bool update();
  // Reads the bytes waiting on the input; false when the input is gone.
  bool read_keys();
  // The input is gone: a sequence cut off by the end is read as far as it goes.
  void end_of_input();
  void accept(const std::vector<pc::Key>& decoded);

  int in_fd_, out_fd_;
  int wake_fd_ = -1;  // an eventfd that wake() counts up and a wait polls beside the input
  bool given_back_ = false;
  std::unique_ptr<TerminalDescription> description_;  // held while the terminal is ours
  std::unique_ptr<TerminalPalette> palette_;
  std::unique_ptr<TerminalOutput> output_;
  KeyDecoder decoder_;
  std::deque<pc::Key> keys_;
  std::string bell_;
  std::string cup_;
  int esc_delay_ms_ = 25;

  pc::CellMemory
      shown_;  // the last presented screen: what the terminal shows when it is large enough
  pc::Cursor cursor_;
  bool stale_ = true;  // the terminal does not show shown_ yet: every cell must be drawn
  bool notice_shown_ = false;
  bool too_small_ = false;
  bool alternate_screen_ = false;  // the program draws on the alternate screen, gone at its end
  int top_ = 0, left_ = 0;         // terminal position of the screen's top-left cell
};

}  // namespace terminal
