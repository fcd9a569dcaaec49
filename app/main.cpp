// The program: the game on the terminal.
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "game/morv.h"
#include "pc/machine.h"
#include "terminal/backend.h"

int main() {
  try {
    terminal::TerminalBackend terminal(STDIN_FILENO, STDOUT_FILENO);
    game::start_services(terminal);
    int status = game::Morv().run();
    pc::machine().show_screen();  // the cleared screen, before the terminal is given back
    return status;
  } catch (const std::runtime_error& cannot_start) {  // no usable terminal
    std::fprintf(stderr, "morv: %s\n", cannot_start.what());
    return 1;
  }
}
