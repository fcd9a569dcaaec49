// The client behind a reverse proxy. Every connection through the proxy comes from the proxy's
// own address, so the limits of an address would put all the phones under one; the proxy names
// the client in X-Forwarded-For (appending the address it was reached from) or X-Real-IP. Those
// headers are believed only from a proxy on this machine, and only when the party is told that
// it stands behind one (--public-url): from anyone else they are whatever the sender chose.
#pragma once

#include <string>
#include <string_view>

namespace party {

// True when a connection from `peer` may name its client: behind a proxy, from the loopback.
bool may_name_its_client(const std::string& peer, bool behind_proxy);

// The address a request from `peer` counts as: when may_name_its_client, the last address of
// `forwarded_for` (the one the proxy appended), or without that header `real_ip`; otherwise, or
// when neither is an address, `peer`. An IPv4 address mapped into IPv6 is given as IPv4, as the
// server gives peers.
std::string client_address(const std::string& peer, bool behind_proxy,
                           std::string_view forwarded_for, std::string_view real_ip);

}  // namespace party
