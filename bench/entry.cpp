// The entry read through the project's terminal description, under TERM set to its name.
#include "bench/entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "terminal/description.h"

namespace bench {

Entry read_entry(const std::string& name) {
  setenv("TERM", name.c_str(), 1);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  Entry entry;
  {
    const terminal::TerminalDescription description(null_fd);
    entry.caps = description.capabilities();
    entry.cud = description.string("cud");
    entry.cuu = description.string("cuu");
    entry.cuu1 = description.string("cuu1");
    entry.ht = description.string("ht");
    entry.tab_width = description.number("it");
  }
  close(null_fd);
  if (!entry.caps.msgr) throw std::runtime_error("the entry " + name + " lacks msgr");
  return entry;
}

}  // namespace bench
