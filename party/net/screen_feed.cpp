// The viewers of the shared screen: their pictures on joining and the changes after each screen.
#include "party/net/screen_feed.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "party/net/room.h"
#include "party/net/screen_cells.h"
#include "pc/colours.h"

namespace party {
namespace {

using nlohmann::json;

json palette() {
  json colours = json::array();
  for (std::int32_t rgb : pc::PALETTE_RGB) {
    // Room for the hash sign, six hexadecimal digits and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
    colours.push_back(text);
  }
  return colours;
}

}  // namespace

// Both copies are kept up to date even with no viewers, because add() draws a newcomer's picture
// from them.
void ScreenFeed::frame(const pc::CellMemory& screen) {
  Hold hold(lock_);
  const pc::CellMemory hidden = blanked(screen, code_cells_);
  if (!viewers_.empty()) {
    const json plain = changed_spans(shown_, screen),
               without_code = changed_spans(shown_hidden_, hidden);
    // An empty text means nothing changed for that group, and send_all() skips it.
    send_all(
        plain.empty() ? "" : message_text({{"type", "cells"}, {"spans", plain}}),
        without_code.empty() ? "" : message_text({{"type", "cells"}, {"spans", without_code}}));
  }
  // Replaced only after the comparisons above, which need the previous screen.
  shown_ = screen;
  shown_hidden_ = hidden;
}

// Nothing is sent or masked again here, so the areas must be set before the frame that first shows
// the code.
void ScreenFeed::hide(std::vector<pc::Console::Area> code_cells) {
  Hold hold(lock_);
  code_cells_ = std::move(code_cells);
}

void ScreenFeed::over() {
  Hold hold(lock_);
  const std::string text = message_text({{"type", "over"}});
  send_all(text, text);
}

// Registering and sending the picture under one lock keeps a frame from slipping in between them.
void ScreenFeed::add(ConnectionId viewer, bool hide_code) {
  Hold hold(lock_);
  viewers_[viewer] = hide_code;
  send_(viewer, message_text({{"type", "picture"},
                              {"palette", palette()},
                              {"spans", all_spans(hide_code ? shown_hidden_ : shown_)}}));
}

void ScreenFeed::remove(ConnectionId viewer) {
  Hold hold(lock_);
  viewers_.erase(viewer);
}

// Runs under the caller's lock, so the viewers cannot change during the loop.
void ScreenFeed::send_all(const std::string& plain, const std::string& hidden) {
  for (const auto& [viewer, hide_code] : viewers_) {
    const std::string& text = hide_code ? hidden : plain;
    if (!text.empty()) send_(viewer, text);
  }
}

}  // namespace party
