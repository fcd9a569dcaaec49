// A party on phones, whole: the server listening, its room with a fresh code, and the answers the
// game takes from the seats. The network threads start on start(), once the terminal is set up,
// and stop before the room goes.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "party/net/room.h"
#include "party/net/server.h"
#include "party/phone_answers.h"

namespace party {

class PhoneParty {
 public:
  // Listens on `address` and `port` (0: any free port); throws when it cannot. The phones are
  // told to open http://HOST:PORT/, HOST the address or, for any address, this machine's own on
  // its network, or `public_url`'s link behind a reverse proxy. `clock`, when given, is the time
  // each invention and vote may take.
  PhoneParty(const std::string& address, unsigned short port,
             std::optional<std::chrono::seconds> clock = {},
             const std::optional<PublicUrl>& public_url = std::nullopt);
  // Starts the network threads: the phones are served from here on, and the viewers of the shared
  // screen see each screen the machine shows.
  void start();
  ~PhoneParty();
  PhoneParty(const PhoneParty&) = delete;
  PhoneParty& operator=(const PhoneParty&) = delete;

  game::Answers& answers() { return phones_; }
  Room& room() { return room_; }
  Server& server() { return server_; }
  // What the phones open, http://HOST:PORT/ or the proxy's link.
  const std::string& link() const { return link_; }
  // The phones and the screen's viewers hear that the game is over, then the server closes their
  // connections and stops.
  void over(const game::Morv& game);
  // The line for standard error after the party when its network met errors (how many, the
  // last); empty when it met none.
  std::string error_note() const;

 private:
  // The viewers see no more screens; the server stops.
  void stop();

  Server server_;
  Room room_;
  std::string link_;
  PhoneAnswers phones_;
};

// The host of the link to a server listening on `address`.
std::string link_host(const std::string& address);

// The address of this machine that other machines on its network reach: the first IPv4 address
// of an interface that is up and not the loopback; the loopback when there is none.
std::string network_address();

}  // namespace party
