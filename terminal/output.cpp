// The writer of the terminal's picture: its state, cursor moves and attribute changes chosen among
// the terminal's own sequences, everything collected in one buffer.
#include "terminal/output.h"

// Curses' function-like macros (timeout, clear, move) would clash with C++ names.
#define NCURSES_NOMACROS
#include <curses.h>

#include <algorithm>
#include <utility>

namespace terminal {
namespace {

// When `text` starts with an SGR sequence (ESC [ parameters m), its parameters and its length.
bool starts_with_sgr(std::string_view text, std::string_view& params, std::size_t& length) {
  if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[') return false;
  std::size_t end = 2;
  while (end < text.size() &&
         ((text[end] >= '0' && text[end] <= '9') || text[end] == ';' || text[end] == ':'))
    ++end;
  if (end == text.size() || text[end] != 'm') return false;
  params = text.substr(2, end - 2);
  length = end + 1;
  return true;
}

}  // namespace

void append_capability(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '$' && i + 1 < value.size() && value[i + 1] == '<') {
      std::size_t end = value.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += value[i];
  }
}

std::string with_parameters(const std::string& value, int first, int second) {
  std::string out;
  if (value.empty()) return out;
  if (const char* filled = tiparm(value.c_str(), first, second)) append_capability(out, filled);
  return out;
}

TerminalOutput::TerminalOutput(TerminalCapabilities capabilities) : caps_(std::move(capabilities)) {
  // What could not be switched off again is never switched on.
  if (caps_.sgr0.empty()) caps_.bold = caps_.blink = caps_.rev = "";
  if (caps_.rmacs.empty()) caps_.smacs = "";
  if (caps_.cnorm.empty()) caps_.civis = "";
  bool ansi = !caps_.setaf.empty() && !caps_.setab.empty();
  if (ansi) caps_.setf = caps_.setb = "";
  // op, or else sgr0, gives the terminal's colours back.
  bool back_to_own = !caps_.op.empty() || !caps_.sgr0.empty();
  colours_ = back_to_own && (ansi || (!caps_.setf.empty() && !caps_.setb.empty()));
  line_drawing_ = !caps_.smacs.empty();
  // rep is used as the character, then what repeats it: only a rep that starts with the
  // character can be cut there.
  std::string repeated = with_parameters(caps_.rep, 'x', 2);
  if (repeated.size() < 2 || repeated[0] != 'x') caps_.rep = "";
}

void TerminalOutput::restart(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  const std::size_t cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_);
  shadow_.assign(cells, TerminalCell{});
  wanted_.assign(cells, TerminalCell{});
  changed_rows_.assign(static_cast<std::size_t>(rows_), false);
  std::size_t batch = out_.size();
  append_sgr(caps_.sgr0, batch);
  style_ = TextStyle{};
  attributes_known_ = true;
  if (line_drawing_) append_capability(out_, caps_.rmacs);
  line_drawing_state_ = 0;
  if (colours_) append_sgr(caps_.op, batch);
  colours_known_ = true;  // op, or else sgr0, gave the terminal's colours back
  clear_pending_ = true;  // in the background that most of the first picture has
  changes_pending_ = true;
  cursor_visible_ = -1;  // someone else may have had the terminal in between
}

void TerminalOutput::put(int row, int col, const TerminalCell& cell) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  TerminalCell want = cell;
  want.style = usable(cell.style);
  if (want.length == 0 || want.length > want.text.size()) {  // not a character: a blank
    want.text = {' '};
    want.length = 1;
  }
  if (is_blank(want)) want.line_drawing = false;
  wanted_[index(row, col)] = want;
  changed_rows_[static_cast<std::size_t>(row)] = true;
  changes_pending_ = true;
}

const std::string& TerminalOutput::bytes() {
  draw_changes();
  return out_;
}

void TerminalOutput::sent() {
  draw_changes();
  out_.clear();
}

