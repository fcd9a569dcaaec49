// The stop rule: the report line, its exit code, and one place number per check site.
#include "pc/stop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pc/machine.h"
#include "test_support/scripted_backend.h"

namespace pc {
namespace {

using namespace test_support;

TEST(StopTest, ReportLineHasCodeAndPlaceInFixedWidths) {
  EXPECT_STREQ(runtime_error_line(2, Site{0x3A, 0xBC1}).text, "Runtime error 002 at 003A:0BC1.\n");
  EXPECT_STREQ(runtime_error_line(203, Site{0xFFFF, 0}).text, "Runtime error 203 at FFFF:0000.\n");
}

TEST(StopTest, EndsThroughTheBackEndWithTheCodeAsStatus) {
  ScriptedBackend keys;
  boot(keys);
  try {
    stop(error::READ_PAST_END);
    FAIL();
  } catch (const Terminated& end) {
    EXPECT_EQ(end.status, 100);
    EXPECT_EQ(end.text.substr(0, 21), "Runtime error 100 at ");
  }
}

// The last words run before the end; their note follows the stop's own on standard error.
TEST(StopTest, TheLastWordsNoteFollowsTheStopsOwn) {
  ScriptedBackend keys;
  boot(keys);
  bool said = false;
  machine().before_early_end([&said] {
    said = true;
    return std::string("last words\n");
  });
  try {
    stop(error::READ_PAST_END, std::source_location::current(), "file not found\n");
    FAIL();
  } catch (const Terminated& end) {
    EXPECT_TRUE(said);
    EXPECT_EQ(end.note, "file not found\nlast words\n");
  }
}

Site site_here(const std::source_location& where = std::source_location::current()) {
  return Site::of(where);
}

TEST(StopTest, EveryCheckSiteHasItsOwnPlace) {
  Site a = site_here();
  Site b = site_here();
  EXPECT_EQ(a.segment, b.segment);  // same file
  EXPECT_NE(a.offset, b.offset);    // other line
  Site again = Site::of(std::source_location::current());
  EXPECT_NE(again.offset, a.offset);
}

}  // namespace
}  // namespace pc
