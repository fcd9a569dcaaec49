// The main sequence and the console colour.
#include "game/morv.h"
#include "pc/machine.h"
#include "pc/stop.h"

namespace game {

void start_services(pc::Backend& backend) {
  pc::boot(backend);
  pc::install_out_of_memory_stop();
  screen::start_windows();
  screen::start_menus();
}

int Morv::run() {
  SHOWTITLE();
  OPENFILES();
  INITGAME();
  ROUND = 0;
  // INITGAME clears ENDGAME and SHOWSCORE sets it once winner() names a player. The test comes
  // only after SHOWSCORE, so the last round's table is still shown before the loop ends.
  while (!ENDGAME) {
    PLAYAROUND();
    SHOWSCORE();
  }
  FILE1.close();
  pc::machine().console().clear();
  return 0;
}

void Morv::hand_over() {
  if (NP > 1) pc::machine().drop_waiting_keys();
}

void Morv::COLOR(Integer FGD, Integer BKD) {
  pc::machine().console().set_colour(pc::attribute(FGD, BKD));
}

}  // namespace game
