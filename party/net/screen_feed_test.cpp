// The screen's viewers: pictures rebuilt from what they are sent, and the room code kept from
// those that hide it.
#include "party/net/screen_feed.h"

#include <gtest/gtest.h>

#include <random>

#include "party/net/screen_cells.h"
#include "test_support/screen_viewer.h"

namespace party {
namespace {

using nlohmann::json;

class ScreenFeedTest : public ::testing::Test {
 protected:
  std::map<ConnectionId, std::vector<std::string>> sent;
  std::map<ConnectionId, test_support::ScreenViewer> viewers;
  ScreenFeed feed{[this](ConnectionId to, std::string text) {
    viewers[to].apply(json::parse(text));
    sent[to].push_back(std::move(text));
  }};
  pc::CellMemory screen;
  std::mt19937 random{21};

  // Writes a few cells of random characters and attributes, mostly in runs as text is written.
  void scribble() {
    auto any = [this](int n) { return std::uniform_int_distribution<int>(1, n)(random); };
    for (int writes = any(4); writes > 0; --writes) {
      const int row = any(pc::SCREEN_ROWS), col = any(pc::SCREEN_COLS);
      const auto attr = static_cast<std::uint8_t>(any(256) - 1);
      for (int c = col, end = std::min(pc::SCREEN_COLS, col + any(30)); c <= end; ++c)
        screen.put(c, row, static_cast<std::uint8_t>(any(256) - 1), attr);
    }
  }
};

// Viewers join at any time, and one leaves: each one's picture is the screen after every frame.
TEST_F(ScreenFeedTest, EachViewersPictureIsTheScreenAfterEveryFrame) {
  feed.add(1, false);
  for (int frame = 1; frame <= 300; ++frame) {
    scribble();
    if (frame % 3 == 0) scribble();  // some frames show more than one change
    feed.frame(screen);
    if (frame == 100) feed.add(2, false);
    if (frame == 200) feed.remove(1);
    if (frame == 250) feed.add(3, true);  // hides a code that is not shown
    for (ConnectionId viewer : {1, 2, 3}) {
      const bool watching = viewer == 1 ? frame < 200 : viewer == 2 ? frame >= 100 : frame >= 250;
      if (!watching) continue;
      ASSERT_TRUE(viewers[viewer].has_picture());
      ASSERT_EQ(viewers[viewer].difference(screen), "")
          << "viewer " << viewer << ", frame " << frame;
    }
  }
  const std::size_t after_leaving = sent[1].size();
  feed.frame(screen);  // nothing changed: nothing sent
  for (ConnectionId viewer : {2, 3}) EXPECT_EQ(json::parse(sent[viewer].back())["type"], "cells");
  const std::size_t before_over = sent[2].size();
  feed.over();
  EXPECT_EQ(sent[1].size(), after_leaving);
  EXPECT_EQ(sent[2].size(), before_over + 1);
  EXPECT_EQ(json::parse(sent[2].back())["type"], "over");
  EXPECT_EQ(json::parse(sent[3].back())["type"], "over");
}

// The code's cells are blank for a viewer that hides it, in its picture on joining and in every
// change; the other viewer sees them. Once the code is gone from the screen, so is the mask.
TEST_F(ScreenFeedTest, AViewerThatHidesTheCodeIsNeverSentIt) {
  const std::string code = "QZXWV";
  const std::vector<pc::Console::Area> code_cells = {{41, 5, 45, 5}, {3, 3, 12, 8}};
  auto show_code = [&] {
    for (int i = 0; i < 5; ++i) screen.put(41 + i, 5, static_cast<std::uint8_t>(code[i]), 0x1E);
    for (int row = 3; row <= 8; ++row)
      for (int col = 3; col <= 12; ++col) screen.put(col, row, (col + row) % 2 ? 0xDB : 0xDC, 0x0F);
  };
  feed.add(1, true);
  feed.hide(code_cells);
  show_code();
  feed.frame(screen);
  feed.add(2, true);  // joins while the code is shown
  feed.add(3, false);
  scribble();
  show_code();
  feed.frame(screen);
  const pc::CellMemory without_code = blanked(screen, code_cells);
  for (ConnectionId hiding : {1, 2}) {
    EXPECT_EQ(viewers[hiding].difference(without_code), "");
    for (const std::string& text : sent[hiding]) {
      EXPECT_EQ(text.find(code), std::string::npos);
      EXPECT_EQ(text.find("\u2588"), std::string::npos);  // the QR code's full block
    }
  }
  EXPECT_EQ(viewers[3].difference(screen), "");
  EXPECT_NE(sent[3].front().find(code), std::string::npos);
  // The lobby goes: what is drawn there next is shown to all.
  feed.hide({});
  show_code();
  screen.put(41, 5, 'X', 0x1E);
  feed.frame(screen);
  for (ConnectionId viewer : {1, 2, 3}) EXPECT_EQ(viewers[viewer].difference(screen), "");
}

}  // namespace
}  // namespace party
