// The party's server: HTTP for its one built-in page and WebSocket for the phones' messages, on
// Boost.Beast, all of it on one network thread of its own.
//
// Why a thread: the game waits for keys and typed lines deep inside its dialogs, as the keyboard
// game does, and must not learn about the network. So the network runs beside it: this thread
// reads whole messages and hands each one, complete, to the room (which takes its lock), and the
// game thread looks at the room while it waits for a key, so the keyboard and the screen never
// wait for the network, nor the network for them.
//
// The thread starts with every signal blocked, so that a signal for the process is always handled
// on the game's thread, and is named "morv-net".
//
// Limits: at most MAX_CONNECTIONS connections at once and MAX_PER_ADDRESS from one address; a
// connection over either is answered 503 and closed, except that one still waiting for its
// request is let go to make room under the first. A message over MESSAGE_LIMIT closes its
// connection; a request is read with small header and body limits and must come within
// REQUEST_TIME; a phone that answers no ping for PHONE_SILENCE is let go (it comes back with its
// token): one timer looks over all phones at once, pings the quiet ones and lets go the silent. A
// connection whose messages wait to be sent stops being read while more than READ_PAUSE bytes wait,
// and is closed when more than OUTBOX_LIMIT do, so that a client that sends without reading holds a
// bounded part of memory. Only GET / (the phones' page), GET /screen (the shared screen's page,
// whose viewers count as connections like the phones) and the upgrade at /socket from those pages
// are served, and only to a request whose Host names this server (host_names.h); nothing is ever
// read from the disk.
//
// Behind a reverse proxy (a PublicUrl given): the page may also be the proxy's site, and a
// connection from the loopback counts, once its request is read, for the client that the proxy
// names (forwarded.h), under that client's MAX_PER_ADDRESS; until then it is held to
// MAX_CONNECTIONS alone.
//
// Errors: the screen is up while the server runs, so nothing is written; each error is counted
// and the last one kept (errors()). The ordinary ends of a connection are not errors: the
// server's own stop, a phone that closes or goes away, a request or a phone that went quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "party/net/public_url.h"

namespace party {

using ConnectionId = std::uint64_t;

constexpr std::size_t MAX_CONNECTIONS = 100;
constexpr std::size_t MAX_PER_ADDRESS = 10;
constexpr std::size_t READ_PAUSE = std::size_t{8} << 10, OUTBOX_LIMIT = std::size_t{64} << 10;
constexpr std::chrono::seconds REQUEST_TIME{20};
constexpr std::chrono::seconds PHONE_SILENCE{30};
// How long stop() waits for the phones to answer the close before it drops them.
constexpr std::chrono::seconds CLOSE_TIME{1};

// The errors the network thread met: how many, and the last, as "what it was doing: why".
struct NetworkErrors {
  std::size_t count = 0;
  std::string last;
};

class Server {
 public:
  using OnMessage =
      std::function<void(ConnectionId, const std::string& address, std::string_view text)>;
  using OnClose = std::function<void(ConnectionId)>;

  // Listens on `address` and `port` (0: any free port), behind the proxy of `public_url` when
  // there is one; throws when it cannot. No thread yet. `silence` is how long a phone may be
  // silent (a test's shorter than PHONE_SILENCE).
  Server(const std::string& address, unsigned short port,
         const std::optional<PublicUrl>& public_url = std::nullopt,
         std::chrono::milliseconds silence = PHONE_SILENCE);
  // Stops as stop() does.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  unsigned short port() const;

  // Starts the network thread; each message and each closed connection goes to its function
  // there. Called once.
  void start(OnMessage on_message, OnClose on_close);
  // Ends the party's network: stops accepting, closes each WebSocket once the messages sent
  // before have left, waits at most CLOSE_TIME for the phones to answer the close, then stops the
  // thread. No function given to start() is called after it; a second call does nothing.
  void stop();
  // Sends `text` to a connection, from any thread; nothing when it is gone or closing.
  void send(ConnectionId connection, std::string text);
  // Connections open now.
  std::size_t connections() const;
  // The bytes of messages waiting to be sent, over every connection.
  std::size_t queued() const;
  // The errors so far, from any thread.
  NetworkErrors errors() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace party
