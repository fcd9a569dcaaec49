// The real morv-words and morv-title, each run in a process of its own in a folder of fixtures:
// a failed run reports the file and the reason, exits 1, and leaves the output folder as it was;
// a good run replaces its output whole; --help and a wrong command line. And replace_file itself,
// by either way of holding the bytes until they are whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "record/menu_rules.h"
#include "tools/replace_file.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& name) {
  std::ostringstream all;
  all << std::ifstream(name, std::ios::binary).rdbuf();
  return all.str();
}

void spill(const fs::path& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// How a tool is run, besides its arguments.
enum class Limit {
  none,
  unprivileged,  // as a user that folder permissions hold back, even when the tests run as root
  small_files,   // files of at most 512 bytes: a write past them raises SIGXFSZ, which the
                 // tools ignore, and fails with EFBIG
};

struct Outcome {
  int status = -1;  // the exit status; -1 when the tool did not exit (a signal, the timeout)
  std::string out, err;
};

// Runs `tool` with `args` in the folder `dir`, for at most 10 seconds.
Outcome run_tool(const fs::path& dir, const std::string& tool, const std::vector<std::string>& args,
                 Limit limit = Limit::none) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  pid_t child = ::fork();
  if (child == 0) {
    int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(dir.c_str()) != 0)
      ::_exit(126);
    if (limit == Limit::unprivileged && ::geteuid() == 0 &&
        (::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(126);
    if (limit == Limit::small_files) {
      const rlimit small{512, 512};
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(126);
    }
    ::alarm(10);  // kept across exec: a tool that waits is killed
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  Outcome run;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.out = slurp(out);
  run.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The nouns of a table that plays full menus, without a warning.
const int FULL = record::records_for_full_menus().records;

// A table of `n` real words, nouns each on its own line.
std::string table_of(int n) {
  std::string table;
  for (int i = 0; i < n; ++i)
    table += "word" + std::to_string(i) + "\tnoun\ta meaning of word " + std::to_string(i) + "\t\n";
  return table;
}

std::string title_picture() {
  std::string picture = "╔═ MORV ═╗\n";
  for (int i = 1; i < 25; ++i) picture += "\n";
  return picture;
}

std::string title_colours() {
  std::string colours = ". 7 0\nY 14 1\n---\nYYYY\n";
  for (int i = 1; i < 25; ++i) colours += "\n";
  return colours;
}

// A folder of its own for each test: sources in in/, and out/ holding the files a run must keep.
class ToolRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::path(::testing::TempDir()) / "morv-tool-runs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = name;
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(dir / "in" / "folder");
    ASSERT_EQ(::mkfifo((dir / "in" / "fifo").c_str(), 0644), 0);
    spill(dir / "in" / "words.tsv", table_of(FULL));
    spill(dir / "in" / "title.txt", title_picture());
    spill(dir / "in" / "title.colours", title_colours());
    fill_output_folder();
  }
  void TearDown() override {
    fs::permissions(dir / "out", fs::perms::owner_all);
    fs::remove_all(dir);
  }

  // out/ afresh: two files to keep and a folder.
  void fill_output_folder() const {
    if (fs::exists(dir / "out")) fs::permissions(dir / "out", fs::perms::owner_all);
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out" / "sub");
    spill(dir / "out" / "keep.dat", "a word file to keep");
    spill(dir / "out" / "keep.scr", "a title image to keep");
  }

  // What out/ holds: each name with the bytes of a file, where a symbolic link points, or the
  // kind of anything else.
  std::map<std::string, std::string> output_folder() const {
    std::map<std::string, std::string> held;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "out")) {
      const fs::file_status kind = e.symlink_status();
      held[e.path().filename()] = fs::is_symlink(kind)
                                      ? "(link to " + fs::read_symlink(e).string() + ")"
                                  : fs::is_regular_file(kind) ? slurp(e.path())
                                  : fs::is_directory(kind)    ? "(folder)"
                                                              : "(not a file)";
    }
    return held;
  }

  fs::path dir;
};

const std::string WORDS = MORV_WORDS, TITLE = MORV_TITLE;

