// The terminal's settings while the game runs: its line discipline mode and how long a lone Esc
// waits for the rest of a sequence.
#pragma once

#include <termios.h>

namespace terminal {

// `before` made raw: bytes come in as typed (Ctrl-C, Ctrl-Z and Return among them), one at a
// time, nothing is echoed, and output goes out as it is. Everything else stays as it was.
termios program_mode(termios before);

// The Esc delay in milliseconds from the value of ESCDELAY: 25 when `value` is null, empty, not a
// whole number or outside 0..10000.
int esc_delay_ms(const char* value);

}  // namespace terminal
