// Cursor moves between any two cells, each the shortest the entry offers: cup; or a move along the
// row (hpa, cuf, cub, cr, ht to the known stops) and one along the column (vpa, lf, cud, cuu).
// A column equal to the width stands for a cursor that waits to wrap after the last column:
// only cr, hpa and cup are relied on from there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/entry.h"
#include "bench/table_index.h"

namespace bench {

class Moves {
 public:
  Moves(const Entry& entry, int rows, int cols);
  // The bytes that take the cursor from (row, col) to (to_row, to_col); col may be cols.
  std::string to(int row, int col, int to_row, int to_col) const;
  // Its length, found without making it.
  int size(int row, int col, int to_row, int to_col) const;
  // How many bytes cup to (row, col) takes.
  int cup_size(int row, int col) const {
    return static_cast<int>(cup_[table_index(row, cols_, col)].size());
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  std::optional<std::string> along_row(int col, int to_col) const;
  std::optional<std::string> along_column(int row, int to_row) const;
  std::optional<std::string> rightwards(int col, int to_col) const;

  const Entry& entry_;
  int rows_, cols_;
  std::vector<std::optional<std::string>> along_, down_;
  std::vector<std::string> cup_;
};

}  // namespace bench