TEST_F(ToolRuns, HelpOnStandardOutputAndWrongCommandLinesOnStandardError) {
  const struct {
    const std::string& tool;
    std::vector<std::string> args;
    int status;
    bool usage_on_out;
  } cases[] = {
      {WORDS, {"--help"}, 0, true},
      {TITLE, {"--help"}, 0, true},
      {WORDS, {}, 2, false},
      {WORDS, {"build", "in/words.tsv"}, 2, false},
      {WORDS, {"list", "a", "b"}, 2, false},
      {WORDS, {"erase", "out/keep.dat"}, 2, false},
      {WORDS, {"-h"}, 0, true},
      {WORDS, {"--help", "list"}, 0, true},
      {TITLE, {"in/title.txt", "in/title.colours"}, 2, false},
      {TITLE, {}, 2, false},
  };
  for (const auto& c : cases) {
    const std::string which = c.tool + " " + (c.args.empty() ? "" : c.args[0]);
    Outcome run = run_tool(dir, c.tool, c.args);
    EXPECT_EQ(run.status, c.status) << which;
    const std::string& usage = c.usage_on_out ? run.out : run.err;
    EXPECT_TRUE(usage.starts_with("usage: " + fs::path(c.tool).filename().string() + " "))
        << which << ": " << usage;
    EXPECT_EQ((c.usage_on_out ? run.err : run.out), "") << which;
  }
  EXPECT_EQ(run_tool(dir, WORDS, {"--help"}).out,
            run_tool(dir, WORDS, {"list"}).err);  // the same usage either way
}

