// The party's server: HTTP for its built-in pages and WebSocket for the phones' messages, on
// Boost.Beast, on two network threads of its own: the players' and the audience's.
//
// Why threads: the game waits for keys and typed lines deep inside its dialogs, as the keyboard
// game does, and must not learn about the network. So the network runs beside it: a thread reads
// whole messages and hands each one, complete, to the room (which takes its lock), and the game
// thread looks at the room while it waits for a key, so the keyboard and the screen never wait for
// the network, nor the network for them. Why two: a thousand audience phones that vote at once,
// or are sent one screen, keep a thread busy for tens of milliseconds; on a thread of their own
// they never hold a player's answer back. The players' thread ("morv-net") accepts every
// connection and reads its request; an upgrade at /watch then goes, socket and all, to the
// audience's ("morv-audience").
//
// The threads start with every signal blocked, so that a signal for the process is always handled
// on the game's thread. The players' runs as a batch thread (SCHED_BATCH): woken by the game's
// thread, which hands it a screen for the phones, it does not take that thread's CPU before the
// game has drawn; the scheduler would else often run it there at once, and the game would wait.
// The audience's runs as an idle thread (SCHED_IDLE): it has a CPU only when no other thread of
// the machine wants it, so that a thousand phones never hold back the game or a player; on a
// host whose every core is kept busy the audience waits.
//
// Limits: at most MAX_CONNECTIONS connections at once and MAX_PER_ADDRESS from one address; a
// connection over either is answered 503 and closed, except that one still waiting for its
// request (of that address, for the second) is let go to make room. A message over MESSAGE_LIMIT
// closes its connection; a request is read with small header and body limits and must come within
// REQUEST_TIME; a phone that answers no ping for PHONE_SILENCE is let go (it comes back with its
// token): one timer of each thread looks over its phones at once, pings the quiet ones and lets go
// the silent. A connection whose messages wait to be sent stops being read while more than
// READ_PAUSE bytes wait, and is closed when more than OUTBOX_LIMIT do, so that a client that sends
// without reading holds a bounded part of memory. Only GET / (the phones' page), GET /screen (the
// shared screen's page, whose viewers are the audience's) and the upgrades at /socket and /watch
// from those pages are served, and only to a request whose Host names this server (host_names.h);
// nothing is ever read from the disk.
//
// Behind a reverse proxy (a PublicUrl given): the page may also be the proxy's site, and a
// connection from the loopback counts, once its request is read, for the client that the proxy
// names (forwarded.h), under that client's MAX_PER_ADDRESS; until then it is held to
// MAX_CONNECTIONS alone (MAX_AUDIENCE for the audience's).
//
// The audience: once serve_audience() is called, the upgrade at /watch is served too, and its
// connections are a pool of their own with their own limits (POOL_LIMITS: MAX_AUDIENCE and
// MAX_AUDIENCE_PER_ADDRESS); their messages go to the audience's functions, never to the
// players'. A connection counts among the players' until its request asks for /watch; over the
// audience's limits that request is answered 503 and the connection closed. While the players'
// pool is full, a new connection counts among the audience's, and any request of it but the
// upgrade at /watch is answered 503.
//
// Errors: the screen is up while the server runs, so nothing is written; each error is counted
// and the last one kept (errors()). The ordinary ends of a connection are not errors: the
// server's own stop, a phone that closes or goes away, a request or a phone that went quiet.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "party/net/connection.h"
#include "party/net/public_url.h"

namespace party {

constexpr std::size_t MAX_CONNECTIONS = 100;
constexpr std::size_t MAX_PER_ADDRESS = 10;
constexpr std::size_t MAX_AUDIENCE = 1000;
// A hall's audience may share one address behind its network's NAT; at 50 an address, a whole
// class or a crowded bar watches from one, while one client alone still holds a twentieth of the
// audience's places at most.
constexpr std::size_t MAX_AUDIENCE_PER_ADDRESS = 50;

// The pools of connections and the limits of each: one rule counts them all.
enum class Pool { PLAYERS, AUDIENCE };
struct PoolLimits {
  std::size_t most, per_address;
};
constexpr std::array<PoolLimits, 2> POOL_LIMITS = {
    {{MAX_CONNECTIONS, MAX_PER_ADDRESS}, {MAX_AUDIENCE, MAX_AUDIENCE_PER_ADDRESS}}};
constexpr std::size_t READ_PAUSE = std::size_t{8} << 10, OUTBOX_LIMIT = std::size_t{64} << 10;
constexpr std::chrono::seconds REQUEST_TIME{20};
constexpr std::chrono::seconds PHONE_SILENCE{30};
// How long stop() waits for the phones to answer the close before it drops them.
constexpr std::chrono::seconds CLOSE_TIME{1};

// The errors the network threads met: how many, and the last, as "what it was doing: why".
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

  // Starts the network threads; each message and each closed connection goes to its function
  // there. Called once.
  void start(OnMessage on_message, OnClose on_close);
  // Before start(): serves the audience's upgrade at /watch as well, each message and closed
  // connection of the audience going to these functions. Without it /watch is not found.
  void serve_audience(OnMessage on_message, OnClose on_close);
  // Ends the party's network: stops accepting, closes each WebSocket once the messages sent
  // before have left, waits at most CLOSE_TIME for the phones to answer the close, then stops the
  // threads. No function given to start() is called after it; a second call does nothing.
  void stop();
  // Sends `text` to a connection, from any thread; nothing when it is gone or closing.
  void send(ConnectionId connection, std::string text);
  // Sends one `text` to each of `connections`, from any thread, never copying it for each.
  void send(std::vector<ConnectionId> connections, SharedText text);
  // Connections open now; of one pool.
  std::size_t connections() const;
  std::size_t connections(Pool pool) const;
  // The bytes of messages waiting to be sent, over every connection.
  std::size_t queued() const;
  // The errors so far, from any thread.
  NetworkErrors errors() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace party
