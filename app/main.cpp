// The program: the game on the terminal, with its command line, its data files looked up, and
// the final scores left in the shell.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_files.h"
#include "app/party_start.h"
#include "app/summary.h"
#include "data_dir.h"
#include "game/morv.h"
#include "pc/file.h"
#include "pc/machine.h"
#include "terminal/terminal_backend.h"
#include "version.h"

namespace {

// Both data files, from --data, else MORV_DATA, else the current or the installed folder, each
// with its note for a runtime error: what is wrong with it and the files after it, and for the
// word file one that holds no record.
void find_data(game::Morv& game, std::optional<std::string> folder) {
  const char* from_environment = std::getenv("MORV_DATA");
  if (!folder && from_environment != nullptr && *from_environment != '\0')
    folder = from_environment;
  std::error_code ignored;
  const std::vector<std::string> installed = app::installed_folders(
      MORV_DATA_DIR, std::filesystem::read_symlink("/proc/self/exe", ignored).string());
  // In the order the game opens them.
  const std::vector<app::DataFile> found =
      app::locate({game.title_file, game.word_file}, folder, installed);
  game.title_file = found[0].path;
  game.word_file = found[1].path;
  for (const app::DataFile& file : found) pc::explain_open_failure(file.path, file.note);
  if (std::optional<std::string> note = app::short_word_file_note(game.word_file))
    pc::explain_read_failure(game.word_file, *note);
}

int play(const app::CommandLine& line) {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (!isatty(fd)) {
      std::fprintf(stderr, "morv: standard %s is not a terminal\n",
                   fd == STDIN_FILENO ? "input" : "output");
      return 1;
    }
  }
  game::Morv game;
  find_data(game, line.data);
  std::optional<party::PhoneParty> phones;
  if (line.party) {
    app::start_party(phones, line);
    game.answers = &phones->answers();
  }
  int status = 0;
  {
    terminal::TerminalBackend terminal(STDIN_FILENO, STDOUT_FILENO);
    game::start_services(terminal);
    if (phones) {
      phones->start();
      pc::machine().before_early_end([&] {
        phones->over(game);
        return phones->error_note();
      });
    }
    status = game.run();
    pc::machine().show_last_screen();  // the cleared screen, before the terminal is given back
  }
  if (phones) phones->over(game);
  std::fputs(app::summary(game).c_str(), stdout);
  // The screen was up while the phones were served: their server's errors are said now.
  if (phones) std::fputs(phones->error_note().c_str(), stderr);
  return status;
}

// Writes `text` to standard output: 0, or 1 with the reason on standard error when the write
// fails (a full disk, a closed pipe).
int print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "morv: standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::parse_command_line({argv + 1, argv + argc});
  switch (line.action) {
    case app::CommandLine::Action::HELP:
      return print(app::usage());
    case app::CommandLine::Action::VERSION:
      return print(std::string("morv ") + MORV_VERSION + "\n");
    case app::CommandLine::Action::WRONG:
      std::fprintf(stderr, "morv: %s\n%s", line.problem.c_str(), app::usage().c_str());
      return 2;
    case app::CommandLine::Action::PLAY:
      break;
  }
  try {
    return play(line);
  } catch (const std::runtime_error& cannot_start) {  // no usable terminal, or no port
    std::fprintf(stderr, "morv: %s\n", cannot_start.what());
    return 1;
  }
}
