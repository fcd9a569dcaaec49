// The program: the game on the terminal.
#include "game/morv.h"
#include "platform/terminal_backend.h"

int main() {
  platform::TerminalBackend terminal;
  game::start_services(terminal);
  return game::Morv().run();
}