void TerminalOutput::show_cursor(int row, int col) {
  draw_changes();
  move_to(std::clamp(row, 0, std::max(rows_ - 1, 0)), std::clamp(col, 0, std::max(cols_ - 1, 0)));
  if (cursor_visible_ != 1) append_capability(out_, caps_.cnorm);
  cursor_visible_ = 1;
}

void TerminalOutput::hide_cursor(int row, int col) {
  draw_changes();
  if (caps_.civis.empty())
    move_to(std::clamp(row, 0, std::max(rows_ - 1, 0)), std::clamp(col, 0, std::max(cols_ - 1, 0)));
  if (cursor_visible_ != 0) append_capability(out_, caps_.civis);
  cursor_visible_ = 0;
}

void TerminalOutput::move_to(int row, int col) {
  if (cursor_known_ && row == row_ && col == col_) return;
  bool attributes_on = !attributes_known_ || style_.bold || style_.blink || style_.reverse;
  if (!caps_.msgr && attributes_on) attributes_off(out_.size());

  std::string best = with_parameters(caps_.cup, row, col);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (cursor_known_ && row == row_) {
    consider(with_parameters(caps_.hpa, col));
    if (col > col_) {
      consider(forward(col - col_));
      consider(rewrite_up_to(col));
    } else {
      if (col == col_ - 1) consider(with_parameters(caps_.cub1, 0));
      consider(with_parameters(caps_.cub, col_ - col));
    }
  } else if (cursor_known_ && col == col_) {
    consider(with_parameters(caps_.vpa, row));
    if (row == row_ + 1) consider(with_parameters(caps_.cud1, 0));
  }
  // A carriage return, and a line feed to the next row, work even where the cursor waits to wrap;
  // but one that leaves the cursor in its column (one column wide) may leave it waiting, as in
  // libvterm's model.
  const bool returns = row_known_ && (cursor_known_ || cols_ > 1) && !caps_.cr.empty();
  if (returns && (row == row_ || (row == row_ + 1 && !caps_.cud1.empty()))) {
    std::string start;
    append_capability(start, caps_.cr);
    if (row != row_) append_capability(start, caps_.cud1);
    const std::string rest = col == 0 ? "" : forward(col);
    if (col == 0 || !rest.empty()) consider(start + rest);
  }
  out_ += best;
  row_ = row;
  col_ = col;
  cursor_known_ = row_known_ = true;
}

// The shorter of cuf1 and cuf for `count` columns to the right; empty when neither serves.
std::string TerminalOutput::forward(int count) const {
  std::string one = count == 1 ? with_parameters(caps_.cuf1, 0) : "";
  std::string many = with_parameters(caps_.cuf, count);
  if (one.empty() || (!many.empty() && many.size() < one.size())) return many;
  return one;
}

void TerminalOutput::written_up_to(int col) {
  col_ = col;
  cursor_known_ = col_ < cols_;
  // After the last column the cursor waits to wrap (xenl) or stays (no am) on its row; a terminal
  // that wraps at once has moved it on.
  row_known_ = cursor_known_ || caps_.xenl || !caps_.am;
}

// The cells from the cursor up to `col` once more, when the terminal's state draws them as they
// are: moving over them that way can take fewer bytes than a move.
std::string TerminalOutput::rewrite_up_to(int col) const {
  constexpr std::size_t LONGEST = 16;  // longer than any move worth replacing
  std::string text;
  if (!attributes_known_ || (colours_ && !colours_known_) || line_drawing_state_ < 0) return text;
  TerminalCell blank;
  blank.style = style_;
  for (int c = col_; c < col; ++c) {
    const TerminalCell& cell = shadow_[index(row_, c)];
    const bool as_shown =
        is_blank(cell) ? look_alike(cell, blank)
                       : cell.style == style_ && cell.line_drawing == (line_drawing_state_ == 1);
    if (!as_shown || text.size() + cell.length > LONGEST) return {};
    text.append(cell.text.data(), cell.length);
  }
  return text;
}

