// The search for the bound. A step is a state's cost and the bytes that reached it from its
// parent; once a column is reached every state there is final and becomes a node of the path.
#include "bench/bound.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "bench/moves.h"

namespace bench {
namespace {

using test_support::SeenCell;

constexpr std::int32_t NOT_ERASED = INT32_MIN;

struct Step {
  int cost = INT_MAX;
  int parent = -1;
  std::string bytes;
};

// A state within a row: what an el has erased (the background from its column on), the pen.
struct Key {
  std::int32_t erased;
  Pen pen;
  auto operator<=>(const Key&) const = default;
};

// Where a search left the cursor and pen after a row: (column, pen).
using Ends = std::map<std::pair<int, Pen>, Step>;

template <typename Map, typename K>
void relax(Map& states, const K& key, int cost, int parent, std::string bytes) {
  Step& step = states[key];
  if (cost < step.cost) step = {cost, parent, std::move(bytes)};
}

// The state's step when `cost` is less than it has, for the caller to fill in; else null.
template <typename Map, typename K>
Step* improved(Map& states, const K& key, int cost) {
  Step& step = states[key];
  return cost < step.cost ? &step : nullptr;
}

SeenCell blank_in(std::int32_t back) {
  return {" ", test_support::CellLook{false, false, false, true, back < 0},
          test_support::CellColours{-1, back}};
}

}  // namespace

struct BoundFinder::Tables {
  Tables(const Entry& entry, int rows, int cols) : moves(entry, rows, cols), pens(entry) {
    for (int count = 0; count <= cols; ++count)
      ech.push_back(terminal::with_parameters(entry.caps.ech, count));
  }
  const std::string& repeat(const std::string& rep, char glyph, int count) {
    auto [known, added] = repeats.try_emplace({glyph, count});
    if (added) known->second = terminal::with_parameters(rep, glyph, count);
    return known->second;
  }

  Moves moves;
  PenChanges pens;
  std::vector<std::string> ech;  // by count
  std::map<std::pair<char, int>, std::string> repeats;
};

namespace {

class Search {
 public:
  Search(const Picture& before, const Picture& after, const Entry& entry,
         BoundFinder::Tables& tables)
      : before_(before),
        after_(after),
        caps_(entry.caps),
        tables_(tables),
        moves_(tables.moves),
        pens_(tables.pens) {}

  std::string best() {
    std::string visibility;
    if (before_.cursor_visible != after_.cursor_visible)
      terminal::append_capability(visibility, after_.cursor_visible ? caps_.cnorm : caps_.civis);
    const int start_col = before_.waiting_to_wrap ? after_.cols : before_.cursor_col;
    Ends start;
    relax(start, std::pair(start_col, before_.pen), static_cast<int>(visibility.size()), -1,
          visibility);
    Step best = chain(start, before_.cursor_row, before_.cells);
    for (std::int32_t back : backgrounds()) {
      draw_pens_of(-1);
      // A copy: the rows searched below keep erasing pens of their own.
      const std::vector<PenChange> clearing = erasing_pens(before_.pen, back);
      for (const PenChange& pen : clearing) {
        std::string home_and_erase = terminal::with_parameters(caps_.cup, 0, 0);
        terminal::append_capability(home_and_erase, caps_.ed);
        std::string clear;
        terminal::append_capability(clear, caps_.clear);
        if (clear.empty() || (!caps_.ed.empty() && home_and_erase.size() < clear.size()))
          clear = home_and_erase;
        Ends cleared;
        std::string bytes = visibility;
        bytes += pen.bytes;
        bytes += clear;
        relax(cleared, std::pair(0, pen.pen), static_cast<int>(bytes.size()), -1, bytes);
        const std::vector<SeenCell> blanks(after_.cells.size(), blank_in(back));
        Step drawn = chain(cleared, 0, blanks);
        if (drawn.cost < best.cost) best = std::move(drawn);
      }
    }
    return path(node(best));
  }

