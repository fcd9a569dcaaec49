// The viewers of the shared screen in a browser (the /screen page), and what each is sent. A
// viewer first gets the PC's palette and the whole screen as it was last shown:
//
//   {"type":"picture", "palette":["#RRGGBB", ... 16], "spans":[SPAN, ...]}
//
// then, after each screen shown that changed, the cells that did:
//
//   {"type":"cells", "spans":[SPAN, ...]}
//
// with spans as screen_cells.h writes them, and at the end {"type":"over"}. A viewer that hides
// the room code is sent the screen with the cells that show the code blank (hide()), and never
// the code itself.
//
// The game thread hands the feed each screen as it is shown; the network threads add and remove
// viewers. Both go through the feed's lock, and it sends with the Send function it is given, under
// that lock, so that each viewer gets its picture and then every change after it, in order.
#pragma once

#include <map>
#include <vector>

#include "party/net/connection.h"
#include "party/net/lock.h"
#include "pc/cell_memory.h"
#include "pc/console.h"

namespace party {

class ScreenFeed {
 public:
  explicit ScreenFeed(Send send) : send_(std::move(send)) {}

  // From the game thread: the screen as shown now.
  void frame(const pc::CellMemory& screen);
  // From the game thread: the cells that show the room code, blank for a viewer that hides it
  // from the next screen shown on.
  void hide(std::vector<pc::Console::Area> code_cells);
  // Tells every viewer that the game is over.
  void over();

  // From a network thread: `viewer` watches from now on, hiding the room code or not.
  void add(ConnectionId viewer, bool hide_code);
  // The viewer's connection is gone.
  void remove(ConnectionId viewer);

 private:
  // Sends each viewer the text for it: the one with the code hidden, or the other.
  void send_all(const std::string& plain, const std::string& hidden) MORV_REQUIRES(lock_);

  Lock lock_;
  Send send_;
  // The screen as the viewers have it, with the code and without it.
  pc::CellMemory shown_ MORV_GUARDED_BY(lock_), shown_hidden_ MORV_GUARDED_BY(lock_);
  std::vector<pc::Console::Area> code_cells_ MORV_GUARDED_BY(lock_);
  std::map<ConnectionId, bool> viewers_ MORV_GUARDED_BY(lock_);  // each one's hide_code
};

}  // namespace party