void TerminalOutput::set_style(const TextStyle& want) {
  std::size_t batch = out_.size();
  bool off = !attributes_known_ || (style_.bold && !want.bold) || (style_.blink && !want.blink) ||
             (style_.reverse && !want.reverse);
  bool to_default = colours_ && ((want.fore < 0 && (!colours_known_ || style_.fore >= 0)) ||
                                 (want.back < 0 && (!colours_known_ || style_.back >= 0)));
  if (to_default && caps_.op.empty()) off = true;
  if (off) attributes_off(batch);
  if (want.bold && !style_.bold) append_sgr(caps_.bold, batch);
  if (want.blink && !style_.blink) append_sgr(caps_.blink, batch);
  if (want.reverse && !style_.reverse) append_sgr(caps_.rev, batch);
  style_.bold = want.bold;
  style_.blink = want.blink;
  style_.reverse = want.reverse;
  if (!colours_) return;

  bool fore = !colours_known_ || style_.fore != want.fore;
  bool back = !colours_known_ || style_.back != want.back;
  if ((fore && want.fore < 0) || (back && want.back < 0)) {
    append_sgr(caps_.op, batch);
    style_.fore = style_.back = -1;
    colours_known_ = true;
    fore = want.fore >= 0;
    back = want.back >= 0;
  }
  const std::string& setf = caps_.setaf.empty() ? caps_.setf : caps_.setaf;
  const std::string& setb = caps_.setab.empty() ? caps_.setb : caps_.setab;
  if (fore) append_sgr(with_parameters(setf, colour_number(want.fore)), batch);
  if (back) append_sgr(with_parameters(setb, colour_number(want.back)), batch);
  style_.fore = want.fore;
  style_.back = want.back;
  colours_known_ = true;
}

void TerminalOutput::attributes_off(std::size_t batch_start) {
  append_sgr(caps_.sgr0, batch_start);
  style_.bold = style_.blink = style_.reverse = false;
  attributes_known_ = true;
  // sgr0 switches things off, never on: what was off stays known.
  if (line_drawing_state_ == 1) line_drawing_state_ = -1;
  bool was_default = colours_known_ && style_.fore < 0 && style_.back < 0;
  // Without op, sgr0 is the only way back to the terminal's colours and is taken to be one.
  colours_known_ = was_default || caps_.op.empty();
  if (colours_known_) style_.fore = style_.back = -1;
}

void TerminalOutput::set_line_drawing(bool on) {
  if (!line_drawing_ || line_drawing_state_ == static_cast<int>(on)) return;
  append_capability(out_, on ? caps_.smacs : caps_.rmacs);
  line_drawing_state_ = on;
}

// Appends `value`; when both it and the sequence before it within this batch are SGR sequences,
// their parameters are joined into one sequence, which means the same and takes fewer bytes.
void TerminalOutput::append_sgr(std::string_view value, std::size_t batch_start) {
  std::string next;
  append_capability(next, value);
  std::string_view params, tail_params;
  std::size_t length = 0, tail_length = 0;
  std::size_t tail = std::string_view(out_).substr(batch_start).rfind("\x1b[");
  if (tail != std::string_view::npos) tail += batch_start;
  bool join = tail != std::string_view::npos &&
              starts_with_sgr(std::string_view(out_).substr(tail), tail_params, tail_length) &&
              tail + tail_length == out_.size() && starts_with_sgr(next, params, length);
  if (!join) {
    out_ += next;
    return;
  }
  bool tail_empty = tail_params.empty();  // an empty list means 0, the reset
  out_.pop_back();
  if (tail_empty) out_ += '0';
  out_ += ';';
  if (params.empty())
    out_ += '0';
  else
    out_ += params;
  out_ += 'm';
  out_.append(next, length);
}

TextStyle TerminalOutput::usable(TextStyle style) const {
  if (caps_.bold.empty()) style.bold = false;
  if (caps_.blink.empty()) style.blink = false;
  if (caps_.rev.empty()) style.reverse = false;
  if (!colours_) style.fore = style.back = -1;
  return style;
}

// setf and setb number the first eight colours blue first, like the PC: red and blue swap.
int TerminalOutput::colour_number(int colour) const {
  if (!caps_.setaf.empty() || colour >= 16) return colour;
  return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace terminal