 private:
  // The pens to erase to `back` with: any, or one that also draws a character of the row (of the
  // picture, for a clear) in that background, set in the same sequence.
  const std::vector<PenChange>& erasing_pens(const Pen& have, std::int32_t back) {
    auto [known, added] = erasing_.try_emplace({have, back});
    std::vector<PenChange>& options = known->second;
    if (!added) return options;
    options = pens_.from(have, need_to_erase(back));
    for (const Pen& drawing : drawing_pens_) {
      if (drawing.back != back || drawing.reverse) continue;
      for (const PenChange& option : pens_.from(have, PenNeed{drawing}))
        if (std::none_of(options.begin(), options.end(),
                         [&](const PenChange& o) { return o.pen == option.pen; }))
          options.push_back(option);
    }
    return options;
  }

  // The pens of the characters of `after` in `row`, or in every row.
  void draw_pens_of(int row) {
    drawing_pens_.clear();
    erasing_.clear();
    for (int r = 0; r < after_.rows; ++r)
      for (int c = 0; c < after_.cols; ++c)
        if ((row < 0 || r == row) && after_.at(r, c).text != " ")
          drawing_pens_.insert(need_of(after_.at(r, c)).pen);
  }

  // The backgrounds a clear may leave: the terminal's own, and with bce those of the blanks.
  std::set<std::int32_t> backgrounds() const {
    std::set<std::int32_t> found{-1};
    if (!caps_.bce || caps_.setab.empty()) return found;
    for (const SeenCell& cell : after_.cells)
      if (cell.text == " " && !cell.look.reverse) found.insert(cell.colours.back);
    return found;
  }

  // Every changed row in turn from the states `ends` on row `row`, over the picture `shown`; the
  // cursor put where `after` has it at the end.
  Step chain(Ends ends, int row, const std::vector<SeenCell>& shown) {
    shown_ = &shown;
    for (int r = 0; r < after_.rows; ++r) {
      if (!changed(r)) continue;
      ends = search_row(r, row, ends);
      row = r;
    }
    Step best;
    for (const auto& [at, step] : ends) {
      const std::string move = after_.cursor_visible ? arrive(row, at.first, at.second) : "";
      relax_step(best, step.cost + static_cast<int>(move.size()), node(step), move);
    }
    return best;
  }

  // The cheapest way to the cursor's place: a move, or a move to a cell before it and the cells
  // up to it written again as they are, where the pen draws them so.
  std::string arrive(int row, int col, const Pen& pen) {
    const int to_row = after_.cursor_row, to_col = after_.cursor_col;
    std::string best = moves_.to(row, col, to_row, to_col);
    std::string cells;
    for (int d = to_col - 1; d >= first_arrival(to_row, 0, to_col); --d) {
      const SeenCell& cell = after_.at(to_row, d);
      if (!need_of(cell).fits(pen)) break;
      cells.insert(0, cell.text);
      std::string candidate = moves_.to(row, col, to_row, d) + cells;
      if (candidate.size() < best.size()) best = std::move(candidate);
    }
    return best;
  }

  static void relax_step(Step& step, int cost, int parent, std::string bytes) {
    if (cost < step.cost) step = {cost, parent, std::move(bytes)};
  }

  bool changed(int row) const {
    for (int col = 0; col < after_.cols; ++col)
      if (!(after_.at(row, col) == shown(row, col))) return true;
    return false;
  }

  const SeenCell& shown(int row, int col) const {
    return (*shown_)[table_index(row, after_.cols, col)];
  }

