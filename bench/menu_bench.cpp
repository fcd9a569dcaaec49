// A window and a five-item menu over a coloured screen, on the terminal back end, for bench/run
// to measure: the bytes a bar move sends, the CPU time to the first full screen, the memory.
// When MORV_BENCH_REPORT names a file, the CPU time at the first present is written there.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/cell_memory.h"
#include "platform/machine.h"
#include "platform/terminal_backend.h"
#include "screen/menu.h"
#include "screen/window.h"

namespace {

// Passes everything to the terminal and notes the CPU time once the first screen is out.
class TimedBackend final : public platform::Backend {
 public:
  explicit TimedBackend(platform::Backend& inner) : inner_(inner) {}

  bool colour() const override { return inner_.colour(); }
  bool present(const platform::CellMemory& screen, const platform::Cursor& cursor) override {
    bool shown = inner_.present(screen, cursor);
    if (!reported_) {
      reported_ = true;
      report_cpu_time();
    }
    return shown;
  }
  std::optional<platform::Key> next_key() override { return inner_.next_key(); }
  void flush_keys() override { inner_.flush_keys(); }
  void beep() override { inner_.beep(); }
  platform::TimeOfDay clock() override { return inner_.clock(); }
  [[noreturn]] void terminate(int status, std::string_view text) override {
    inner_.terminate(status, text);
    std::abort();  // not reached: the call through the base class is not known to end
  }

 private:
  static void report_cpu_time() {
    const char* path = std::getenv("MORV_BENCH_REPORT");
    if (path == nullptr || *path == '\0') return;
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    if (std::FILE* report = std::fopen(path, "w")) {
      std::fprintf(report, "cpu_ms %.3f\n", used.tv_sec * 1e3 + used.tv_nsec / 1e6);
      std::fclose(report);
    }
  }

  platform::Backend& inner_;
  bool reported_ = false;
};

void fill_background() {
  platform::CellMemory& cells = platform::machine().screen();
  for (int row = 1; row <= platform::SCREEN_ROWS; ++row)
    for (int col = 1; col <= platform::SCREEN_COLS; ++col)
      cells.put(col, row, 0xB1, platform::attribute(3, 1));  // a shade, cyan on blue
}

}  // namespace

int main() {
  platform::TerminalBackend terminal;
  TimedBackend backend(terminal);
  platform::boot(backend);
  screen::start_windows();
  screen::start_menus();
  fill_background();

  screen::WINDOWPTR window =
      screen::MAKEWIN(21, 5, 60, 19, 6, 7, 15, 3, screen::BORDER_DOUBLE, 14, 3);
  screen::TITLEWIN(window, " Bench ", 14, 3, 0);
  screen::DISPWIN(window);
  platform::machine().console().write_line(" Arrows move the bar, Enter chooses,");
  platform::machine().console().write_line(" Esc ends.");

  const screen::MENUSTRING items[] = {"New game", "Load game", "Options", "Hall of fame", "Quit"};
  screen::MENUPTR menu = screen::BUILDMNU(33, 10, 48, 14, "Menu", screen::MENUDEFAULTS, items);
  screen::ITEMPTR item = nullptr;
  platform::Key key;
  do {
    item = screen::READMNU(menu, item, 0, key);
  } while (item != nullptr && item->ROW != 5);

  screen::ZAPMNU(menu);
  screen::ZAPWIN(window);
  return 0;
}
