// The address the phones are given when a reverse proxy stands before the server: the scheme, host
// and port of the proxy's site, whose root the proxy passes to this server. A browser names the
// page it opens from there as its origin, and sends the site's host and port as its Host.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace party {

struct PublicUrl {
  std::string scheme;                  // "https" or "http"
  std::string host;                    // lower case; an IPv6 address in brackets
  std::optional<unsigned short> port;  // none: the scheme's own

  // scheme://host[:port]/, what the phones open.
  std::string link() const;
  // scheme://host[:port], as a browser sends it in Origin: without the scheme's own port.
  std::string origin() const;
  // True when `host`, a request's Host, names this site: host:port, or the host alone on the
  // scheme's own port; names compare without regard to case.
  bool named_by(std::string_view host) const;
};

// Reads `url` strictly: http:// or https://, a host name or an IPv4 or bracketed IPv6 address,
// an optional port from 1 to 65535, and nothing after but one "/"; no user information, no path,
// query or fragment. On anything else, nothing, and `problem` tells what is wrong.
std::optional<PublicUrl> parse_public_url(std::string_view url, std::string& problem);

}  // namespace party
