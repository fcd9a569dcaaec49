// The program around the game: its options, where it finds its data files, its final lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_files.h"
#include "app/party_start.h"
#include "app/summary.h"
#include "game/morv.h"

namespace app {
namespace {

using Action = CommandLine::Action;

// Each row is parsed by itself and checked three ways: the action, the folder, and that a problem
// text is there exactly when the action is WRONG. The caller prints that text, so a refusal
// without one would leave the player with no reason.
TEST(CommandLineTest, Options) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string data;
  };
  // The rows fix how words are split. "--da" is enough because no other long option starts that
  // way. A value is taken from the next word even when it looks like an option, so "--data -h"
  // names a folder "-h" and shows no help. After "--" the word "--data" is an operand, which is
  // refused, while "--" with nothing behind it is fine.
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
    // The first row has no words, so reading args[0] without this check would go past the end of
    // an empty vector.
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(line.action, c.action) << shown;
    // An unset folder and an empty one look alike here. The parser refuses an empty value, so ""
    // in a row means that no folder was taken.
    EXPECT_EQ(line.data.value_or(""), c.data) << shown;
    EXPECT_EQ(line.problem.empty(), c.action != Action::WRONG) << shown;
  }
}

// What a wrong command line is told: the option or the word at fault.
TEST(CommandLineTest, Problems) {
  // In "-hx" the h is read first and sets HELP, then the x turns the whole line into WRONG: a
  // later fault wins over an earlier request for help. The --clock rows sit just outside the
  // range, at 4 and 601, and "1m" fails on its letter. The long https link has 47 characters, five
  // more than the lobby's 42.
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
      {{"--port=9000"}, "--port, --listen, --clock and --public-url go with --party"},
      {{"--clock", "30"}, "--port, --listen, --clock and --public-url go with --party"},
      {{"--party", "--clock=4"}, "--clock needs a number of seconds from 5 to 600, not 4"},
      {{"--party", "--clock", "601"}, "--clock needs a number of seconds from 5 to 600, not 601"},
      {{"--party", "--clock", "1m"}, "--clock needs a number of seconds from 5 to 600, not 1m"},
      {{"--public-url=https://party.example/"},
       "--port, --listen, --clock and --public-url go with --party"},
      {{"--party", "--public-url", "ftp://party.example/"},
       "--public-url needs an address that starts with https:// or http://, not "
       "ftp://party.example/"},
      {{"--party", "--public-url=https://a-party-name-too-long.example.org:8443/"},
       "--public-url must fit the lobby's 42 characters, not "
       "https://a-party-name-too-long.example.org:8443/"},
  };
  for (const auto& c : cases) {
    CommandLine line = parse_command_line(c.args);
    // The last word labels a failure. Every row here has at least one word, which back() needs.
    EXPECT_EQ(line.action, Action::WRONG) << c.args.back();
    EXPECT_EQ(line.problem, c.problem) << c.args.back();
  }
}

