// Starting the party's server from the command line: without --listen on every address, IPv6 and
// IPv4 on one socket (an IPv6 socket on "::" takes IPv4 too, as Linux has it unless
// net.ipv6.bindv6only is set), or IPv4 alone on a machine without IPv6; a port that cannot be
// had is told with the address, the port and what to do.
#pragma once

#include <boost/system/error_code.hpp>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "party/phone_party.h"

namespace app {

// Emplaces the party into `phones`; throws std::runtime_error with listen_failure's text when
// it cannot listen.
void start_party(std::optional<party::PhoneParty>& phones, const CommandLine& line);

// "cannot listen on port 8437 of every address: Address already in use; choose another port with
// --port N": where, the reason, and the way out for the reasons that have one.
std::string listen_failure(const std::optional<std::string>& address, unsigned short port,
                           const boost::system::error_code& reason);

}  // namespace app
