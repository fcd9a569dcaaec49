// The raw mode the game puts on the terminal and the Esc delay it reads keys with.
#include "terminal/mode.h"

#include <cstdlib>

namespace terminal {

termios program_mode(termios before) {
  termios mode = before;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | ICRNL | INLCR | IGNCR);
  mode.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

int esc_delay_ms(const char* value) {
  constexpr int DEFAULT_MS = 25;
  if (value == nullptr || *value == '\0') return DEFAULT_MS;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return DEFAULT_MS;
  return static_cast<int>(ms);
}

}  // namespace terminal