TEST(CommandLineTest, PartyOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    // The port and the address are compared only for rows that end in PLAY; in the WRONG rows
    // these two columns are fillers.
    unsigned short port;
    std::string listen;
  };
  // The third row puts --party last: whether the party options have their --party is decided after
  // all words are read, so the order is free. 65536 still passes the parser's limit of five digits
  // and is refused by the range, as is 0 at the other end.
  const Case cases[] = {
      {{"--party"}, Action::PLAY, 8437, "every address"},
      {{"--party", "--port", "9000", "--listen", "127.0.0.1"}, Action::PLAY, 9000, "127.0.0.1"},
      {{"--listen", "::1", "--party"}, Action::PLAY, 8437, "::1"},
      {{"--party", "--port=9000", "--listen=::1"}, Action::PLAY, 9000, "::1"},
      {{"--port", "9000"}, Action::WRONG, 8437, ""},
      {{"--party", "--port"}, Action::WRONG, 8437, ""},
      {{"--party", "--port", "0"}, Action::WRONG, 8437, ""},
      {{"--party", "--port", "65536"}, Action::WRONG, 8437, ""},
      {{"--party", "--port", "80x"}, Action::WRONG, 8437, ""},
      {{"--party", "--listen", "my.host"}, Action::WRONG, 8437, ""},
  };
  for (const Case& c : cases) {
    CommandLine line = parse_command_line(c.args);
    EXPECT_EQ(line.action, c.action) << c.args.back();
    // A refused line may be half filled, since parsing stops at the first fault, so its other
    // fields say nothing.
    if (c.action != Action::PLAY) continue;
    EXPECT_TRUE(line.party);
    EXPECT_EQ(line.port, c.port);
    EXPECT_EQ(line.listen.value_or("every address"), c.listen);
  }
  EXPECT_EQ(parse_command_line({"--party", "--clock=30"}).clock, 30);
  EXPECT_EQ(parse_command_line({"--party"}).clock, std::nullopt);
  // The link comes back normalised: the host in small letters, the port kept, a slash at the end.
  // If the address were refused, the empty PublicUrl would make this a failed comparison instead
  // of a read of an unset optional.
  EXPECT_EQ(parse_command_line({"--party", "--public-url=https://Party.Example:8443"})
                .public_url.value_or(party::PublicUrl{})
                .link(),
            "https://party.example:8443/");
  EXPECT_EQ(parse_command_line({"--party"}).public_url, std::nullopt);
}

// Each case runs in a fresh folder holding a current folder, an installed folder and a --data
// folder; `here` and `installed` say which of them hold the file.
TEST(DataFilesTest, LookupOrder) {
  struct Case {
    const char* name;
    bool here, installed;
    bool named;  // --data or MORV_DATA names a folder
    // INSTALLED and NAMED stand for folders whose names are known only once mkdtemp has run; the
    // loop puts the real ones in.
    std::string path;
  };
  const Case cases[] = {
      {"current folder first", true, true, false, "word1.dat"},
      {"else the installed folder", false, true, false, "INSTALLED/word1.dat"},
      {"nowhere: the bare name", false, false, false, "word1.dat"},
      {"a named folder, whatever else holds it", true, true, true, "NAMED/word1.dat"},
  };
  // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
  // string literal.
  char top[] = "/tmp/morv-data-test-XXXXXX";
  ASSERT_NE(mkdtemp(top), nullptr);
  const std::string installed = std::string(top) + "/installed", named = std::string(top) + "/n";
  mkdir(installed.c_str(), 0700);
  mkdir(named.c_str(), 0700);
  // The current folder belongs to the whole process. It is kept here and restored at the end, or
  // later tests would run in a folder that has been removed.
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(top), 0);
  // Creates or deletes the file, so a row doesn't depend on what the row before it left behind.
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
    // locate gives one entry for each name asked for, so a single name is found at index 0.
    DataFile found = locate({"word1.dat"}, folder, {installed})[0];
    std::string expected = c.path;
    if (expected.starts_with("INSTALLED")) expected.replace(0, 9, installed);
    if (expected.starts_with("NAMED")) expected.replace(0, 5, named);
    EXPECT_EQ(found.path, expected) << c.name;
    // In the last row both other folders hold the file, yet a note is expected: a named folder is
    // the only place searched, and the path still points into it.
    const bool found_one = !c.named && (c.here || c.installed);  // the named folder has none
    EXPECT_EQ(found.note.empty(), found_one) << c.name;
  }
  // Found nowhere: the note names both folders looked in.
  place("word1.dat", false);
  place(installed + "/word1.dat", false);
  EXPECT_EQ(
      locate({"word1.dat"}, std::nullopt, {installed, "/opt/x"})[0].note,
      "morv: word1.dat is neither in the current folder nor in " + installed + " or /opt/x\n");
  // Back to the old folder first, then the files, then the two inner folders, then the top one:
  // rmdir removes only empty folders.
  ASSERT_EQ(chdir(previous), 0);
  std::remove((installed + "/word1.dat").c_str());
  std::remove((std::string(top) + "/word1.dat").c_str());
  rmdir(installed.c_str());
  rmdir(named.c_str());
  rmdir(top);
}