  // The first column from `col` on whose cell differs from what is shown (the blank `erased`
  // from the el's column on); the width when none does. Worked out once a row and erase.
  int next_changed(int row, int col, std::int32_t erased) {
    auto [known, added] = next_changed_.try_emplace(erased);
    std::vector<int>& next = known->second;
    if (added) {
      const int cols = after_.cols;
      const SeenCell blank = blank_in(erased);
      next.assign(static_cast<std::size_t>(cols) + 1, cols);
      for (int c = cols - 1; c >= 0; --c) {
        const SeenCell& now = erased == NOT_ERASED ? shown(row, c) : blank;
        next[static_cast<std::size_t>(c)] =
            after_.at(row, c) == now ? next[static_cast<std::size_t>(c) + 1] : c;
      }
    }
    return next[static_cast<std::size_t>(col)];
  }

  // The columns worth arriving at on the way to `target`: moving on to a cell before it and
  // writing the cells between costs a byte a cell at least, so none further back than a cup.
  int first_arrival(int row, int from, int target) const {
    return std::max(from, target - moves_.cup_size(row, target));
  }

  Ends search_row(int row, int from_row, const Ends& entries) {
    const int cols = after_.cols;
    next_changed_.clear();
    draw_pens_of(row);
    std::vector<std::map<Key, Step>> at(static_cast<std::size_t>(cols) + 1);
    const int target = next_changed(row, 0, NOT_ERASED);
    for (const auto& [where, step] : entries) {
      const int parent = node(step);
      for (int d = first_arrival(row, 0, target); d <= target; ++d) {
        const int total = step.cost + moves_.size(from_row, where.first, row, d);
        if (Step* entry =
                improved(at[static_cast<std::size_t>(d)], Key{NOT_ERASED, where.second}, total))
          *entry = {total, parent, moves_.to(from_row, where.first, row, d)};
      }
    }
    Ends ends;
    for (int col = 0; col <= cols; ++col) {
      auto& states = at[static_cast<std::size_t>(col)];
      // The states without an el first: an el adds states at the same column.
      for (bool erased_pass : {false, true})
        for (auto& [key, step] : states)
          if ((key.erased != NOT_ERASED) == erased_pass)
            expand(row, col, key, step.cost, node(step), at, ends);
    }
    return ends;
  }

  void expand(int row, int col, const Key& key, int cost, int parent,
              std::vector<std::map<Key, Step>>& at, Ends& ends) {
    const int cols = after_.cols;
    if (col == cols) {
      relax(ends, std::pair(cols, key.pen), cost, parent, "");
      return;
    }
    const int next = next_changed(row, col, key.erased);
    if (next == cols) relax(ends, std::pair(col, key.pen), cost, parent, "");
    if (next > col && next < cols) move_on(row, col, next, col + 1, key, cost, parent, "", at);

    const SeenCell& want = after_.at(row, col);
    const bool bottom_right = row == after_.rows - 1;  // its last cell would scroll without xenl
    auto writable = [&](int c) {
      return !(bottom_right && c == cols - 1) || caps_.xenl || !caps_.am;
    };
    if (!writable(col)) return;
    for (const PenChange& pen : pens_.from(key.pen, need_of(want))) {
      const int base = cost + static_cast<int>(pen.bytes.size());
      relax(at[static_cast<std::size_t>(col) + 1], Key{key.erased, pen.pen},
            base + static_cast<int>(want.text.size()), parent, pen.bytes + want.text);
      if (caps_.rep.empty() || want.text.size() != 1) continue;
      for (int end = col + 1; end < cols && after_.at(row, end) == want && writable(end); ++end) {
        // A cursor that rep leaves in the last column is taken by libvterm (like some terminals)
        // for one waiting to wrap: no repeat ends just before it.
        if (end == cols - 2) continue;
        const std::string& repeat = tables_.repeat(caps_.rep, want.text[0], end - col + 1);
        const int total = base + static_cast<int>(repeat.size());
        if (Step* step =
                improved(at[static_cast<std::size_t>(end) + 1], Key{key.erased, pen.pen}, total))
          *step = {total, parent, pen.bytes + repeat};
      }
    }
    erase(row, col, key, cost, parent, at, ends);
  }

