// The client's address as a proxy of this machine names it.
#include "party/net/forwarded.h"

#include <boost/asio/ip/address.hpp>
#include <optional>

namespace party {
namespace {

namespace ip = boost::asio::ip;

// Spaces and tabs around the address are trimmed; blank text, a host name or an address with a
// port gives nothing.
std::optional<ip::address> address_in(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  boost::system::error_code bad;
  ip::address address = ip::make_address(std::string(text), bad);
  if (bad) return std::nullopt;
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

}  // namespace

bool may_name_its_client(const std::string& peer, bool behind_proxy) {
  if (!behind_proxy) return false;
  const std::optional<ip::address> address = address_in(peer);
  return address && address->is_loopback();
}

std::string client_address(const std::string& peer, bool behind_proxy,
                           std::string_view forwarded_for, std::string_view real_ip) {
  if (!may_name_its_client(peer, behind_proxy)) return peer;
  const std::size_t comma = forwarded_for.rfind(',');
  std::optional<ip::address> client =
      address_in(comma == std::string_view::npos ? forwarded_for : forwarded_for.substr(comma + 1));
  // A forwarded_for that is present but does not parse falls back to peer, without a look at
  // real_ip.
  if (!client && forwarded_for.empty()) client = address_in(real_ip);
  return client ? client->to_string() : peer;
}

}  // namespace party
