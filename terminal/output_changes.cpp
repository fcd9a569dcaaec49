// How the writer brings the terminal from the picture it shows to the one put: a clear, in the
// background most cells want where that is shorter, when most of the picture changes, then row by
// row the cells that look different, as erases (el, ech) where blanks run in one background, as
// one character and rep where a character repeats, else cell by cell. A blank is compared and drawn
// by what shows of it: not its foreground, bold or blink, and when reversed (its foreground is what
// shows) not its background.
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include "terminal/output.h"

namespace terminal {
namespace {

// What a move back to the row after a skipped stretch costs about, in bytes (\e[9C).
constexpr int MOVE_BYTES = 4;

}  // namespace

bool is_blank(const TerminalCell& cell) {
  return cell.length == 1 && cell.text[0] == ' ';
}

bool look_alike(const TerminalCell& a, const TerminalCell& b) {
  if (!is_blank(a) || !is_blank(b)) return a == b;
  if (a.style.reverse != b.style.reverse) return false;
  if (!a.style.reverse) return a.style.back == b.style.back;
  return a.style.fore == b.style.fore && a.style.bold == b.style.bold &&
         a.style.blink == b.style.blink;
}

void TerminalOutput::draw_changes() {
  if (!changes_pending_) return;
  changes_pending_ = false;
  if (clear_pending_ || most_cells_change()) {
    // Cleared in the terminal's own colours, or in the background most cells want where that
    // takes fewer bytes: not where the picture stands in a margin of the terminal's colours, as
    // every row would switch between the two.
    const std::int32_t main = main_background();
    if (main >= 0) {
      TerminalOutput in_main = *this;
      in_main.clear_to(main);
      in_main.draw_rows();
      clear_to(-1);
      draw_rows();
      if (in_main.out_.size() < out_.size()) *this = std::move(in_main);
      return;
    }
    clear_to(-1);
  }
  draw_rows();
}

void TerminalOutput::draw_rows() {
  for (int row = 0; row < rows_; ++row) {
    if (!changed_rows_[static_cast<std::size_t>(row)]) continue;
    changed_rows_[static_cast<std::size_t>(row)] = false;
    draw_row(row);
  }
}

bool TerminalOutput::most_cells_change() const {
  std::size_t changing = 0;
  for (std::size_t i = 0; i < wanted_.size(); ++i) changing += !look_alike(shadow_[i], wanted_[i]);
  return changing > wanted_.size() / 2;
}

// Where the terminal erases in its own colours only, the screen is cleared in those.
std::int32_t TerminalOutput::main_background() const {
  if (!colours_ || !caps_.bce) return -1;
  std::map<std::int32_t, std::size_t> blanks;
  for (const TerminalCell& cell : wanted_)
    if (is_blank(cell) && !cell.style.reverse) ++blanks[cell.style.back];
  std::int32_t most = -1;
  std::size_t count = 0;
  for (const auto& [back, n] : blanks)
    if (n > count) std::tie(most, count) = std::pair(back, n);
  return most;
}

void TerminalOutput::clear_to(std::int32_t background) {
  TextStyle style;
  style.fore = colours_known_ ? style_.fore : -1;
  style.back = background;
  set_style(style);
  if (!caps_.clear.empty()) {
    append_capability(out_, caps_.clear);
  } else {
    append_capability(out_, with_parameters(caps_.cup, 0, 0));
    append_capability(out_, caps_.ed);
  }
  erased(0, 0, rows_ * cols_);
  row_ = col_ = 0;
  cursor_known_ = row_known_ = true;
  clear_pending_ = false;
  changed_rows_.assign(changed_rows_.size(), true);
}

void TerminalOutput::draw_row(int row) {
  // Where the row's last stretch of cells that look alike begins: only from there can the rest
  // of the row be erased at once.
  int tail = cols_ - 1;
  while (tail > 0 && look_alike(wanted_[index(row, tail - 1)], wanted_[index(row, cols_ - 1)]))
    --tail;
  int single_until = 0;  // the cells before it are drawn one by one
  for (int col = 0; col < cols_;) {
    if (look_alike(shadow_[index(row, col)], wanted_[index(row, col)])) {
      ++col;
      continue;
    }
    if (col >= tail && erase_to_end(row, col)) return;
    // A run too short to erase or repeat is no longer one from any of its later cells.
    if (col >= single_until) {
      const int run = run_length(row, col);
      if (run > 1 && (erase_run(row, col, run) || repeat_run(row, col, run))) {
        col += run;
        continue;
      }
      single_until = col + run;
    }
    draw_cell(row, col);
    ++col;
  }
}

// The cells from `col` that want what it wants, up to the last of them that looks different now.
// The bottom-right cell is left to draw_cell(), which knows how to write it safely.
int TerminalOutput::run_length(int row, int col) const {
  const TerminalCell& want = wanted_[index(row, col)];
  int end = col + 1, last_changed = col;
  const int stop = row == rows_ - 1 ? cols_ - 1 : cols_;
  for (; end < stop; ++end) {
    const TerminalCell& next = wanted_[index(row, end)];
    if (is_blank(want) ? !look_alike(next, want) : next != want) break;
    if (!look_alike(shadow_[index(row, end)], next)) last_changed = end;
  }
  return last_changed - col + 1;
}

// A blank erased in the current background shows it, where the terminal erases in it.
bool TerminalOutput::erasable(const TerminalCell& want) const {
  return is_blank(want) && !want.style.reverse && (want.style.back < 0 || caps_.bce);
}

bool TerminalOutput::erase_to_end(int row, int col) {
  const TerminalCell& want = wanted_[index(row, col)];
  if (caps_.el.empty() || !erasable(want)) return false;
  int changing = 0, gaps = 0;
  bool in_gap = false;
  for (int c = col; c < cols_; ++c) {
    const bool differs = !look_alike(shadow_[index(row, c)], wanted_[index(row, c)]);
    changing += differs;
    gaps += differs && in_gap;
    in_gap = !differs;
  }
  std::string el;
  append_capability(el, caps_.el);
  if (static_cast<int>(el.size()) > changing + gaps * MOVE_BYTES) return false;
  move_to(row, col);
  set_style(blank_style(want));
  out_ += el;
  erased(row, col, cols_ - col);
  return true;
}

bool TerminalOutput::erase_run(int row, int col, int run) {
  const TerminalCell& want = wanted_[index(row, col)];
  if (caps_.ech.empty() || !erasable(want)) return false;
  const std::string ech = with_parameters(caps_.ech, run);
  if (static_cast<int>(ech.size()) + MOVE_BYTES >= run) return false;
  move_to(row, col);
  set_style(blank_style(want));
  out_ += ech;
  erased(row, col, run);
  return true;
}

bool TerminalOutput::repeat_run(int row, int col, int run) {
  const TerminalCell& want = wanted_[index(row, col)];
  // Only a one-byte character is repeated: terminals in wide use (tmux 3.3 among them) repeat no
  // character of several UTF-8 bytes, and would leave the rest of a run of box lines undrawn.
  if (caps_.rep.empty() || want.length != 1) return false;
  const std::string repeat = with_parameters(caps_.rep, 'x', run).substr(1);
  if (want.length + repeat.size() >= static_cast<std::size_t>(want.length) * run) return false;
  draw_cell(row, col);
  out_ += repeat;
  const TerminalCell drawn = shadow_[index(row, col)];
  for (int c = col + 1; c < col + run; ++c) shadow_[index(row, c)] = drawn;
  written_up_to(col + run);
  // A cursor that rep leaves in the last column is taken by some terminals (libvterm's model
  // among them) for one waiting to wrap: a move puts it there for sure.
  if (col_ == cols_ - 1) cursor_known_ = false;
  return true;
}

// `count` cells from (row, col) on, row after row, are blanks in the current style.
void TerminalOutput::erased(int row, int col, int count) {
  TerminalCell blank;
  blank.style = style_;
  const std::size_t first = index(row, col);
  for (std::size_t i = first; i < first + static_cast<std::size_t>(count); ++i) shadow_[i] = blank;
}

// The style to draw a blank in: the one it wants, but for what does not show, which stays as the
// terminal has it.
TextStyle TerminalOutput::blank_style(const TerminalCell& want) const {
  TextStyle style = want.style;
  if (attributes_known_ && !style.reverse) {
    style.bold = style_.bold;
    style.blink = style_.blink;
  }
  if (!colours_known_) return style;
  std::int32_t& hidden = style.reverse ? style.back : style.fore;
  const std::int32_t& shown = style.reverse ? style.fore : style.back;
  const std::int32_t current_shown = style.reverse ? style_.fore : style_.back;
  // Going back to the terminal's own colour (op) takes the hidden one along: it is left there.
  hidden = shown < 0 && current_shown >= 0 ? -1 : (style.reverse ? style_.back : style_.fore);
  return style;
}

void TerminalOutput::draw_cell(int row, int col) {
  const TerminalCell& want = wanted_[index(row, col)];
  // On the bottom-right cell a terminal that wraps at once would scroll the whole screen.
  bool last = row == rows_ - 1 && col == cols_ - 1;
  bool margins_off = last && caps_.am && !caps_.rmam.empty() && !caps_.smam.empty();
  if (last && caps_.am && !margins_off && !caps_.xenl) return;

  move_to(row, col);
  const bool blank = is_blank(want);
  set_style(blank ? blank_style(want) : want.style);
  if (!blank) set_line_drawing(want.line_drawing);
  if (margins_off) append_capability(out_, caps_.rmam);
  out_.append(want.text.data(), want.length);
  if (margins_off) append_capability(out_, caps_.smam);
  TerminalCell& shown = shadow_[index(row, col)];
  shown = want;
  if (blank) shown.style = style_;
  written_up_to(col + 1);
}

}  // namespace terminal
