// Where an entry of a table kept row after row stands.
#pragma once

#include <cstddef>

namespace bench {

// The index of (row, col) in a table of `width` entries a row.
inline std::size_t table_index(int row, int width, int col) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(col);
}

}  // namespace bench
