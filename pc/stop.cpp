// The runtime error report and the check-site numbers.
#include "pc/stop.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "pc/machine.h"

namespace pc {

Site Site::of(const std::source_location& where) {
  std::string_view file = where.file_name();
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;  // FNV-1a over the file's base name
  for (unsigned char c : file) hash = (hash ^ c) * 16777619u;
  return Site{static_cast<std::uint16_t>(hash ^ (hash >> 16)),
              static_cast<std::uint16_t>(where.line())};
}

ErrorLine runtime_error_line(int code, Site site) {
  ErrorLine line;
  std::snprintf(line.text, sizeof line.text, "Runtime error %03d at %04X:%04X.\n", code,
                site.segment, site.offset);
  return line;
}

void stop(int code, const std::source_location& where, std::string_view note) {
  // The screen as it stands, so that the line follows the last picture; not after running out of
  // memory, when drawing could need more.
  std::string last_note;
  if (code != error::OUT_OF_MEMORY) {
    machine().show_last_screen();
    last_note = machine().say_last_words();
  }
  if (!last_note.empty()) last_note.insert(0, note);
  machine().backend().terminate(code, runtime_error_line(code, Site::of(where)).text,
                                last_note.empty() ? note : std::string_view(last_note));
  std::abort();  // a back end's terminate never returns; the compiler cannot see that
}

void install_out_of_memory_stop() {
  std::set_new_handler([] { stop(error::OUT_OF_MEMORY); });
}

}  // namespace pc