  // A blank in the terminal's own background, or with bce in any, can be erased to: `ech` for a
  // count, then on; or `el`, after which the rest of the row shows that background.
  void erase(int row, int col, const Key& key, int cost, int parent,
             std::vector<std::map<Key, Step>>& at, Ends& ends) {
    const SeenCell& want = after_.at(row, col);
    const std::int32_t back = want.colours.back;
    if (want.text != " " || want.look.reverse || (back >= 0 && !caps_.bce)) return;
    const int cols = after_.cols;
    int run = 1;
    while (col + run < cols && after_.at(row, col + run) == want) ++run;
    for (const PenChange& pen : erasing_pens(key.pen, back)) {
      const Key erased_key{key.erased, pen.pen};
      for (int count = 1; count <= run && !caps_.ech.empty(); ++count) {
        // An erase that ends on a cell already right does no more than the one that ends on the
        // last cell it changes, and takes no fewer bytes.
        if (after_.at(row, col + count - 1) == shown(row, col + count - 1) &&
            key.erased == NOT_ERASED)
          continue;
        const std::string bytes = pen.bytes + tables_.ech[static_cast<std::size_t>(count)];
        const int base = cost + static_cast<int>(bytes.size());
        const int next = next_changed(row, col + count, key.erased);
        if (next == cols)
          relax(ends, std::pair(col, pen.pen), base, parent, bytes);
        else
          move_on(row, col, next, col + count, erased_key, base, parent, bytes, at);
      }
      if (!caps_.el.empty() && key.erased == NOT_ERASED) {
        std::string bytes = pen.bytes;
        terminal::append_capability(bytes, caps_.el);
        relax(at[static_cast<std::size_t>(col)], Key{back, pen.pen},
              cost + static_cast<int>(bytes.size()), parent, bytes);
      }
    }
  }

  // From the cursor at `col` on to `target` or a column before it (from `earliest` on).
  void move_on(int row, int col, int target, int earliest, const Key& key, int cost, int parent,
               const std::string& bytes, std::vector<std::map<Key, Step>>& at) {
    for (int d = first_arrival(row, earliest, target); d <= target; ++d) {
      const int total = cost + moves_.size(row, col, row, d);
      if (Step* step = improved(at[static_cast<std::size_t>(d)], key, total))
        *step = {total, parent, bytes + moves_.to(row, col, row, d)};
    }
  }

  int node(const Step& step) {
    nodes_.emplace_back(step.parent, step.bytes);
    return static_cast<int>(nodes_.size()) - 1;
  }

  std::string path(int at) const {
    std::vector<const std::string*> pieces;
    for (; at >= 0; at = nodes_[static_cast<std::size_t>(at)].first)
      pieces.push_back(&nodes_[static_cast<std::size_t>(at)].second);
    std::string out;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) out += **piece;
    return out;
  }

  const Picture& before_;
  const Picture& after_;
  const terminal::TerminalCapabilities& caps_;
  BoundFinder::Tables& tables_;
  Moves& moves_;
  PenChanges& pens_;
  const std::vector<SeenCell>* shown_ = nullptr;
  std::map<std::int32_t, std::vector<int>> next_changed_;  // of the row searched
  std::set<Pen> drawing_pens_;  // of the characters of `after` that the search draws now
  std::map<std::pair<Pen, std::int32_t>, std::vector<PenChange>> erasing_;
  std::vector<std::pair<int, std::string>> nodes_;  // parent, bytes
};

}  // namespace

BoundFinder::BoundFinder(const Entry& entry) : entry_(entry) {}

BoundFinder::~BoundFinder() = default;

std::string BoundFinder::cheapest_change(const Picture& before, const Picture& after) {
  if (!tables_ || tables_->moves.rows() != after.rows || tables_->moves.cols() != after.cols)
    tables_ = std::make_unique<Tables>(entry_, after.rows, after.cols);
  return Search(before, after, entry_, *tables_).best();
}

}  // namespace bench
