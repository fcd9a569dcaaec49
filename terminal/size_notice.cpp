// The too-small notice: its text and the greedy word wrap that fits it to the terminal.
#include "terminal/size_notice.h"

#include <algorithm>
#include <cstddef>

#include "pc/cell_memory.h"

namespace terminal {

std::vector<std::string> size_notice(int rows, int cols) {
  // Sizes are written with a stand-in for their spaces, so that a wrap never splits one.
  constexpr char JOIN = '_';
  auto size = [&](int width, int height) {
    return std::to_string(width) + JOIN + 'x' + JOIN + std::to_string(height);
  };
  std::string text = "MORV needs a terminal of at least " + size(pc::SCREEN_COLS, pc::SCREEN_ROWS) +
                     "; this one is " + size(cols, rows) + ". Please enlarge it.";
  std::size_t width = static_cast<std::size_t>(std::clamp(cols - 2, 1, 60));
  std::vector<std::string> wrapped;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find(' ', start), text.size());
    std::string word = text.substr(start, std::min(end - start, width));
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty()) wrapped.push_back(line);
  for (std::string& l : wrapped) std::replace(l.begin(), l.end(), JOIN, ' ');
  return wrapped;
}

}  // namespace terminal
