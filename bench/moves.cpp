// The moves: those along a row or a column worked out once for every pair, cup for every cell.
#include "bench/moves.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace bench {
namespace {

using terminal::with_parameters;
using Move = std::optional<std::string>;

// A missing candidate never displaces a found one, and on equal length the earlier one stays, so
// the order of the calls settles ties without changing the length.
void keep_shorter(Move& best, Move candidate) {
  if (candidate && (!best || candidate->size() < best->size())) best = std::move(candidate);
}

std::string plain(const std::string& capability) {
  std::string out;
  terminal::append_capability(out, capability);
  return out;
}

// `one` `count` times, or `many` with the count, the shorter.
Move repeated_or_counted(const std::string& one, const std::string& many, int count) {
  // An empty capability string is one the entry lacks. With both empty the result is no move at
  // all, which callers must tell apart from the empty string, a move that costs nothing.
  Move best;
  if (!many.empty()) keep_shorter(best, with_parameters(many, count));
  if (!one.empty()) {
    std::string ones;
    for (int i = 0; i < count; ++i) ones += plain(one);
    keep_shorter(best, ones);
  }
  return best;
}

// Half a path is of no use: when either part is missing, the whole is missing.
Move joined(const Move& first, const Move& second) {
  if (!first || !second) return {};
  return *first + *second;
}

}  // namespace

Moves::Moves(const Entry& entry, int rows, int cols) : entry_(entry), rows_(rows), cols_(cols) {
  // `from` runs through `cols` itself, for the cursor waiting to wrap, so the table has cols + 1
  // rows of cols entries: with 20 columns, from 20 to 3 stands at 20 * 20 + 3 = 403. The order of
  // these loops must match table_index() in size() and to().
  for (int from = 0; from <= cols; ++from)
    for (int to = 0; to < cols; ++to) along_.push_back(along_row(from, to));
  for (int from = 0; from < rows; ++from)
    for (int to = 0; to < rows; ++to) down_.push_back(along_column(from, to));
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) cup_.push_back(with_parameters(entry.caps.cup, row, col));
}

int Moves::size(int row, int col, int to_row, int to_col) const {
  const std::size_t cup = cup_[table_index(to_row, cols_, to_col)].size();
  const Move& along = along_[table_index(col, cols_, to_col)];
  const Move& down = down_[table_index(row, rows_, to_row)];
  // A leg that stays in its row or column is an empty string, not a missing one, so this catches
  // only legs the entry has no way to make.
  if (!along || !down) return static_cast<int>(cup);
  return static_cast<int>(std::min(cup, along->size() + down->size()));
}

std::string Moves::to(int row, int col, int to_row, int to_col) const {
  const std::string& cup = cup_[table_index(to_row, cols_, to_col)];
  // Along the row first: from a cursor waiting to wrap, a move down is not relied on.
  const Move& along = along_[table_index(col, cols_, to_col)];
  const Move& down = down_[table_index(row, rows_, to_row)];
  // A tie goes to cup. The length is the same either way, so size() still agrees with to().
  if (!along || !down || along->size() + down->size() >= cup.size()) return cup;
  return *along + *down;
}

Move Moves::along_row(int col, int to_col) const {
  const terminal::TerminalCapabilities& caps = entry_.caps;
  if (col == to_col) return "";
  Move best;
  if (!caps.hpa.empty()) keep_shorter(best, with_parameters(caps.hpa, to_col));
  // For column 0 rightwards() adds nothing, leaving cr alone.
  if (!caps.cr.empty()) keep_shorter(best, joined(plain(caps.cr), rightwards(0, to_col)));
  // The moves below count from `col`, and here that is one past the last real column.
  if (col == cols_) return best;  // waiting to wrap
  if (to_col > col)
    keep_shorter(best, rightwards(col, to_col));
  else
    keep_shorter(best, repeated_or_counted(caps.cub1, caps.cub, col - to_col));
  return best;
}

// To the right: tabs up to a stop, then cuf; or cuf alone.
Move Moves::rightwards(int col, int to_col) const {
  const terminal::TerminalCapabilities& caps = entry_.caps;
  if (col == to_col) return "";
  Move best = repeated_or_counted(caps.cuf1, caps.cuf, to_col - col);
  if (entry_.ht.empty() || entry_.tab_width <= 0) return best;
  std::string path;
  // Each pass moves `at` to the next multiple of the tab width and weighs stopping there. From 5
  // to 18 with stops every 8: one tab to 8 and 10 to the right, then two tabs to 16 and 2 to the
  // right; 24 lies past 18 and ends the loop. A target on a stop takes the tabs alone, so no move
  // by a count of 0 is asked for.
  for (int at = col; (at / entry_.tab_width + 1) * entry_.tab_width <= to_col;) {
    at = (at / entry_.tab_width + 1) * entry_.tab_width;
    path += plain(entry_.ht);
    keep_shorter(best, at == to_col
                           ? Move(path)
                           : joined(path, repeated_or_counted(caps.cuf1, caps.cuf, to_col - at)));
  }
  return best;
}

Move Moves::along_column(int row, int to_row) const {
  const terminal::TerminalCapabilities& caps = entry_.caps;
  if (row == to_row) return "";
  Move best;
  if (!caps.vpa.empty()) keep_shorter(best, with_parameters(caps.vpa, to_row));
  if (to_row > row)
    keep_shorter(best, repeated_or_counted(caps.cud1, entry_.cud, to_row - row));
  else
    keep_shorter(best, repeated_or_counted(entry_.cuu1, entry_.cuu, row - to_row));
  return best;
}

}  // namespace bench