// --version as the game answers it, an unknown option named before the usage, and "--" before a
// file whose name starts with '-'.
TEST_F(ToolRuns, VersionUnknownOptionsAndTheEndOfOptions) {
  for (const std::string& tool : {WORDS, TITLE}) {
    const std::string name = fs::path(tool).filename().string();
    Outcome version = run_tool(dir, tool, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, name + " " + MORV_VERSION + "\n");
    Outcome unknown = run_tool(dir, tool, {"--colour", "x"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.starts_with(name + ": unknown option --colour\nusage: "))
        << unknown.err;
  }
  fs::copy_file(dir / "in/words.tsv", dir / "-words.tsv");
  EXPECT_EQ(run_tool(dir, WORDS, {"build", "-words.tsv", "out/dashed.dat"}).status, 2);
  Outcome built = run_tool(dir, WORDS, {"build", "--", "-words.tsv", "out/dashed.dat"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(run_tool(dir, WORDS, {"list", "out/dashed.dat"}).out, table_of(FULL));
}

// Every failure, as a table: the messages in full, exit status 1, and out/ exactly as it was,
// with no temporary file left in it.
TEST_F(ToolRuns, FailuresReportTheFileAndKeepTheOutput) {
  std::string too_long = table_of(1) + "word\tnoun\t" + std::string(81, 'd') + "\t\n";
  spill(dir / "in" / "bad-speech.tsv", table_of(2) + "odd\tadj\tunlike the others\t\n");
  spill(dir / "in" / "bad-utf8.tsv", table_of(1) + "caf\xC3(\tnoun\ta small place\t\n");
  spill(dir / "in" / "too-long.tsv", too_long);
  spill(dir / "in" / "too-many.tsv", table_of(4002));
  spill(dir / "in" / "unplayable.tsv", table_of(1) + "XXXX\tnoun\tdeleted\t\nfib\tverb\tlie\tB\n");
  spill(dir / "in" / "bad.txt", "fine\nno € here\n" + std::string(23, '\n'));
  spill(dir / "in" / "bad.colours", ". 7 0\nY 14 9\n---\n");
  const fs::path one_record = dir / "in" / "one.dat";
  ASSERT_EQ(run_tool(dir, WORDS, {"build", "in/words.tsv", "in/full.dat"}).status, 0);
  spill(one_record, slurp(dir / "in" / "full.dat").substr(0, 112));

  const std::string no_such = "No such file or directory";
  const struct {
    const char* what;
    const std::string& tool;
    std::vector<std::string> args;
    std::string err, out = "";
    Limit limit = Limit::none;
  } cases[] = {
      {"a folder as the table",
       WORDS,
       {"build", "in/folder", "out/keep.dat"},
       "morv-words: in/folder: Is a directory\n"},
      {"a missing table",
       WORDS,
       {"build", "in/none.tsv", "out/keep.dat"},
       "morv-words: in/none.tsv: " + no_such + "\n"},
      {"a FIFO as the table",
       WORDS,
       {"build", "in/fifo", "out/keep.dat"},
       "morv-words: in/fifo: not a regular file\n"},
      {"a part of speech the game does not play",
       WORDS,
       {"build", "in/bad-speech.tsv", "out/keep.dat"},
       "morv-words: in/bad-speech.tsv:3: part of speech \"adj\" is neither noun nor verb\n"},
      {"invalid UTF-8",
       WORDS,
       {"build", "in/bad-utf8.tsv", "out/keep.dat"},
       "morv-words: in/bad-utf8.tsv:2:4: invalid UTF-8\n"},
      {"a definition past its field",
       WORDS,
       {"build", "in/too-long.tsv", "out/keep.dat"},
       "morv-words: in/too-long.tsv:2: definition is longer than 80 characters\n"},
      {"more records than the game plays",
       WORDS,
       {"build", "in/too-many.tsv", "out/keep.dat"},
       "morv-words: in/too-many.tsv: 4002 records; only the first 4001 are played\n"},
      {"a table with no word to play",
       WORDS,
       {"build", "in/unplayable.tsv", "out/keep.dat"},
       "morv-words: in/unplayable.tsv: no word to play: every record after record 0 is deleted "
       "(XXXX), invented (B) or blank\n"},
      {"a missing output folder",
       WORDS,
       {"build", "in/words.tsv", "out/none/keep.dat"},
       "morv-words: out/none/keep.dat: " + no_such + "\n"},
      {"an unwritable output folder",
       WORDS,
       {"build", "in/words.tsv", "out/keep.dat"},
       "morv-words: out/keep.dat: Permission denied\n",
       "",
       Limit::unprivileged},
      {"a folder as the output",
       WORDS,
       {"build", "in/words.tsv", "out/sub"},
       "morv-words: out/sub: Is a directory\n"},
      {"a write that fails",
       WORDS,
       {"build", "in/words.tsv", "out/keep.dat"},
       "morv-words: out/keep.dat: File too large\n",
       "",
       Limit::small_files},
      {"listing a folder", WORDS, {"list", "in/folder"}, "morv-words: in/folder: Is a directory\n"},
      {"checking a folder",
       WORDS,
       {"check", "in/folder"},
       "morv-words: in/folder: Is a directory\n"},
      {"checking a missing file",
       WORDS,
       {"check", "in/none.dat"},
       "morv-words: in/none.dat: " + no_such + "\n"},
      {"checking a file with no word to play",
       WORDS,
       {"check", "in/one.dat"},
       "",
       "morv-words: in/one.dat: file: no word to play: 1 record, and the game never offers "
       "record 0\n"},
      {"a folder as the picture",
       TITLE,
       {"in/folder", "in/title.colours", "out/keep.scr"},
       "morv-title: in/folder: Is a directory\n"},
      {"a missing colour map",
       TITLE,
       {"in/title.txt", "in/none.colours", "out/keep.scr"},
       "morv-title: in/none.colours: " + no_such + "\n"},
      {"a FIFO as the colour map",
       TITLE,
       {"in/title.txt", "in/fifo", "out/keep.scr"},
       "morv-title: in/fifo: not a regular file\n"},
      {"a picture line outside code page 437",
       TITLE,
       {"in/bad.txt", "in/title.colours", "out/keep.scr"},
       "morv-title: in/bad.txt:2: a character outside code page 437\n"},
      {"a colour out of range",
       TITLE,
       {"in/title.txt", "in/bad.colours", "out/keep.scr"},
       "morv-title: in/bad.colours:2: colours out of range\n"},
      {"an unwritable output folder",
       TITLE,
       {"in/title.txt", "in/title.colours", "out/keep.scr"},
       "morv-title: out/keep.scr: Permission denied\n",
       "",
       Limit::unprivileged},
      {"a folder as the output",
       TITLE,
       {"in/title.txt", "in/title.colours", "out/sub"},
       "morv-title: out/sub: Is a directory\n"},
      {"a write that fails",
       TITLE,
       {"in/title.txt", "in/title.colours", "out/keep.scr"},
       "morv-title: out/keep.scr: File too large\n",
       "",
       Limit::small_files},
  };
  const std::map<std::string, std::string> before = output_folder();
  for (const auto& c : cases) {
    fill_output_folder();
    if (c.limit == Limit::unprivileged)  // readable and searchable, writable by nobody
      fs::permissions(dir / "out", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    Outcome run = run_tool(dir, c.tool, c.args, c.limit);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
    EXPECT_EQ(run.out, c.out) << c.what;
    EXPECT_EQ(output_folder(), before) << c.what;
  }
}

// What a tool says when it refuses `output`: "NAME: OUTPUT: REASON".
std::string refusal(const std::string& tool, const std::string& output, const std::string& reason) {
  return fs::path(tool).filename().string() + ": " + output + ": " + reason + "\n";
}

// Only a new file or a regular one is replaced: a symbolic link (to a file, to a device, to the
// tool's own standard output) and a FIFO at the output's path are refused, for both tools, and
// left as they were. (A folder there is among the failures above.)

TEST_F(ToolRuns, AnOutputThatIsNotARegularFileIsRefused) {
  const fs::path out = dir / "out";
  fs::create_symlink("keep.dat", out / "to-file");
  fs::create_symlink("/dev/null", out / "to-null");
  fs::create_symlink("/proc/self/fd/1", out / "to-stdout");
  ASSERT_EQ(::mkfifo((out / "fifo").c_str(), 0644), 0);
  const std::string link = "a symbolic link, so it is not replaced; name the file it points to";
  const std::pair<const char*, std::string> cases[] = {
      {"to-file", link},
      {"to-null", link},
      {"to-stdout", link},
      {"fifo", "not a regular file, so it is not replaced"},
  };
  const std::map<std::string, std::string> before = output_folder();
  for (const std::string& tool : {WORDS, TITLE})
    for (const auto& [name, reason] : cases) {
      const std::string output = "out/" + std::string(name);
      const std::vector<std::string> args =
          tool == WORDS ? std::vector<std::string>{"build", "in/words.tsv", output}
                        : std::vector<std::string>{"in/title.txt", "in/title.colours", output};
      Outcome run = run_tool(dir, tool, args);
      EXPECT_EQ(run.status, 1) << tool << " " << name;
      EXPECT_EQ(run.err, refusal(tool, output, reason));
      EXPECT_EQ(run.out, "") << tool << " " << name;
      EXPECT_EQ(output_folder(), before) << tool << " " << name;
    }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A run removes the temporary files that killed runs for the same output left: those whose
// process is gone, or written long ago. Everything else stays: a temporary file whose writer may
// still be at work, other names, another output's temporary files, a folder of such a name.
TEST_F(ToolRuns, ARunRemovesTheStaleTemporaryFilesOfItsOutput) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
  const fs::path out = dir / "out";
  const std::vector<std::string> stale = {".keep.dat.morv-" + dead + "-0",
                                          ".keep.dat.morv-" + alive + "-3"};
  const std::vector<std::string> kept = {
      ".keep.dat.morv-" + alive + "-1", ".keep.dat.Ab12yZ", ".keep.dat.morv-" + dead + "-x",
      "keep.dat.morv-" + dead + "-0", ".keep.scr.morv-" + dead + "-0"};
  for (const std::string& name : stale) spill(out / name, "left by a killed run");
  for (const std::string& name : kept) spill(out / name, "not the tool's to remove");
  fs::last_write_time(out / stale[1], fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::create_directory(out / (".keep.dat.morv-" + dead + "-2"));

  Outcome run = run_tool(dir, WORDS, {"build", "in/words.tsv", "out/keep.dat"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(out / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(slurp(out / name), "not the tool's to remove");
  EXPECT_TRUE(fs::is_directory(out / (".keep.dat.morv-" + dead + "-2")));
}

// Either way of holding the bytes writes the file whole, a replaced one keeping its permissions,
// and leaves nothing else beside it.
TEST_F(ToolRuns, EitherTemporaryFileWritesTheOutputWhole) {
  const std::vector<std::uint8_t> bytes = {'n', 'e', 'w', 0, 0xFF};
  const std::string written(bytes.begin(), bytes.end());
  for (tools::Temporary way : {tools::Temporary::unnamed_where_possible, tools::Temporary::named}) {
    const char* which = way == tools::Temporary::named ? "named" : "unnamed";
    fill_output_folder();
    fs::permissions(dir / "out" / "keep.dat", fs::perms::owner_read | fs::perms::group_read);
    std::map<std::string, std::string> expected = output_folder();
    expected["keep.dat"] = expected["new.dat"] = written;
    EXPECT_EQ(tools::replace_file(dir / "out" / "keep.dat", bytes, way), std::nullopt) << which;
    EXPECT_EQ(tools::replace_file(dir / "out" / "new.dat", bytes, way), std::nullopt) << which;
    EXPECT_EQ(output_folder(), expected) << which;
    EXPECT_EQ(fs::status(dir / "out" / "keep.dat").permissions(),
              fs::perms::owner_read | fs::perms::group_read)
        << which;
  }
}

// A good run replaces its output whole, keeping the permissions of the file it replaces.
TEST_F(ToolRuns, AGoodRunReplacesItsOutputWhole) {
  fs::permissions(dir / "out" / "keep.dat",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::vector<std::string> names{"keep.dat", "keep.scr", "sub"};
  Outcome words = run_tool(dir, WORDS, {"build", "in/words.tsv", "out/keep.dat"});
  EXPECT_EQ(words.status, 0) << words.err;
  Outcome title = run_tool(dir, TITLE, {"in/title.txt", "in/title.colours", "out/keep.scr"});
  EXPECT_EQ(title.status, 0) << title.err;
  std::vector<std::string> held;
  for (const auto& [name, bytes] : output_folder()) held.push_back(name);
  EXPECT_EQ(held, names);
  EXPECT_EQ(fs::file_size(dir / "out" / "keep.dat"), FULL * 112u);
  EXPECT_EQ(fs::status(dir / "out" / "keep.dat").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(run_tool(dir, WORDS, {"list", "out/keep.dat"}).out, table_of(FULL));
  EXPECT_EQ(fs::file_size(dir / "out" / "keep.scr"), 4000u);
}

// A table with Windows line ends, a byte-order mark, blank lines or comments is the same table.
TEST_F(ToolRuns, EveryFormOfATableBuildsTheSameFile) {
  const std::string plain =
      "chaffer\tverb\tto haggle\t\nmidden\tnoun\ta heap\tB\nñandú\tnoun\ta bird\t\n";
  auto windows = [](std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
      text.insert(at, "\r");
    return text;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string commented =
      "# the words\n\n" + plain.substr(0, 24) + "  \n\t\n#\tB\n" + plain.substr(24) + "\n";
  const std::pair<const char*, std::string> forms[] = {
      {"Windows line ends", windows(plain)},
      {"a byte-order mark", bom + plain},
      {"blank lines and comments", commented},
      {"all of them", bom + windows(commented)},
      {"no line end at the end", plain.substr(0, plain.size() - 1)},
  };
  spill(dir / "in" / "plain.tsv", plain);
  ASSERT_EQ(run_tool(dir, WORDS, {"build", "in/plain.tsv", "out/plain.dat"}).status, 0);
  const std::string expected = slurp(dir / "out" / "plain.dat");
  ASSERT_EQ(expected.size(), 3u * 112);
  for (const auto& [form, table] : forms) {
    spill(dir / "in" / "form.tsv", table);
    Outcome run = run_tool(dir, WORDS, {"build", "in/form.tsv", "out/form.dat"});
    EXPECT_EQ(run.status, 0) << form << ": " << run.err;
    EXPECT_EQ(slurp(dir / "out" / "form.dat"), expected) << form;
  }
}

// A definition longer than the voting menu shows is built, with a warning.
TEST_F(ToolRuns, ADefinitionPastTheMenuIsWarnedOf) {
  spill(dir / "in" / "long.tsv",
        table_of(FULL - 1) + "last\tnoun\t" + std::string(71, 'b') + "\t\n");
  Outcome run = run_tool(dir, WORDS, {"build", "in/long.tsv", "out/long.dat"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "morv-words: in/long.tsv:" + std::to_string(FULL) +
                         ": warning: the definition is 71 characters; the voting menu "
                         "shows 70\n");
  EXPECT_EQ(fs::file_size(dir / "out" / "long.dat"), FULL * 112u);
}

}  // namespace
