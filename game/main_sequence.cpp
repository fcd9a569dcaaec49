// The main sequence and the console colour.
#include "game/morv.h"
#include "platform/machine.h"
#include "platform/stop.h"

namespace game {

void start_services(platform::Backend& backend) {
  platform::boot(backend);
  platform::install_out_of_memory_stop();
  screen::start_windows();
  screen::start_menus();
}

int Morv::run() {
  SHOWTITLE();
  OPENFILES();
  INITGAME();
  ROUND = 0;
  while (!ENDGAME) {
    PLAYAROUND();
    SHOWSCORE();
  }
  FILE1.close();
  platform::machine().console().clear();
  return 0;
}

void Morv::COLOR(Integer FGD, Integer BKD) {
  platform::machine().console().set_colour(platform::attribute(FGD, BKD));
}

}  // namespace game
