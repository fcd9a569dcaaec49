// Reading the proxy's address strictly, part by part, so that a mistyped one is refused at the
// start rather than giving the phones a link that leads nowhere.
#include "party/net/public_url.h"

#include <algorithm>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/asio/ip/address.hpp>
#include <cctype>

namespace party {
namespace {

std::string lower(std::string_view text) {
  return boost::algorithm::to_lower_copy(std::string(text));
}

unsigned short own_port(const std::string& scheme) {
  return scheme == "https" ? 443 : 80;
}

// A DNS name (an IPv4 address is one too): dot-separated labels of letters, digits and inner
// hyphens, each of 1 to 63 characters, 253 in all.
bool host_name(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view label = name.substr(start, dot - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    if (!std::all_of(label.begin(), label.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
      return false;
    start = dot + 1;
  }
  return true;
}

bool bracketed_ipv6(std::string_view host) {
  if (host.size() < 2 || host.front() != '[' || host.back() != ']') return false;
  boost::system::error_code bad;
  boost::asio::ip::make_address_v6(std::string(host.substr(1, host.size() - 2)), bad);
  return !bad;
}

}  // namespace

std::string PublicUrl::origin() const {
  const bool own = !port || *port == own_port(scheme);
  return scheme + "://" + host + (own ? "" : ":" + std::to_string(*port));
}

std::string PublicUrl::link() const {
  return scheme + "://" + host + (port ? ":" + std::to_string(*port) : "") + "/";
}

bool PublicUrl::named_by(std::string_view named) const {
  const std::string given = lower(named);
  const unsigned short site_port = port.value_or(own_port(scheme));
  return given == host + ":" + std::to_string(site_port) ||
         (site_port == own_port(scheme) && given == host);
}

std::optional<PublicUrl> parse_public_url(std::string_view url, std::string& problem) {
  PublicUrl found;
  const std::size_t after_scheme = url.find("://");
  found.scheme = lower(url.substr(0, after_scheme));
  if (after_scheme == std::string_view::npos ||
      (found.scheme != "https" && found.scheme != "http")) {
    problem = "needs an address that starts with https:// or http://";
    return std::nullopt;
  }
  const std::string_view rest = url.substr(after_scheme + 3);
  if (rest.find_first_of("@?#") != std::string_view::npos) {
    problem = "takes no user name, query or fragment";
    return std::nullopt;
  }
  const std::size_t slash = std::min(rest.find('/'), rest.size());
  if (rest.substr(slash) != "" && rest.substr(slash) != "/") {
    problem = "takes no path: the proxy passes its site's root to the party";
    return std::nullopt;
  }
  std::string_view authority = rest.substr(0, slash);
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    const bool number = !digits.empty() && digits.size() <= 5 &&
                        digits.find_first_not_of("0123456789") == std::string_view::npos;
    const long port = number ? std::stol(std::string(digits)) : 0;
    if (port < 1 || port > 65535) {
      problem = "needs a port from 1 to 65535 after the host's colon";
      return std::nullopt;
    }
    found.port = static_cast<unsigned short>(port);
    authority = authority.substr(0, colon);
  }
  found.host = lower(authority);
  if (!host_name(found.host) && !bracketed_ipv6(found.host)) {
    problem = "needs a host name, an IPv4 address or an IPv6 address in brackets";
    return std::nullopt;
  }
  return found;
}

}  // namespace party