// The notes of two files, the first opened first, in a named folder: each says what is wrong with
// its file and the one after it, the missing files in one line.
TEST(DataFilesTest, NotesSayWhatIsWrong) {
  char top[] = "/tmp/morv-notes-test-XXXXXX";
  ASSERT_NE(mkdtemp(top), nullptr);
  const std::string dir = top;
  enum class Is { missing, file, folder };
  // Whatever the last row left is removed first, since a folder in the way would keep the file
  // from being written.
  auto make = [&dir](const std::string& name, Is is) {
    std::filesystem::remove_all(dir + "/" + name);
    if (is == Is::file) std::ofstream(dir + "/" + name) << "x";
    if (is == Is::folder) std::filesystem::create_directory(dir + "/" + name);
  };
  // The first note covers both files and the second only b, because the game may have opened a
  // before it fails on b. Two missing files share one line, while a missing file and a folder get
  // a line each, in the order of the files.
  const struct {
    Is first, second;
    std::string first_note, second_note;
  } cases[] = {
      {Is::file, Is::file, "", ""},
      {Is::missing, Is::missing, "morv: a and b are not in DIR\n", "morv: b is not in DIR\n"},
      {Is::file, Is::missing, "morv: b is not in DIR\n", "morv: b is not in DIR\n"},
      {Is::folder, Is::missing, "morv: DIR/a is a folder, not a file\nmorv: b is not in DIR\n",
       "morv: b is not in DIR\n"},
      {Is::missing, Is::folder, "morv: a is not in DIR\nmorv: DIR/b is a folder, not a file\n",
       "morv: DIR/b is a folder, not a file\n"},
  };
  // Replaces every DIR, as a note of two lines names the folder twice.
  auto named = [&dir](std::string note) {
    for (std::size_t at; (at = note.find("DIR")) != std::string::npos;) note.replace(at, 3, dir);
    return note;
  };
  for (const auto& c : cases) {
    make("a", c.first);
    make("b", c.second);
    const std::vector<DataFile> found = locate({"a", "b"}, dir, {});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, dir + "/a");
    EXPECT_EQ(found[0].note, named(c.first_note));
    EXPECT_EQ(found[1].note, named(c.second_note));
  }
  // A folder that is not one says so for both files.
  make("a", Is::file);
  // With a plain file given as the folder, both lookups fail too, but the folder's own problem
  // replaces the lines about a and b.
  for (const DataFile& file : locate({"a", "b"}, dir + "/a", {}))
    EXPECT_EQ(file.note, "morv: the data folder " + dir + "/a is not a folder\n");
  std::filesystem::remove_all(dir);
}

TEST(DataFilesTest, AWordFileShorterThanARecordHoldsNone) {
  char name[] = "/tmp/morv-short-test-XXXXXX";
  // mkstemp also opens the file it creates. Only the name is wanted here, so the descriptor is
  // closed at once.
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  // The limit is one record of 112 bytes: 111 is noted, 112 is not. Only the size counts, so
  // resize_file can make each case without writing any records.
  const struct {
    std::size_t size;
    bool noted;
  } cases[] = {{0, true}, {111, true}, {112, false}, {224, false}};
  for (const auto& c : cases) {
    std::filesystem::resize_file(name, c.size);
    EXPECT_EQ(short_word_file_note(name).has_value(), c.noted) << c.size;
  }
  std::filesystem::resize_file(name, 0);
  EXPECT_EQ(short_word_file_note(name).value_or(""),
            "morv: " + std::string(name) + " holds no record of 112 bytes\n");
  std::remove(name);
  EXPECT_FALSE(short_word_file_note(name).has_value()) << "a file that is not there";
}

