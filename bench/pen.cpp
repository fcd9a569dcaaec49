// Pen changes: each option builds its list of parameters and joins them into one SGR sequence;
// a capability that is no SGR sequence goes out as it is.
#include "bench/pen.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace bench {
namespace {

// The parameters of `value` when it is one SGR sequence (ESC [ parameters m); an empty list is 0.
std::optional<std::string> sgr_parameters(std::string_view value) {
  if (value.size() < 3 || value.substr(0, 2) != "\x1b[" || value.back() != 'm') return {};
  std::string params(value.substr(2, value.size() - 3));
  if (params.find_first_not_of("0123456789;:") != std::string::npos) return {};
  if (params.empty()) return "0";
  return params;
}

// The bytes of one change: the parameters of its SGR pieces joined, the other pieces as they are.
class Pieces {
 public:
  void add(const std::string& capability) {
    std::string plain;
    terminal::append_capability(plain, capability);
    // sgr0 of many entries designates the ASCII set before its SGR: that set is the one in use
    // (the bound draws in UTF-8 and never switches sets), so its reset is the parameter alone.
    if (plain.starts_with("\x1b(B")) plain.erase(0, 3);
    if (auto params = sgr_parameters(plain))
      params_.push_back(std::move(*params));
    else
      raw_ += plain;
  }
  std::string bytes() const {
    std::string out = raw_;
    if (params_.empty()) return out;
    if (params_.size() == 1 && params_[0] == "0") return out + "\x1b[m";  // the shortest reset
    out += "\x1b[";
    for (std::size_t i = 0; i < params_.size(); ++i) out += (i ? ";" : "") + params_[i];
    return out + "m";
  }

 private:
  std::vector<std::string> params_;
  std::string raw_;
};

}  // namespace

bool PenNeed::fits(const Pen& have) const {
  return (any_fore || have.fore == pen.fore) && (any_back || have.back == pen.back) &&
         (any_weight || (have.bold == pen.bold && have.blink == pen.blink)) &&
         have.reverse == pen.reverse;
}

PenNeed need_of(const test_support::SeenCell& cell) {
  PenNeed need;
  need.pen = {cell.look.own_fore ? -1 : cell.colours.fore,
              cell.look.own_back ? -1 : cell.colours.back, cell.look.bold, cell.look.blink,
              cell.look.reverse};
  if (cell.text == " ") {
    need.any_fore = need.any_weight = !cell.look.reverse;
    need.any_back = cell.look.reverse;
  }
  return need;
}

PenNeed need_to_erase(std::int32_t back) {
  PenNeed need;
  need.pen.back = back;
  need.any_fore = need.any_weight = true;
  return need;
}

const std::vector<PenChange>& PenChanges::from(const Pen& have, const PenNeed& need) {
  auto [known, added] = known_.try_emplace({have, need});
  if (!added) return known->second;
  std::vector<PenChange>& options = known->second;
  if (need.fits(have)) {
    options.push_back({"", have});
    return options;
  }
  for (bool reset : {false, true}) {
    for (bool own_colours : {false, true}) {
      PenChange option;
      if (!change(have, need, reset, own_colours, option)) continue;
      const bool same = std::any_of(options.begin(), options.end(), [&](const PenChange& o) {
        return o.pen == option.pen && o.bytes.size() <= option.bytes.size();
      });
      if (!same) options.push_back(std::move(option));
    }
  }
  return options;
}

bool PenChanges::change(const Pen& have, const PenNeed& need, bool reset, bool own_colours,
                        PenChange& out) const {
  if ((reset && caps_.sgr0.empty()) || (own_colours && caps_.op.empty())) return false;
  Pieces pieces;
  Pen pen = have;
  if (reset) {
    pieces.add(caps_.sgr0);
    pen = Pen{};
  }
  if (own_colours) {
    pieces.add(caps_.op);
    pen.fore = pen.back = -1;
  }
  const bool weight_free = need.any_weight;
  const struct {
    bool want;
    bool& now;
    const std::string& on;
  } attributes[] = {{weight_free ? pen.bold : need.pen.bold, pen.bold, caps_.bold},
                    {weight_free ? pen.blink : need.pen.blink, pen.blink, caps_.blink},
                    {need.pen.reverse, pen.reverse, caps_.rev}};
  for (const auto& attribute : attributes) {
    if (attribute.want == attribute.now) continue;
    if (!attribute.want || attribute.on.empty()) return false;  // only a reset turns one off
    pieces.add(attribute.on);
    attribute.now = true;
  }
  const struct {
    std::int32_t want;
    std::int32_t& now;
    const std::string& set;
  } colours[] = {{need.any_fore ? pen.fore : need.pen.fore, pen.fore, caps_.setaf},
                 {need.any_back ? pen.back : need.pen.back, pen.back, caps_.setab}};
  for (const auto& colour : colours) {
    if (colour.want == colour.now) continue;
    if (colour.want < 0 || colour.set.empty()) return false;  // only op or a reset gives it back
    pieces.add(terminal::with_parameters(colour.set, colour.want));
    colour.now = colour.want;
  }
  out = {pieces.bytes(), pen};
  return true;
}

}  // namespace bench
