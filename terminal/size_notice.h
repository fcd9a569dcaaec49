// The notice shown instead of the game's screen on a terminal smaller than 80 x 25.
#pragma once

#include <string>
#include <vector>

namespace terminal {

// The notice for a terminal of `cols` x `rows`, word-wrapped to lines of at most cols - 2
// characters (at least 1, at most 60), each size kept on one line. A word longer than a line is
// cut. The lines are ASCII; any size, zero or negative too, gives at least one line.
std::vector<std::string> size_notice(int rows, int cols);

}  // namespace terminal