// The second folder is the program's own folder followed by ../share/games/morv. For
// /usr/local/games/morv that gives the built folder again, so it is listed once; for the unpacked
// tree it gives a new one. An empty program path has no slash and adds nothing.
TEST(DataFilesTest, TheInstalledFolderBesideAMovedProgram) {
  const std::string built = "/usr/local/share/games/morv";
  EXPECT_EQ(installed_folders(built, "/usr/local/games/morv"), std::vector<std::string>{built});
  EXPECT_EQ(installed_folders(built, "/tmp/unpacked/usr/games/morv"),
            (std::vector<std::string>{built, "/tmp/unpacked/usr/share/games/morv"}));
  EXPECT_EQ(installed_folders(built, ""), std::vector<std::string>{built});
}

// Without --listen the server takes IPv4 and IPv6 on one port; a busy port is told with the
// address, the port and the option that picks another.
TEST(PartyStartTest, EveryAddressAndABusyPort) {
  std::optional<party::PhoneParty> phones;
  CommandLine line = parse_command_line({"--party"});
  // Set on the parsed line directly, because the parser refuses --port 0. The port really taken is
  // then asked of the server.
  line.port = 0;  // any free port
  start_party(phones, line);
  const unsigned short port = phones->server().port();
  // The phones' start() is not called in this test: start_party alone must already have the port
  // listening for both kinds of address.
  for (const char* loopback : {"127.0.0.1", "::1"}) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    boost::system::error_code error;
    socket.connect({boost::asio::ip::make_address(loopback), port}, error);
    EXPECT_FALSE(error) << loopback << ": " << error.message();
  }
  std::optional<party::PhoneParty> second;
  // The first party still holds this port, so the second start has to throw; returning normally is
  // reported as a failure.
  line.port = port;
  try {
    start_party(second, line);
    ADD_FAILURE() << "a second party on a busy port";
  } catch (const std::runtime_error& busy) {
    EXPECT_EQ(std::string(busy.what()),
              "cannot listen on port " + std::to_string(port) +
                  " of every address: Address already in use; another program has that port: "
                  "choose another with --port N");
  }
}

TEST(PartyStartTest, EachReasonItsWayOut) {
  namespace errc = boost::system::errc;
  // The errors are made up and handed straight to listen_failure, so the texts don't depend on the
  // rights or addresses of the machine running the test. An unset address reads "every address",
  // and a reason without a known remedy, as in the last row, ends after the system's text.
  const struct {
    errc::errc_t reason;
    std::optional<std::string> address;
    std::string text;
  } cases[] = {
      {errc::permission_denied, std::nullopt,
       "cannot listen on port 80 of every address: Permission denied; a port below 1024 needs "
       "privileges: choose one above with --port N"},
      {errc::address_not_available, "10.9.8.7",
       "cannot listen on port 80 of 10.9.8.7: Cannot assign requested address; --listen takes an "
       "address of this machine"},
      {errc::too_many_files_open, "::1", "cannot listen on port 80 of ::1: Too many open files"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(listen_failure(c.address, 80, errc::make_error_code(c.reason)), c.text);
}

TEST(SummaryTest, ALinePerPlayerAndTheWinner) {
  game::Morv game;
  game.NP = 3;
  // Ann's 2 + 2 + 2 = 6 points reach this 5 and she wins; with 1 + 1 + 1 = 3 below, nobody does.
  game.NWIN = 5;
  game.NAM[1] = "Ann";
  // An empty name is shown as the player's number, counted from 1 like the arrays.
  game.NAM[2] = "";
  game.NAM[3] = "Z\x81rich";  // code page 437 ü
  // The escape ends before the r, which is no hex digit. The summary must turn this single byte
  // into UTF-8 for the shell.
  game.SCORE[1] = {0, 2, 2, 2};
  // A total of exactly 1 takes the singular "point", while 0 takes "points".
  game.SCORE[2] = {0, 1, 0, 0};
  game.SCORE[3] = {0, 0, 0, 0};
  EXPECT_EQ(summary(game), "Ann: 6 points\nPlayer 2: 1 point\nZürich: 0 points\nAnn wins!\n");
  game.SCORE[1] = {0, 1, 1, 1};
  EXPECT_EQ(summary(game), "Ann: 3 points\nPlayer 2: 1 point\nZürich: 0 points\nNobody wins.\n");
}

}  // namespace
}  // namespace app
