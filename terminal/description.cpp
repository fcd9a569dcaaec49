// The terminfo description read with the terminfo library: setupterm, the capabilities the
// writer uses, and the check that the game can run on the terminal.
#include "terminal/description.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

// Last: term.h makes every capability's long name (lines, columns, bell, ...) a macro.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace terminal {
namespace {

// The terminfo names of the capabilities the writer uses.
struct StringCapability {
  const char* name;
  // A pointer to member, so one loop can fill differently named fields from the table.
  std::string TerminalCapabilities::*field;
};
// The constructor reads exactly these entries. A string field added to TerminalCapabilities needs
// a line here, or it is never filled from the description.
constexpr StringCapability STRINGS[] = {
    {"cup", &TerminalCapabilities::cup},     {"hpa", &TerminalCapabilities::hpa},
    {"vpa", &TerminalCapabilities::vpa},     {"cuf", &TerminalCapabilities::cuf},
    {"cuf1", &TerminalCapabilities::cuf1},   {"cub", &TerminalCapabilities::cub},
    {"cub1", &TerminalCapabilities::cub1},   {"cr", &TerminalCapabilities::cr},
    {"cud1", &TerminalCapabilities::cud1},   {"clear", &TerminalCapabilities::clear},
    {"ed", &TerminalCapabilities::ed},       {"el", &TerminalCapabilities::el},
    {"ech", &TerminalCapabilities::ech},     {"rep", &TerminalCapabilities::rep},
    {"sgr0", &TerminalCapabilities::sgr0},   {"bold", &TerminalCapabilities::bold},
    {"blink", &TerminalCapabilities::blink}, {"rev", &TerminalCapabilities::rev},
    {"setaf", &TerminalCapabilities::setaf}, {"setab", &TerminalCapabilities::setab},
    {"setf", &TerminalCapabilities::setf},   {"setb", &TerminalCapabilities::setb},
    {"op", &TerminalCapabilities::op},       {"smacs", &TerminalCapabilities::smacs},
    {"rmacs", &TerminalCapabilities::rmacs}, {"civis", &TerminalCapabilities::civis},
    {"cnorm", &TerminalCapabilities::cnorm}, {"smam", &TerminalCapabilities::smam},
    {"rmam", &TerminalCapabilities::rmam},
};
struct FlagCapability {
  const char* name;
  bool TerminalCapabilities::*field;
};
constexpr FlagCapability FLAGS[] = {
    {"am", &TerminalCapabilities::am},
    {"xenl", &TerminalCapabilities::xenl},
    {"msgr", &TerminalCapabilities::msgr},
    {"bce", &TerminalCapabilities::bce},
};

// The terminfo library works on one current description, held in a global, so a second object
// would replace the first one's.
bool taken = false;  // a description is loaded and not yet freed

// Frees whatever description is current, so it must run only while the one loaded by the
// constructor is still in place.
void release() {
  del_curterm(cur_term);
  taken = false;
}

std::runtime_error cannot_run() {
  const char* term = std::getenv("TERM");
  return std::runtime_error(std::string("cannot run on the terminal \"") +
                            (term != nullptr ? term : "") + "\"");
}

}  // namespace

TerminalDescription::TerminalDescription(int out_fd) {
  if (taken) throw std::runtime_error("the terminal is taken over already");
  int error = 0;
  // With an error pointer given, setupterm returns on failure; with a null one it would print a
  // message and exit the program.
  if (setupterm(nullptr, out_fd, &error) != OK || cur_term == nullptr) throw cannot_run();
  // Set only after loading succeeds, so a failed attempt leaves the way open for another.
  taken = true;
  for (const auto& [name, field] : STRINGS) caps_.*field = string(name);
  for (const auto& [name, field] : FLAGS) caps_.*field = flag(name);
  const TerminalCapabilities& c = caps_;
  // The writer needs cursor addressing and a way to clear, either the whole screen or from the
  // cursor on. Hardcopy terminals (hc) and generic entries (gn) are refused even if they have
  // both.
  bool usable = !c.cup.empty() && (!c.clear.empty() || !c.ed.empty()) && !flag("hc") && !flag("gn");
  if (!usable) {
    // A constructor that throws gets no destructor call, so the description has to be freed here.
    release();
    throw cannot_run();
  }
}

TerminalDescription::~TerminalDescription() {
  release();
}

// Reads the current description, so it works only after setupterm. An absent capability and a name
// that is no string capability both give an empty string.
std::string TerminalDescription::string(const char* name) const {
  const char* value = tigetstr(name);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): curses answers (char*)-1 for no string capability
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string TerminalDescription::plain(const char* name) const {
  std::string out;
  append_capability(out, string(name));
  return out;
}

// tigetflag answers -1 for a name that is no flag and 0 for an absent one; both count as false.
bool TerminalDescription::flag(const char* name) const {
  return tigetflag(name) > 0;
}

// The library's two negative answers, -1 for absent and -2 for a name that is not numeric, are
// folded into -1, which keeps a real 0 distinct.
int TerminalDescription::number(const char* name) const {
  int value = tigetnum(name);
  return value >= 0 ? value : -1;
}

// Foreground and background must come from the same pair: setaf with only setb gives 0. The
// maximum turns number's -1 for an unstated count into 0 as well.
int TerminalDescription::colours() const {
  bool ansi = !caps_.setaf.empty() && !caps_.setab.empty();
  bool bgr = !caps_.setf.empty() && !caps_.setb.empty();
  return ansi || bgr ? std::max(number("colors"), 0) : 0;
}

std::string TerminalDescription::new_line() const {
  std::string nel = string("nel");
  if (!nel.empty()) return nel;
  std::string cr = string("cr"), ind = string("ind");
  // Both parts are needed, a return to column one and a line feed that scrolls at the bottom; if
  // either is absent, the plain control characters are used instead.
  return !cr.empty() && !ind.empty() ? cr + ind : "\r\n";
}

}  // namespace terminal
