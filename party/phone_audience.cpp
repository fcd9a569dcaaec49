// The audience on phones during a turn: the voting menu, every definition it shows, on each
// audience phone while the players vote; after it, one line of the results with how many of the
// audience found the real meaning, on the shared screen and the phones. The audience's votes are
// counted here alone: the game never sees them.
#include <algorithm>

#include "game/morv.h"
#include "party/net/room.h"
#include "party/phone_answers.h"
#include "pc/cp437.h"
#include "pc/machine.h"

namespace party {

using game::Integer;
using game::Morv;
using nlohmann::json;
namespace layout = game::layout;

namespace {

std::string audience_line(std::size_t found, std::size_t voted) {
  return "Audience: " + std::to_string(found) + " of " + std::to_string(voted) +
         " found the real meaning.";
}

}  // namespace

void PhoneAnswers::ask_audience(const Morv& game, const std::string& question) {
  json items = json::array();
  std::vector<int> slots;
  for (Integer s = 1; s <= game.NITEMS; ++s) {
    if (!game.on_menu(s)) continue;
    items.push_back({{"slot", s}, {"text", pc::cp437_to_utf8(game.MENUITM[s].str())}});
    slots.push_back(s);
  }
  room_.show_audience(timed(at_turn(game, {{"text", question}, {"items", items}})), Ask::VOTE,
                      std::move(slots));
}

void PhoneAnswers::end_audience_vote(const Morv& game) {
  room_.show_audience(at_turn(game, {{"text", "The players' vote is over: the results follow."}}));
}

// The line goes on the results window's last row, which the game's lines never reach: they are
// three, a definition that wraps once, and one a voter, of the window's NP + 7 rows.
std::optional<std::string> PhoneAnswers::audience_result(const Morv& game) {
  const std::vector<int> votes = room_.audience_votes();
  if (votes.empty()) return std::nullopt;
  const auto found = static_cast<std::size_t>(std::count(votes.begin(), votes.end(), game.N));
  const std::string line = audience_line(found, votes.size());
  const layout::Rect results = layout::results_window(game.NP);
  screen::GOTOWIN(1, static_cast<std::uint8_t>(results.bottom - results.top + 1));
  pc::machine().console().write(line);
  return line;
}

}  // namespace party
