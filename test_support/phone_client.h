// A phone for tests: a WebSocket client on Boost.Beast that talks to the party's server on the
// loopback, message by message, blocking.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace test_support {

class PhoneClient {
 public:
  // Connects to ws://127.0.0.1:PORT/socket (or `path`) from the loopback address `from`, as a page
  // of `origin` when one is given; throws when it cannot.
  explicit PhoneClient(unsigned short port, const std::string& origin = "",
                       const std::string& from = "127.0.0.1", const std::string& path = "/socket");
  ~PhoneClient();
  PhoneClient(const PhoneClient&) = delete;
  PhoneClient& operator=(const PhoneClient&) = delete;

  void send(const nlohmann::json& message);
  void send_text(const std::string& text);
  // The next message; nothing once the connection is closed.
  std::optional<nlohmann::json> receive();
  // The code of the server's close frame once receive() has seen one; 0 when the connection
  // ended without.
  std::uint16_t close_code() const;
  // Closes the connection from this side.
  void close();

 private:
  struct Socket;
  std::unique_ptr<Socket> socket_;
};

}  // namespace test_support
