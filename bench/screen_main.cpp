// bench_screen ROWS COLS: the text a terminal of ROWS x COLS shows after the bytes on standard
// input, a line a row; for a script that plays the game by what its screen shows.
#include <iostream>
#include <iterator>
#include <string>

#include "test_support/terminal_model.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: bench_screen ROWS COLS < BYTES\n";
    return 2;
  }
  test_support::TerminalModel model(std::stoi(argv[1]), std::stoi(argv[2]));
  model.feed(std::string(std::istreambuf_iterator<char>(std::cin), {}));
  for (int row = 0; row < model.rows(); ++row) std::cout << model.row_text(row) << "\n";
  return 0;
}
