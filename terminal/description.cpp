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

bool taken = false;  // a description is loaded and not yet freed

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
  if (setupterm(nullptr, out_fd, &error) != OK || cur_term == nullptr) throw cannot_run();
  taken = true;
  TerminalCapabilities& c = caps_;
  c.cup = string("cup");
  c.hpa = string("hpa");
  c.vpa = string("vpa");
  c.cuf = string("cuf");
  c.cuf1 = string("cuf1");
  c.clear = string("clear");
  c.ed = string("ed");
  c.sgr0 = string("sgr0");
  c.bold = string("bold");
  c.blink = string("blink");
  c.rev = string("rev");
  c.setaf = string("setaf");
  c.setab = string("setab");
  c.setf = string("setf");
  c.setb = string("setb");
  c.op = string("op");
  c.smacs = string("smacs");
  c.rmacs = string("rmacs");
  c.civis = string("civis");
  c.cnorm = string("cnorm");
  c.smam = string("smam");
  c.rmam = string("rmam");
  c.am = flag("am");
  c.xenl = flag("xenl");
  c.msgr = flag("msgr");
  bool usable = !c.cup.empty() && (!c.clear.empty() || !c.ed.empty()) && !flag("hc") && !flag("gn");
  if (!usable) {
    release();
    throw cannot_run();
  }
}

TerminalDescription::~TerminalDescription() {
  release();
}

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

bool TerminalDescription::flag(const char* name) const {
  return tigetflag(name) > 0;
}

int TerminalDescription::number(const char* name) const {
  int value = tigetnum(name);
  return value >= 0 ? value : -1;
}

int TerminalDescription::colours() const {
  bool ansi = !caps_.setaf.empty() && !caps_.setab.empty();
  bool bgr = !caps_.setf.empty() && !caps_.setb.empty();
  return ansi || bgr ? std::max(number("colors"), 0) : 0;
}

std::string TerminalDescription::new_line() const {
  std::string nel = string("nel");
  if (!nel.empty()) return nel;
  std::string cr = string("cr"), ind = string("ind");
  return !cr.empty() && !ind.empty() ? cr + ind : "\r\n";
}

}  // namespace terminal
