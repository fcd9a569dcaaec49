// The final score table in a few lines for the shell, after the screen is cleared and the
// terminal given back: one line per player and who won.
#pragma once

#include <string>

#include "game/morv.h"

namespace app {

// "Ann: 9 points" for each player, then "Ann wins!" or "Nobody wins."; in UTF-8.
std::string summary(const game::Morv& game);

}  // namespace app
