// The final lines for the shell.
#include "app/summary.h"

#include "pc/cp437.h"

namespace app {
namespace {

// A name as the shell shows it: the code page 437 glyphs in UTF-8, so that no byte of a name
// reaches the terminal raw; an empty name is the player's number.
std::string shown_name(const game::Morv& game, int player) {
  if (!game.NAM[player].has_text()) return "Player " + std::to_string(player);
  return pc::cp437_to_utf8(game.NAM[player].str());
}

}  // namespace

std::string summary(const game::Morv& game) {
  std::string lines;
  for (int J = 1; J <= game.NP; ++J) {
    const int points = game.total(static_cast<game::Integer>(J));
    lines += shown_name(game, J) + ": " + std::to_string(points) +
             (points == 1 ? " point\n" : " points\n");
  }
  const int winner = game.winner();
  lines += winner > 0 ? shown_name(game, winner) + " wins!\n" : "Nobody wins.\n";
  return lines;
}

}  // namespace app
