// The program around the game: its options, where it finds its data files, its final lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_files.h"
#include "app/summary.h"
#include "game/morv.h"

namespace app {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, Options) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string data;
  };
  const Case cases[] = {
      {{}, Action::PLAY, ""},
      {{"--help"}, Action::HELP, ""},
      {{"-h"}, Action::HELP, ""},
      {{"--version"}, Action::VERSION, ""},
      {{"--data", "/srv/words"}, Action::PLAY, "/srv/words"},
      {{"--data=here"}, Action::PLAY, "here"},
      {{"--da", "short"}, Action::PLAY, "short"},
      {{"--data", "-h"}, Action::PLAY, "-h"},
      {{"--", "--data", "x"}, Action::WRONG, ""},
      {{"--"}, Action::PLAY, ""},
      {{"--data"}, Action::WRONG, ""},
      {{"--data="}, Action::WRONG, ""},
      {{"--colour"}, Action::WRONG, ""},
      {{"-x"}, Action::WRONG, ""},
      {{"word1.dat"}, Action::WRONG, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = parse_command_line(c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.data.value_or(""), c.data) << shown;
    EXPECT_EQ(line.problem.empty(), c.action != Action::WRONG) << shown;
  }
}

// What a wrong command line is told: the option or the word at fault.
TEST(CommandLineTest, Problems) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"--colour"}, "unknown option --colour"},
      {{"--p", "9000"}, "unknown option --p"},  // --party or --port
      {{"-x"}, "unknown option -x"},
      {{"-hx"}, "unknown option -x"},
      {{"--party", "-hx"}, "unknown option -x"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--data"}, "--data needs a folder"},
      {{"--party", "--port"}, "--port needs a value"},
      {{"--party", "--port=80x"}, "--port needs a number from 1 to 65535, not 80x"},
      {{"--party", "--listen=my.host"}, "--listen needs an address, not my.host"},
      {{"--", "--help"}, "unexpected argument --help"},
      {{"--port=9000"}, "--port and --listen go with --party"},
  };
  for (const auto& c : cases) {
    CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, Action::WRONG) << c.args.back();
    EXPECT_EQ(line.problem, c.problem) << c.args.back();
  }
}

TEST(CommandLineTest, PartyOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    unsigned short port;
    std::string listen;
  };
  const Case cases[] = {
      {{"--party"}, Action::PLAY, 8437, "0.0.0.0"},
      {{"--party", "--port", "9000", "--listen", "127.0.0.1"}, Action::PLAY, 9000, "127.0.0.1"},
      {{"--listen", "::1", "--party"}, Action::PLAY, 8437, "::1"},
      {{"--party", "--port=9000", "--listen=::1"}, Action::PLAY, 9000, "::1"},
      {{"--port", "9000"}, Action::WRONG, 8437, "0.0.0.0"},
      {{"--party", "--port"}, Action::WRONG, 8437, "0.0.0.0"},
      {{"--party", "--port", "0"}, Action::WRONG, 8437, "0.0.0.0"},
      {{"--party", "--port", "65536"}, Action::WRONG, 8437, "0.0.0.0"},
      {{"--party", "--port", "80x"}, Action::WRONG, 8437, "0.0.0.0"},
      {{"--party", "--listen", "my.host"}, Action::WRONG, 8437, "0.0.0.0"},
  };
  for (const Case& c : cases) {
    CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << c.args.back();
    if (c.action != Action::PLAY) continue;
    EXPECT_TRUE(line.party);
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.listen, c.listen);
  }
}

// Each case runs in a fresh folder holding a current folder, an installed folder and a --data
// folder; `here` and `installed` say which of them hold the file.
TEST(DataFilesTest, LookupOrder) {
  struct Case {
    const char* name;
    bool here, installed;
    bool named;  // --data or MORV_DATA names a folder
    std::string path;
  };
  const Case cases[] = {
      {"current folder first", true, true, false, "word1.dat"},
      {"else the installed folder", false, true, false, "INSTALLED/word1.dat"},
      {"nowhere: the bare name", false, false, false, "word1.dat"},
      {"a named folder, whatever else holds it", true, true, true, "NAMED/word1.dat"},
  };
  char top[] = "/tmp/morv-data-test-XXXXXX";
  ASSERT_NE(mkdtemp(top), nullptr);
  const std::string installed = std::string(top) + "/installed", named = std::string(top) + "/n";
  mkdir(installed.c_str(), 0700);
  mkdir(named.c_str(), 0700);
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(top), 0);
  auto place = [](const std::string& path, bool there) {
    if (there)
      std::ofstream(path) << "x";
    else
      std::remove(path.c_str());
  };
  for (const Case& c : cases) {
    place("word1.dat", c.here);
    place(installed + "/word1.dat", c.installed);
    std::optional<std::string> folder;
    if (c.named) folder = named;
    DataFile found = locate("word1.dat", folder, {installed});
    std::string expected = c.path;
    if (expected.starts_with("INSTALLED")) expected.replace(0, 9, installed);
    if (expected.starts_with("NAMED")) expected.replace(0, 5, named);
    EXPECT_EQ(found.path, expected) << c.name;
    EXPECT_NE(found.note.find("word1.dat"), std::string::npos) << c.name;
  }
  // Found nowhere: the note names both folders looked in.
  place("word1.dat", false);
  place(installed + "/word1.dat", false);
  EXPECT_EQ(
      locate("word1.dat", std::nullopt, {installed, "/opt/x"}).note,
      "morv: word1.dat is neither in the current folder nor in " + installed + " or /opt/x\n");
  ASSERT_EQ(chdir(previous), 0);
  std::remove((installed + "/word1.dat").c_str());
  std::remove((std::string(top) + "/word1.dat").c_str());
  rmdir(installed.c_str());
  rmdir(named.c_str());
  rmdir(top);
}

TEST(DataFilesTest, TheInstalledFolderBesideAMovedProgram) {
  const std::string built = "/usr/local/share/games/morv";
  EXPECT_EQ(installed_folders(built, "/usr/local/games/morv"), std::vector<std::string>{built});
  EXPECT_EQ(installed_folders(built, "/tmp/unpacked/usr/games/morv"),
            (std::vector<std::string>{built, "/tmp/unpacked/usr/share/games/morv"}));
  EXPECT_EQ(installed_folders(built, ""), std::vector<std::string>{built});
}

TEST(SummaryTest, ALinePerPlayerAndTheWinner) {
  game::Morv game;
  game.NP = 3;
  game.NWIN = 5;
  game.NAM[1] = "Ann";
  game.NAM[2] = "";
  game.NAM[3] = "Z\x81rich";  // code page 437 ü
  game.SCORE[1] = {0, 2, 2, 2};
  game.SCORE[2] = {0, 1, 0, 0};
  game.SCORE[3] = {0, 0, 0, 0};
  EXPECT_EQ(summary(game), "Ann: 6 points\nPlayer 2: 1 point\nZürich: 0 points\nAnn wins!\n");
  game.SCORE[1] = {0, 1, 1, 1};
  EXPECT_EQ(summary(game), "Ann: 3 points\nPlayer 2: 1 point\nZürich: 0 points\nNobody wins.\n");
}

}  // namespace
}  // namespace app
