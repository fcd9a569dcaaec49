// The pen a terminal draws with (colours and attributes), what a cell needs of it, and the bytes
// that change it: the entry's own sequences, SGR ones joined into one sequence.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/entry.h"
#include "test_support/terminal_model.h"

namespace bench {

struct Pen {
  std::int32_t fore = -1, back = -1;  // -1: the terminal's own colour
  bool bold = false, blink = false, reverse = false;

  auto operator<=>(const Pen&) const = default;
};

// What a cell needs of the pen: `pen`, except for the parts that do not show. A blank shows no
// foreground, bold or blink, a reversed blank no background: there the pen may keep whatever it
// has (the writer's rule too: it never styles a blank by what cannot be seen).
struct PenNeed {
  Pen pen;
  bool any_fore = false, any_back = false, any_weight = false;  // weight: bold and blink

  bool fits(const Pen& have) const;
  auto operator<=>(const PenNeed&) const = default;
};

// The need of a cell that must look like `cell`.
PenNeed need_of(const test_support::SeenCell& cell);
// The need of an erase that leaves blanks of background `back`: not reversed, as erased cells
// take the pen's attributes.
PenNeed need_to_erase(std::int32_t back);

struct PenChange {
  std::string bytes;
  Pen pen;  // the pen after them
};

// The changes worth weighing from one pen to a need: with or without a reset (sgr0) first, with or
// without going back to the terminal's colours (op), then what is still missing.
class PenChanges {
 public:
  explicit PenChanges(const Entry& entry) : caps_(entry.caps) {}
  const std::vector<PenChange>& from(const Pen& have, const PenNeed& need);

 private:
  bool change(const Pen& have, const PenNeed& need, bool reset, bool own_colours,
              PenChange& out) const;

  const terminal::TerminalCapabilities& caps_;
  std::map<std::pair<Pen, PenNeed>, std::vector<PenChange>> known_;
};

}  // namespace bench
