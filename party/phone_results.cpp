// What every phone shows after a turn and after a round: the turn's results as the shared screen
// has them, with each pick and one's own points (an audience phone: whether it found the real
// meaning); the score table; at the end the winner.
#include <nlohmann/json.hpp>

#include "game/morv.h"
#include "party/net/room.h"
#include "party/phone_answers.h"
#include "pc/cp437.h"

namespace party {
namespace {

using game::Integer;
using game::Morv;
using nlohmann::json;

constexpr const char* HOST_GOES_ON = "The host goes on with a key.";

// The score table's rows, in player order: each kind of point and the total.
json score_table(const Morv& game) {
  json rows = json::array();
  for (Integer J = 1; J <= game.NP; ++J)
    rows.push_back({{"name", pc::cp437_to_utf8(game.NAM[J])},
                    {"correct", game.SCORE[J][1]},
                    {"fooled", game.SCORE[J][2]},
                    {"missed", game.SCORE[J][3]},
                    {"total", game.total(J)}});
  return rows;
}

// The score table and, once the game has one, the winner.
json standing(const Morv& game, const char* text) {
  json screen = {{"text", text}, {"scores", score_table(game)}, {"needed", game.NWIN}};
  const Integer winner = game.ENDGAME ? game.winner() : Integer{0};
  if (winner > 0) screen["winner"] = pc::cp437_to_utf8(game.NAM[winner]);
  return screen;
}

}  // namespace

void PhoneAnswers::results_shown(const Morv& game, const std::vector<std::string>& lines) {
  json shown = json::array();
  for (const std::string& line : lines) shown.push_back(pc::cp437_to_utf8(line));
  if (std::optional<std::string> audience = audience_result(game))
    shown.push_back(pc::cp437_to_utf8(*audience));
  json picks = json::array();
  for (Integer J = 1; J <= game.NP; ++J) {
    if (!game.votes(J)) continue;
    const Integer slot = game.GUESS[J];
    json pick = {{"name", pc::cp437_to_utf8(game.NAM[J])}, {"slot", slot}};
    if (slot != game::NO_VOTE) pick["text"] = pc::cp437_to_utf8(game.MENUITM[slot].str());
    picks.push_back(pick);
  }
  for (Integer J = 1; J <= game.NP; ++J) {
    const int total = game.total(J);
    show(game, J,
         {{"text", "The results"},
          {"results", shown},
          {"picks", picks},
          {"round_points", total - totals_[static_cast<std::size_t>(J)]},
          {"points", total},
          {"host", HOST_GOES_ON}});
    totals_[static_cast<std::size_t>(J)] = total;
  }
  room_.show_audience_answer({{"text", "The results"}, {"results", shown}, {"picks", picks}},
                             game.N);
}

void PhoneAnswers::scores_shown(const Morv& game) {
  json screen = standing(game, game.ENDGAME ? "The game is over." : "Scores after this round");
  room_.show_audience(screen);
  screen["host"] = HOST_GOES_ON;
  for (Integer J = 1; J <= game.NP; ++J) {
    screen["points"] = game.total(J);
    room_.show(J, screen);
  }
}

void PhoneAnswers::game_over(const Morv& game) {
  room_.wake_with({});  // the game waits no more
  json screen = standing(game, "The game is over.");
  screen["over"] = true;
  room_.show_audience(screen);
  room_.release_audience();  // no shared screen follows to release it
  // Every seat, the lobby's too, where the game has no players yet.
  for (int seat = 1; seat <= room_.seats(); ++seat) {
    if (seat <= game.NP)
      screen["points"] = game.total(static_cast<Integer>(seat));
    else
      screen.erase("points");
    room_.show(seat, screen);
  }
}

}  // namespace party
