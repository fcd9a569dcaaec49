// The server's names: its listen address or the machine's interface addresses, and its host name.
#include "party/net/host_names.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace party {
namespace {

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lower(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

std::string in_brackets_if_v6(const std::string& address) {
  return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

// The addresses of the machine's interfaces, as a Host gives them.
std::vector<std::string> interface_addresses() {
  std::vector<std::string> found;
  ifaddrs* interfaces = nullptr;
  // On failure the list stays empty, and the constructor still adds localhost and the host name.
  if (getifaddrs(&interfaces) != 0) return found;
  for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    // getifaddrs lists an interface without an address with a null ifa_addr.
    if (i->ifa_addr == nullptr) continue;
    char text[INET6_ADDRSTRLEN];
    const void* bytes = nullptr;
    if (i->ifa_addr->sa_family == AF_INET)
      bytes = &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
    else if (i->ifa_addr->sa_family == AF_INET6)
      bytes = &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
    // Entries of other families leave bytes null and are passed over.
    if (bytes && inet_ntop(i->ifa_addr->sa_family, bytes, text, sizeof text))
      found.push_back(in_brackets_if_v6(text));
  }
  freeifaddrs(interfaces);
  return found;
}

}  // namespace

HostNames::HostNames(const std::string& address, unsigned short port,
                     std::optional<PublicUrl> public_url)
    : port_(std::to_string(port)), public_url_(std::move(public_url)) {
  if (address == "::" || address == "0.0.0.0")
    names_ = interface_addresses();
  else
    names_.push_back(in_brackets_if_v6(address));
  names_.emplace_back("localhost");
  // Zeroed, and filled to one byte less than its size, so that a host name cut short still ends in
  // a NUL.
  char host_name[256] = {};
  if (gethostname(host_name, sizeof host_name - 1) == 0 && host_name[0] != '\0')
    names_.push_back(host_name);
  // Lowered once here, so that names_this_server has only the Host's name to lower.
  for (std::string& name : names_) name = lower(name);
}

bool HostNames::names_this_server(std::string_view host) const {
  if (public_url_ && public_url_->named_by(host)) return true;
  std::string_view name = host;
  const std::size_t colon = host.rfind(':');
  // A ']' after the last colon means that the colon belongs to an IPv6 address: "[::1]" has no
  // port, while "[::1]:8080" splits into "[::1]" and "8080".
  if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
    // The ports are compared as text, so "08080" does not match 8080.
    if (host.substr(colon + 1) != port_) return false;
    name = host.substr(0, colon);
  } else if (port_ != "80") {
    return false;
  }
  return std::find(names_.begin(), names_.end(), lower(name)) != names_.end();
}

}  // namespace party
