// The party's parts put together, and this machine's address on its network.
#include "party/phone_party.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "party/net/secrets.h"
#include "pc/machine.h"

namespace party {

// Ties the server, the room and the phone answers into one party and works out the link the phones
// open. Messages pass from the server's thread into the room, and the room's replies go back out
// through the server. start() begins the traffic; over() or the destructor ends it through stop().
std::string network_address() {
  ifaddrs* interfaces = nullptr;
  std::string found = "127.0.0.1";
  if (getifaddrs(&interfaces) != 0) return found;
  for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    // An interface may have no address at all, so the null test has to come before the family is
    // read.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    char text[INET_ADDRSTRLEN];
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr) {
      found = text;
      // Leaves the loop without returning, so that the list is still freed; `found` holds its own
      // copy of the text.
      break;
    }
  }
  freeifaddrs(interfaces);
  return found;
}

// The host part of a link to `address`: this machine's own for any address, an IPv6 one in
// brackets.
std::string link_host(const std::string& address) {
  if (address == "0.0.0.0" || address == "::") return network_address();
  return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

// Members are built in declaration order: the server listens first, so port() can give the real
// number for the link when `port` is 0, and phones_ comes last because it takes room_ and link_.
PhoneParty::PhoneParty(const std::string& address, unsigned short port,
                       std::optional<std::chrono::seconds> clock,
                       const std::optional<PublicUrl>& public_url)
    : server_(address, port, public_url),
      room_(
          new_room_code(),
          [this](ConnectionId to, std::string text) { server_.send(to, std::move(text)); },
          [this](std::vector<ConnectionId> to, SharedText text) {
            server_.send(std::move(to), std::move(text));
          }),
      link_(public_url
                ? public_url->link()
                : "http://" + link_host(address) + ":" + std::to_string(server_.port()) + "/"),
      phones_(room_, link_, clock) {}

void PhoneParty::start() {
  server_.serve_audience(
      [this](ConnectionId from, const std::string& where, std::string_view text) {
        room_.receive_from_audience(from, where, text);
      },
      [this](ConnectionId from) { room_.closed(from); });
  server_.start([this](ConnectionId from, const std::string& where,
                       std::string_view text) { room_.receive(from, where, text); },
                [this](ConnectionId from) { room_.closed(from); });
  // Once the shared screen is drawn, its viewers and the audience are sent what changed.
  pc::machine().watch_screen([this](const pc::CellMemory& screen) {
    room_.screen_feed().frame(screen);
    room_.release_audience();
  });
}

// The room is destroyed before the server, so the network thread, which calls into the room, must
// stop first.
PhoneParty::~PhoneParty() {
  stop();
}

void PhoneParty::stop() {
  pc::machine().watch_screen(nullptr);
  server_.stop();
}

std::string PhoneParty::error_note() const {
  const NetworkErrors errors = server_.errors();
  if (errors.count == 0) return "";
  return "morv: the phones' server met " + std::to_string(errors.count) +
         (errors.count == 1 ? " error" : " errors") + "; the last: " + errors.last + "\n";
}

// The last screens are sent before stop(), which ends the network thread that carries them.
void PhoneParty::over(const game::Morv& game) {
  phones_.game_over(game);
  room_.screen_feed().over();
  stop();
}

}  // namespace party
