// Fuzzes the party's server with arbitrary bytes on a connection: HTTP requests, the WebSocket
// upgrade and the frames after it, with a room behind to answer the messages. The text PORT in an
// input stands for the server's port, so that a seed can name this server in its Host.
//
// Properties: once the client has said all and closed its side, the server answers or closes
// within a bound (it never waits for more, never crashes); what it says first is an HTTP status
// (of the version the request gave); what waits to be sent to the client stays within one
// connection's bound.
#include "party/net/server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/check.h"
#include "party/net/room.h"

namespace {

using fuzz::require;
using Clock = std::chrono::steady_clock;

// Far longer than any answer takes, so that a machine under load does not look like a hang.
constexpr auto ANSWER_TIME = std::chrono::seconds(5);

// One server for the whole run, on a free port of the loopback.
struct Party {
  party::Room room{
      "ACDEF",
      [this](party::ConnectionId to, std::string text) { server.send(to, std::move(text)); },
      [this](std::vector<party::ConnectionId> to, party::SharedText text) {
        server.send(std::move(to), std::move(text));
      }};
  party::Server server{"127.0.0.1", 0};
  Party() {
    server.serve_audience(
        [this](party::ConnectionId from, const std::string& address, std::string_view text) {
          room.receive_from_audience(from, address, text);
        },
        [this](party::ConnectionId from) { room.closed(from); });
    server.start([this](party::ConnectionId from, const std::string& address,
                        std::string_view text) { room.receive(from, address, text); },
                 [this](party::ConnectionId from) { room.closed(from); });
  }
};

std::string with_port(std::string text, unsigned short port) {
  const std::string number = std::to_string(port);
  for (std::size_t at = text.find("PORT"); at != std::string::npos; at = text.find("PORT", at))
    text.replace(at, 4, number);
  return text;
}

// Sends `bytes`, closes the sending side and reads until the server ends the connection; what it
// said, or nothing when it held the connection open past ANSWER_TIME.
std::optional<std::string> talk(unsigned short port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  require(fd >= 0, "a socket for the client");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Closed with a reset, the client leaves no TIME_WAIT behind: a long run keeps its ports.
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Interrupted by libFuzzer's alarm, the connection goes on; it is waited for.
    require(errno == EINTR, "the server takes connections");
    pollfd writable{fd, POLLOUT, 0};
    while (poll(&writable, 1, -1) < 0) require(errno == EINTR, "the server takes connections");
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    require(error == 0, "the server takes connections");
  }
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server closed early: what it said is still read
    sent += static_cast<std::size_t>(n);
  }
  shutdown(fd, SHUT_WR);
  std::string answer;
  const auto end = Clock::now() + ANSWER_TIME;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    pollfd readable{fd, POLLIN, 0};
    const int ready = left.count() <= 0 ? 0 : poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;  // libFuzzer's alarm, which checks for its timeout
    if (ready <= 0) {
      close(fd);
      return std::nullopt;
    }
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Party party;
  const unsigned short port = party.server.port();
  const std::optional<std::string> answer =
      talk(port, with_port(std::string(reinterpret_cast<const char*>(data), size), port));
  require(answer.has_value(), "the server answers or closes once the client has said all");
  require(answer->empty() || answer->starts_with("HTTP/1."), "an answer starts with a status");
  require(party.server.queued() <= party::OUTBOX_LIMIT, "what waits to be sent stays bounded");
  return 0;
}
