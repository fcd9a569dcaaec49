// A terminfo entry as the bound calculator uses it: the writer's capability table and the few
// strings it adds (moves by a count up and down, the tab and its stops).
#pragma once

#include <string>

#include "terminal/output.h"

namespace bench {

struct Entry {
  terminal::TerminalCapabilities caps;
  std::string cud, cuu, cuu1, ht;
  int tab_width = -1;  // it#: the stops the terminal starts with; -1 when not known
};

// Reads the entry `name` from the terminfo database. Throws std::runtime_error when there is
// none or when it lacks what the calculator takes for granted (cup, moving with attributes on).
Entry read_entry(const std::string& name);

}  // namespace bench
