// The party's server started on the address and port of the command line.
#include "app/party_start.h"

#include <boost/system/system_error.hpp>
#include <stdexcept>

namespace app {

// Tries the address the command line gives, or else IPv6 and then IPv4 on every address, and turns
// the system error that ends the attempts into one runtime_error with the text listen_failure
// builds.
void start_party(std::optional<party::PhoneParty>& phones, const CommandLine& line) {
  std::optional<std::chrono::seconds> clock;
  if (line.clock) clock = std::chrono::seconds(*line.clock);
  try {
    if (line.listen) {
      phones.emplace(*line.listen, line.port, clock, line.public_url);
      return;
    }
    try {
      phones.emplace("::", line.port, clock, line.public_url);
    } catch (const boost::system::system_error& no_ipv6) {
      // Just the missing address family leads on to IPv4; another error, such as a port in use, is
      // rethrown to the outer catch, which also takes a failure of the second emplace.
      if (no_ipv6.code() != boost::system::errc::address_family_not_supported) throw;
      phones.emplace("0.0.0.0", line.port, clock, line.public_url);
    }
  } catch (const boost::system::system_error& cannot) {
    throw std::runtime_error(listen_failure(line.listen, line.port, cannot.code()));
  }
}

std::string listen_failure(const std::optional<std::string>& address, unsigned short port,
                           const boost::system::error_code& reason) {
  std::string text = "cannot listen on port " + std::to_string(port) + " of " +
                     (address ? *address : "every address") + ": " + reason.message();
  // For a reason outside these three the text ends with the system's own message, without advice.
  if (reason == boost::system::errc::address_in_use)
    text += "; another program has that port: choose another with --port N";
  else if (reason == boost::system::errc::permission_denied)
    text += "; a port below 1024 needs privileges: choose one above with --port N";
  else if (reason == boost::system::errc::address_not_available)
    text += "; --listen takes an address of this machine";
  return text;
}

}  // namespace app
