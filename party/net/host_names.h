// The names by which a browser may reach this server, for the Host of its requests. A page on
// another name whose address was rebound to this machine's sends that other name as its Host, so
// a request is served only when its Host names this server: an address it listens on (each of the
// machine's own when it listens on them all), the machine's host name, or localhost, with the
// server's port; or, behind a reverse proxy, the proxy's site (--public-url).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "party/net/public_url.h"

namespace party {

class HostNames {
 public:
  // For a server listening on `address` (the addresses of every interface for "::" and
  // "0.0.0.0") and `port`, and behind the proxy of `public_url` when there is one.
  HostNames(const std::string& address, unsigned short port,
            std::optional<PublicUrl> public_url = std::nullopt);

  // True when `host`, a request's Host (NAME:PORT, NAME alone on port 80), names this server;
  // names compare without regard to case. An empty Host names nothing.
  bool names_this_server(std::string_view host) const;

 private:
  std::vector<std::string> names_;  // lower case, an IPv6 address in brackets
  std::string port_;
  std::optional<PublicUrl> public_url_;
};

}  // namespace party
