// The party's server: HTTP for its one built-in page and WebSocket for the phones' messages, on
// Boost.Beast, all of it on one network thread of its own.
//
// Why a thread: the game waits for keys and typed lines deep inside its dialogs, as the keyboard
// game does, and must not learn about the network. So the network runs beside it: this thread
// reads whole messages and hands each one, complete, to the room (which takes its lock), and the
// game thread looks at the room between short waits for a key (pc::Machine::key_waiting), so the
// keyboard and the screen never wait for the network, nor the network for them.
//
// Limits: at most MAX_CONNECTIONS connections at once (more are closed as they come); a message
// over MESSAGE_LIMIT closes its connection; a request is read with small header and body limits
// and must come within REQUEST_TIME. Only GET / (the page) and the upgrade at /socket from the
// page itself are served; nothing is ever read from the disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace party {

using ConnectionId = std::uint64_t;

constexpr std::size_t MAX_CONNECTIONS = 100;
constexpr std::chrono::seconds REQUEST_TIME{20};

class Server {
 public:
  using OnMessage =
      std::function<void(ConnectionId, const std::string& address, std::string_view text)>;
  using OnClose = std::function<void(ConnectionId)>;

  // Listens on `address` and `port` (0: any free port); throws when it cannot.
  Server(const std::string& address, unsigned short port);
  // Stops the thread; the connections close when the server goes.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  unsigned short port() const;

  // Starts the network thread; each message and each closed connection goes to its function
  // there.
  void start(OnMessage on_message, OnClose on_close);
  // Stops the network thread: no function given to start() is called after it.
  void stop();
  // Sends `text` to a connection, from any thread; nothing when it is gone.
  void send(ConnectionId connection, std::string text);
  // Connections open now.
  std::size_t connections() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace party
