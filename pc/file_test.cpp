// Checked file access: each failure stops with its code.
#include "pc/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "pc/machine.h"
#include "test_support/scripted_backend.h"

namespace pc {
namespace {

using namespace test_support;

// Every test boots the machine on a scripted back end, because a failed check ends the program
// through the machine. Here that ending arrives as a Terminated exception, and status_of turns it
// into a number to compare.
class FileTest : public ::testing::Test {
 protected:
  ScriptedBackend keys;
  std::string dir;
  void SetUp() override {
    boot(keys);
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array.
    char name[] = "/tmp/morv-file-test-XXXXXX";
    dir = mkdtemp(name);
    FILE* f = std::fopen((dir + "/five").c_str(), "wb");
    std::fputs("12345", f);
    std::fclose(f);
  }
  void TearDown() override {
    // rmdir removes only an empty directory, so the files go first. Removing the FIFO simply fails
    // after a test that made none.
    std::remove((dir + "/five").c_str());
    std::remove((dir + "/fifo").c_str());
    rmdir(dir.c_str());
  }
  template <class Action>
  int status_of(Action action) {
    try {
      action();
    } catch (const Terminated& end) {
      return end.status;
    }
    // Tells an action that returned normally from one that stopped, since no test expects the
    // status -1.
    return -1;
  }
};

TEST_F(FileTest, ReadsWhatIsThere) {
  File f;
  f.open(dir + "/five");
  EXPECT_EQ(f.size(), 5);
  char got[3];
  // From offset 2, "12345" has exactly three bytes left, so the read ends at the last byte without
  // passing it.
  f.seek(2);
  f.read(got, 3);
  EXPECT_EQ(std::string(got, 3), "345");
  f.close();
  EXPECT_FALSE(f.is_open());
}

TEST_F(FileTest, FailuresStopWithTheirCodes) {
  File f;
  EXPECT_EQ(status_of([&] { f.open(dir + "/missing"); }), 2);
  // "five" is a file, not a directory, so the path through it fails with 3 instead of 2.
  EXPECT_EQ(status_of([&] { f.open(dir + "/five/below"); }), 3);
  f.open(dir + "/five");
  EXPECT_EQ(status_of([&] {
              char buffer[6];
              f.read(buffer, 6);
            }),
            100);
  EXPECT_EQ(status_of([&] {
              char buffer[1];
              // Offset 5 is the end of the file, where even a one-byte read stops.
              f.seek(5);
              f.read(buffer, 1);
            }),
            100);
  f.close();
  EXPECT_EQ(status_of([&] { f.close(); }), 103);
}

// What is not a regular file is refused at once: a FIFO would block the open for ever, a device
// such as /dev/zero would read without end.
TEST_F(FileTest, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const std::string not_regular[] = {dir, dir + "/fifo", "/dev/zero", "/dev/null"};
  for (const std::string& name : not_regular) {
    File f;
    EXPECT_EQ(status_of([&] { f.open(name); }), 5) << name;
  }
}

TEST(OpenErrorCode, FollowsTheSystemsReason) {
  EXPECT_EQ(open_error_code(ENOENT), 2);
  EXPECT_EQ(open_error_code(ENOTDIR), 3);
  EXPECT_EQ(open_error_code(EMFILE), 4);
  EXPECT_EQ(open_error_code(EACCES), 5);
}

}  // namespace
}  // namespace pc
