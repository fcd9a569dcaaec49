// The bound: the fewest bytes that take a terminal from one picture to the next with what its
// terminfo entry offers, starting from the cursor and pen the terminal has.
//
// It is an optimiser of its own, not the writer: each changed row is searched column by column
// over states (cursor column, pen, what an el on the row has erased), choosing at each column
// among writing the cell, repeating it (rep), erasing a count (ech) or to the end of the row (el),
// and moving on past cells that already look right; rows are chained by the cheapest move
// between them. The whole screen is searched again after a clear in the terminal's own colours,
// and where the entry has bce in each background the new picture's blanks have, and the cheapest
// of all is taken. Two rules of the writer hold here too: rep repeats only a one-byte character
// (tmux 3.3 repeats none of several UTF-8 bytes), and a blank's foreground, bold and blink do not
// matter, as they do not show.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "bench/entry.h"
#include "bench/picture.h"

namespace bench {

class BoundFinder {
 public:
  explicit BoundFinder(const Entry& entry);
  ~BoundFinder();
  BoundFinder(const BoundFinder&) = delete;
  BoundFinder& operator=(const BoundFinder&) = delete;

  // The cheapest bytes found from `before` to `after` (of the same size), in UTF-8 and in the
  // character set in use; the cursor ends where `after` has it when it is shown.
  std::string cheapest_change(const Picture& before, const Picture& after);

  // The entry's sequences worked out for a window size, kept from one change to the next.
  struct Tables;

 private:
  const Entry& entry_;
  std::unique_ptr<Tables> tables_;
};

}  // namespace bench
