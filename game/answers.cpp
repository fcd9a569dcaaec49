// What every answerer does unless it answers otherwise.
#include "game/answers.h"

#include "pc/machine.h"

namespace game {

char Answers::go_on(const Morv&) {
  return static_cast<char>(pc::machine().console().read_key().character());
}

}  // namespace game
