// The server on Boost.Beast: an acceptor that admits a connection or turns it away, and a session
// for each admitted one that reads one HTTP request and either answers it or becomes a WebSocket.
#include "party/net/server.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "party/net/forwarded.h"
#include "party/net/host_names.h"
#include "party/net/messages.h"
#include "party/net/page.h"
#include "party/net/secrets.h"
#include "pc/signals_blocked.h"

namespace party {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

constexpr std::uint32_t HEADER_LIMIT = 4096, BODY_LIMIT = 1024;
// Connections turned away that wait at once for the client to take the 503 before they close;
// more are told and closed at once. How long each waits.
constexpr std::size_t TURNED_AWAY_AT_ONCE = 32;
constexpr std::chrono::seconds TURNED_AWAY_TIME{1};
// After a failed accept (no descriptor left, a client gone before it was taken) the acceptor
// tries again this much later: it never stops for good, nor spins.
constexpr std::chrono::milliseconds ACCEPT_PAUSE{50};
constexpr std::string_view BUSY_TEXT = "too many connections: try again soon\n";
constexpr std::string_view BUSY =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
    "Content-Length: 37\r\nConnection: close\r\nRetry-After: 2\r\n\r\n"
    "too many connections: try again soon\n";
static_assert(BUSY.ends_with(BUSY_TEXT) && BUSY_TEXT.size() == 37, "the 503's Content-Length");

// A pool's place in the tables by Pool.
constexpr std::size_t of(Pool pool) {
  return static_cast<std::size_t>(pool);
}

// The audience's connections have ids of their own, with the top bit set: the id names the
// thread that serves it.
constexpr ConnectionId AUDIENCE_IDS = ConnectionId{1} << 63;
constexpr Pool served_by(ConnectionId connection) {
  return (connection & AUDIENCE_IDS) != 0 ? Pool::AUDIENCE : Pool::PLAYERS;
}

// A page, with a fresh nonce that its style and script must carry.
http::response<http::string_body> page_response(unsigned version,
                                                std::string (*page)(std::string_view nonce)) {
  const std::string nonce = new_token();
  http::response<http::string_body> response{http::status::ok, version};
  response.set(http::field::content_type, "text/html; charset=utf-8");
  response.set("Content-Security-Policy",
               "default-src 'none'; script-src 'nonce-" + nonce + "'; style-src 'nonce-" + nonce +
                   "'; connect-src 'self'; img-src 'none'; base-uri 'none'; form-action 'none'; "
                   "frame-ancestors 'none'");
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  response.body() = page(nonce);
  return response;
}

// A browser names the page that opens a WebSocket; only the party's own page may, served by this
// server or by the proxy before it. Clients that are not browsers name none.
bool same_origin(const http::request<http::string_body>& request,
                 const std::optional<PublicUrl>& public_url) {
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return true;
  if (public_url && origin->value() == public_url->origin()) return true;
  return origin->value() == "http://" + std::string(request[http::field::host]);
}

// Every field of `request` named `name`, joined as one list.
std::string all_of(const http::request<http::string_body>& request, const char* name) {
  std::string joined;
  for (auto [field, end] = request.equal_range(name); field != end; ++field)
    joined += (joined.empty() ? "" : ",") + std::string(field->value());
  return joined;
}

// The shared screen's page, /screen, whatever its query (the page reads it).
bool screen_target(beast::string_view target) {
  return target == "/screen" || target.starts_with("/screen?");
}

http::response<http::string_body> plain(http::status status, unsigned version, const char* text) {
  http::response<http::string_body> response{status, version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = text;
  return response;
}

// The address a connection comes from; an IPv4 client of an IPv6 socket by its IPv4 address, so
// that the limits of an address count it once.
std::string address_of(const tcp::socket& socket) {
  error_code ignored;
  asio::ip::address address = socket.remote_endpoint(ignored).address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

// The ways a connection ends in an ordinary party: the server's own stop, a phone that closes or
// goes away, a request or a phone that went quiet. They are not errors.
bool ordinary_end(const error_code& error) {
  static const error_code ordinary[] = {asio::error::operation_aborted, asio::error::eof,
                                        asio::error::connection_reset,  asio::error::broken_pipe,
                                        http::error::end_of_stream,     websocket::error::closed,
                                        beast::error::timeout};
  return std::find(std::begin(ordinary), std::end(ordinary), error) != std::end(ordinary);
}

}  // namespace

// What the sessions use is declared before the I/O contexts, so that it is still there when a
// context, destroyed first after the acceptor, destroys the sessions left in its handlers.
struct Server::State {
  class Session;
  class TurnedAway;

  // A network thread and its own: its I/O context, its connections, whether it is closing, and
  // one timer that looks over its phones. The players' serves every connection until its request
  // is read; one that asks to watch then goes to the audience's.
  struct Loop {
    std::map<ConnectionId, std::weak_ptr<Session>> sessions;
    bool closing = false;
    asio::io_context io;
    asio::steady_timer keep_alive{io};
    std::thread thread;
    std::future<void> finished;  // ready when the thread has run out of work
  };

  // What each pool's messages and ends go to, by Pool.
  struct Handlers {
    OnMessage on_message;
    OnClose on_close;
  };
  std::array<Handlers, POOL_LIMITS.size()> handlers;
  // The players' thread's: the next id of each thread's connections, and those turned away.
  ConnectionId next_id = 1, next_audience_id = AUDIENCE_IDS | 1;
  std::size_t turned_away = 0;
  // The connections of each pool, by Pool: in all, and from each address; both threads count.
  struct Count {
    std::atomic<std::size_t> open{0};
    std::map<std::string, std::size_t> per_address;  // under pools_lock
  };
  std::array<Count, POOL_LIMITS.size()> pools;
  mutable std::mutex pools_lock;
  std::optional<HostNames> names;
  std::optional<PublicUrl> public_url;
  std::atomic<std::size_t> queued{0};
  mutable std::mutex errors_lock;
  NetworkErrors errors;  // under errors_lock
  unsigned short port = 0;
  // Each thread's timer looks over its phones a third of the silence apart: one wake-up for them
  // all, however many are connected.
  std::chrono::milliseconds silence = PHONE_SILENCE;
  std::chrono::milliseconds look_every() const { return silence / 3; }
  std::array<Loop, POOL_LIMITS.size()> loops;  // by Pool
  Loop& players = loops[of(Pool::PLAYERS)];
  Loop& audience = loops[of(Pool::AUDIENCE)];
  tcp::acceptor acceptor{players.io};
  asio::steady_timer accept_pause{players.io};

  void accept();
  // Every look_every(): pings the loop's phones gone quiet, lets go the silent ones.
  void look_after_phones(Loop& loop);
  // Which of a pool's limits one more connection from `address` would pass, if any; the limit
  // of the address only `by_address`.
  enum class Over { NONE, ADDRESS, POOL };
  Over over(Pool pool, const std::string& address, bool by_address = true) const;
  void count_in(Pool pool, const std::string& address);
  void count_out(Pool pool, const std::string& address);
  void admit(tcp::socket socket);
  // Lets go the oldest connection still waiting for its request, of `address` when one is given;
  // false when there is none.
  bool make_room(const std::string* address = nullptr);
  // Every error of either network thread comes here.
  void fail(const error_code& error, const char* what);
  static std::vector<std::shared_ptr<Session>> open_sessions(const Loop& loop);
  // On the loop's thread, sends `text` to those of `connections` it still serves.
  static void send(Loop& loop, std::vector<ConnectionId> connections, SharedText text);
  void close_all(Loop& loop);
};

class Server::State::Session : public std::enable_shared_from_this<Session> {
 public:
  // A connection handed to the audience's thread brings its count along.
  enum class Counted { NOT_YET, ALREADY };
  Session(State& state, Loop& loop, tcp::socket socket, ConnectionId id, std::string address,
          Pool pool, Counted counted = Counted::NOT_YET)
      : state_(state),
        loop_(loop),
        stream_(std::move(socket)),
        pool_(pool),
        id_(id),
        address_(std::move(address)) {
    if (counted == Counted::NOT_YET) state_.count_in(pool_, address_);
  }
  ~Session() {
    loop_.sessions.erase(id_);
    if (counted_) state_.count_out(pool_, address_);
    state_.queued -= queued_;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start() {
    loop_.sessions[id_] = weak_from_this();
    read_request();
  }

  // On the audience's thread: the connection handed over with its upgrade request.
  void adopt(const http::request<http::string_body>& request) {
    loop_.sessions[id_] = weak_from_this();
    if (!loop_.closing) upgrade(request);
  }

  bool waiting_for_request() const { return phase_ == Phase::REQUEST; }
  const std::string& address() const { return address_; }

  // A phone that has sent nothing, not even a pong, for the silence is let go; one quiet since
  // the last look is pinged, so that a phone still there answers before the next.
  void keep_alive(std::chrono::steady_clock::time_point now) {
    if (phase_ != Phase::OPEN) return;
    if (now - heard_ >= state_.silence) return drop();
    if (now - heard_ < state_.look_every() || pinging_) return;
    pinging_ = true;
    socket_->async_ping({}, [self = shared_from_this()](error_code error) {
      self->pinging_ = false;
      if (error) return self->state_.fail(error, "pinging");
      if (self->close_after_ping_) self->send_close();
    });
  }

  void send(SharedText text) {
    if (phase_ != Phase::OPEN) return;
    if (queued_ + text->size() > OUTBOX_LIMIT) return drop();
    queue(static_cast<std::ptrdiff_t>(text->size()));
    outbox_.push_back(std::move(text));
    if (outbox_.size() == 1) write_next();
  }

  // The end of the party: a WebSocket closes once its queued messages have left; a connection
  // still on HTTP is dropped.
  void close() {
    switch (phase_) {
      case Phase::REQUEST:
        stream_.cancel();
        break;
      case Phase::HANDSHAKE:
        socket_->next_layer().cancel();
        break;
      case Phase::OPEN:
        phase_ = Phase::CLOSING;
        if (outbox_.empty()) send_close();
        break;
      case Phase::CLOSING:
      case Phase::DONE:
        break;
    }
  }

 private:
  // REQUEST: HTTP on stream_; HANDSHAKE, OPEN, CLOSING: WebSocket on socket_; DONE: the room has
  // heard the connection is over.
  enum class Phase { REQUEST, HANDSHAKE, OPEN, CLOSING, DONE };

  void read_request() {
    parser_.emplace();
    parser_->header_limit(HEADER_LIMIT);
    parser_->body_limit(BODY_LIMIT);
    stream_.expires_after(REQUEST_TIME);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code error, std::size_t) {
                       if (error) return self->state_.fail(error, "reading a request");
                       self->answer_request();
                     });
  }

  void answer_request() {
    http::request<http::string_body> request = parser_->release();
    const auto host = request[http::field::host];
    const bool named = state_.names->names_this_server({host.data(), host.size()});
    const bool watching = websocket::is_upgrade(request) && request.target() == "/watch" &&
                          state_.handlers[of(Pool::AUDIENCE)].on_message;
    if (!count_in(watching ? Pool::AUDIENCE : Pool::PLAYERS, client_of(request)))
      return turn_away();
    if (named && (watching || (websocket::is_upgrade(request) && request.target() == "/socket")) &&
        same_origin(request, state_.public_url))
      return watching ? hand_to_audience(std::move(request)) : upgrade(request);
    auto response = !named ? plain(http::status::misdirected_request, request.version(),
                                   "this server is not known by that name\n")
                    : request.method() == http::verb::get && request.target() == "/"
                        ? page_response(request.version(), page_html)
                    : request.method() == http::verb::get && screen_target(request.target())
                        ? page_response(request.version(), screen_page_html)
                        : plain(http::status::not_found, request.version(), "not here\n");
    response.keep_alive(false);
    response.prepare_payload();
    auto shared = std::make_shared<http::response<http::string_body>>(std::move(response));
    http::async_write(stream_, *shared,
                      [self = shared_from_this(), shared](error_code error, std::size_t) {
                        if (error) return self->state_.fail(error, "answering a request");
                        error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  // The client the connection is from: behind the proxy, the one the proxy names.
  std::string client_of(const http::request<http::string_body>& request) const {
    return client_address(address_, state_.public_url.has_value(),
                          all_of(request, "X-Forwarded-For"), all_of(request, "X-Real-IP"));
  }

  // Once its request is read, the connection counts in the pool it asks for (the audience's for
  // /watch, else the players'), for `client`; false when that is over a limit of the pool. A
  // connection that came in under the audience's pool, the players' being full, and asks for
  // anything but /watch is over.
  bool count_in(Pool pool, std::string client) {
    if (pool == pool_ && client == address_) return true;
    const Over over = state_.over(pool, client);
    if (over == Over::ADDRESS || (over == Over::POOL && pool != pool_)) return false;
    state_.count_out(pool_, address_);
    pool_ = pool;
    address_ = std::move(client);
    state_.count_in(pool_, address_);
    return true;
  }

  // The audience's thread serves the connection from now on, under an id of its own; the
  // socket and its count go there, and this session ends. Once the server is closing it ends
  // here: the audience's thread closes after every connection handed to it before.
  void hand_to_audience(http::request<http::string_body> request) {
    if (state_.players.closing) return;
    error_code error;
    const tcp::socket::protocol_type protocol = stream_.socket().local_endpoint(error).protocol();
    tcp::socket there(state_.audience.io);
    if (!error) {
      const tcp::socket::native_handle_type handle = stream_.release_socket().release(error);
      // Once released, the descriptor is closed here unless the audience's socket takes it.
      if (!error) {
        there.assign(protocol, handle, error);
        if (error) ::close(handle);
      }
    }
    if (error) return state_.fail(error, "handing a connection to the audience's thread");
    counted_ = false;
    auto moved =
        std::make_shared<Session>(state_, state_.audience, std::move(there),
                                  state_.next_audience_id++, address_, pool_, Counted::ALREADY);
    // The handler holds the only reference, so that the session ends on the audience's thread.
    asio::post(state_.audience.io,
               [moved = std::move(moved), request = std::move(request)] { moved->adopt(request); });
  }

  // Over a limit once the request is read: answered 503 and closed.
  void turn_away() {
    asio::async_write(stream_, asio::buffer(BUSY),
                      [self = shared_from_this()](error_code error, std::size_t) {
                        if (error) return self->state_.fail(error, "turning away");
                        error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  void upgrade(const http::request<http::string_body>& request) {
    stream_.expires_never();
    socket_.emplace(std::move(stream_));
    phase_ = Phase::HANDSHAKE;
    socket_->read_message_max(MESSAGE_LIMIT);
    // Beast's times for a server's handshakes; the silence of an open phone is the server's one
    // timer's to judge (look_after_phones), and every frame it sends counts as heard.
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    socket_->set_option(timeout);
    socket_->control_callback([this](websocket::frame_type, beast::string_view) { heard(); });
    socket_->async_accept(request, [self = shared_from_this()](error_code error) {
      if (error) return self->state_.fail(error, "opening a WebSocket");
      self->phase_ = Phase::OPEN;
      self->heard();
      if (self->loop_.closing) self->close();
      self->read_message();
    });
  }

  void read_message() {
    socket_->async_read(buffer_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error) {
        self->state_.fail(error, "reading a message");
        return self->finish();
      }
      self->heard();
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      if (self->socket_->got_text())
        self->state_.handlers[of(self->pool_)].on_message(self->id_, self->address_, text);
      // The answers to the message are posted to this thread: the next read waits for them.
      asio::post(self->loop_.io, [self] { self->read_unless_backed_up(); });
    });
  }

  // A client that does not take its answers is not read either, until it does.
  void read_unless_backed_up() {
    if (phase_ != Phase::OPEN && phase_ != Phase::CLOSING) return;
    paused_ = queued_ > READ_PAUSE;
    if (!paused_) read_message();
  }

  void queue(std::ptrdiff_t bytes) {
    queued_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(queued_) + bytes);
    state_.queued += static_cast<std::size_t>(bytes);  // wraps back for a negative one
  }

  // The client takes far less than it is sent: it is let go, as a phone that went quiet is.
  void drop() {
    phase_ = Phase::CLOSING;
    error_code ignored;
    beast::get_lowest_layer(*socket_).socket().close(ignored);
    if (paused_) finish();
  }

  void write_next() {
    socket_->text(true);
    socket_->async_write(asio::buffer(*outbox_.front()),
                         [self = shared_from_this()](error_code error, std::size_t) {
                           if (error) return self->state_.fail(error, "sending a message");
                           self->queue(-static_cast<std::ptrdiff_t>(self->outbox_.front()->size()));
                           self->outbox_.pop_front();
                           if (self->paused_) self->read_unless_backed_up();
                           if (!self->outbox_.empty()) return self->write_next();
                           if (self->phase_ == Phase::CLOSING) self->send_close();
                         });
  }

  void heard() { heard_ = std::chrono::steady_clock::now(); }

  // Beast takes no close while a ping is on its way: the close then follows the ping.
  void send_close() {
    close_after_ping_ = pinging_;
    if (pinging_) return;
    socket_->async_close(websocket::close_code::normal,
                         [self = shared_from_this()](error_code error) {
                           if (error) self->state_.fail(error, "closing");
                         });
  }

  // The connection is over: the room hears of it once.
  void finish() {
    if (phase_ == Phase::DONE) return;
    phase_ = Phase::DONE;
    state_.handlers[of(pool_)].on_close(id_);
  }

  State& state_;
  Loop& loop_;
  beast::tcp_stream stream_;
  std::optional<websocket::stream<beast::tcp_stream>> socket_;
  Phase phase_ = Phase::REQUEST;
  Pool pool_;
  ConnectionId id_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::deque<SharedText> outbox_;                // shared by the phones sent the same
  std::size_t queued_ = 0;                       // the bytes in outbox_
  bool paused_ = false;                          // no read waits, for the outbox to drain
  std::chrono::steady_clock::time_point heard_;  // the last frame from the phone
  bool pinging_ = false, close_after_ping_ = false;
  bool counted_ = true;  // counted in its pool, until handed over
};

// A connection over a limit: told 503 at once, without its request being read; the request is
// then read and dropped for a moment, so that closing does not reset the connection before the
// client has taken the answer.
class Server::State::TurnedAway : public std::enable_shared_from_this<TurnedAway> {
 public:
  TurnedAway(State& state, tcp::socket socket) : state_(state), stream_(std::move(socket)) {
    ++state_.turned_away;
  }
  ~TurnedAway() { --state_.turned_away; }
  TurnedAway(const TurnedAway&) = delete;
  TurnedAway& operator=(const TurnedAway&) = delete;

  void start() {
    stream_.expires_after(TURNED_AWAY_TIME);
    asio::async_write(stream_, asio::buffer(BUSY),
                      [self = shared_from_this()](error_code error, std::size_t) {
                        if (error) return;
                        error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                        self->drain();
                      });
  }

 private:
  void drain() {
    stream_.async_read_some(asio::buffer(scratch_),
                            [self = shared_from_this()](error_code error, std::size_t) {
                              if (!error && !self->state_.players.closing) self->drain();
                            });
  }

  State& state_;
  beast::tcp_stream stream_;
  char scratch_[512];
};

void Server::State::accept() {
  acceptor.async_accept([this](error_code error, tcp::socket socket) {
    if (players.closing) return;
    if (error) {
      fail(error, "accepting");
      accept_pause.expires_after(ACCEPT_PAUSE);
      return accept_pause.async_wait([this](error_code) {
        if (!players.closing) accept();
      });
    }
    admit(std::move(socket));
    accept();
  });
}

void Server::State::look_after_phones(Loop& loop) {
  loop.keep_alive.expires_after(look_every());
  loop.keep_alive.async_wait([this, &loop](error_code error) {
    if (error || loop.closing) return;
    const auto now = std::chrono::steady_clock::now();
    for (const auto& session : open_sessions(loop)) session->keep_alive(now);
    look_after_phones(loop);
  });
}

Server::State::Over Server::State::over(Pool pool, const std::string& address,
                                        bool by_address) const {
  std::lock_guard lock(pools_lock);
  const Count& count = pools[of(pool)];
  const PoolLimits& limits = POOL_LIMITS[of(pool)];
  const auto from_there = count.per_address.find(address);
  if (by_address && from_there != count.per_address.end() &&
      from_there->second >= limits.per_address)
    return Over::ADDRESS;
  return count.open >= limits.most ? Over::POOL : Over::NONE;
}

void Server::State::count_in(Pool pool, const std::string& address) {
  std::lock_guard lock(pools_lock);
  Count& count = pools[of(pool)];
  ++count.open;
  ++count.per_address[address];
}

void Server::State::count_out(Pool pool, const std::string& address) {
  std::lock_guard lock(pools_lock);
  Count& count = pools[of(pool)];
  --count.open;
  if (--count.per_address[address] == 0) count.per_address.erase(address);
}

// A new connection is a player's until its request asks for /watch. With the players' pool full,
// it may still be the audience's: it is counted there, and its request must ask for /watch.
// Behind the proxy a connection from it is held to the pools' totals until its request names
// its client.
void Server::State::admit(tcp::socket socket) {
  std::string address = address_of(socket);
  const bool by_address = !may_name_its_client(address, public_url.has_value());
  const Over over_by = over(Pool::PLAYERS, address, by_address);
  std::optional<Pool> pool;
  // Over an address's limit, the oldest of its connections that has sent no request yet (a
  // browser opens some ahead) makes way: those never keep out the address's next request.
  if (over_by == Over::NONE || (over_by == Over::POOL && make_room()) ||
      (over_by == Over::ADDRESS && make_room(&address)))
    pool = Pool::PLAYERS;
  else if (over_by == Over::POOL && over(Pool::AUDIENCE, address, by_address) == Over::NONE)
    pool = Pool::AUDIENCE;
  if (!pool) {
    if (turned_away < TURNED_AWAY_AT_ONCE)
      return std::make_shared<TurnedAway>(*this, std::move(socket))->start();
    // Too many wait already: the answer goes as far as the socket takes it now, and it closes.
    error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(BUSY), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    return;
  }
  std::make_shared<Session>(*this, players, std::move(socket), next_id++, std::move(address), *pool)
      ->start();
}

// The session goes once its cancelled read has returned; until then one more is open.
bool Server::State::make_room(const std::string* address) {
  for (const auto& [id, session] : players.sessions) {
    auto alive = session.lock();
    if (alive && alive->waiting_for_request() && (!address || alive->address() == *address)) {
      alive->close();
      return true;
    }
  }
  return false;
}

void Server::State::fail(const error_code& error, const char* what) {
  if (ordinary_end(error)) return;
  std::lock_guard lock(errors_lock);
  ++errors.count;
  errors.last = std::string(what) + ": " + error.message();
}

// Closing a session can end it, which takes it out of `sessions`: they are gathered first.
std::vector<std::shared_ptr<Server::State::Session>> Server::State::open_sessions(
    const Loop& loop) {
  std::vector<std::shared_ptr<Session>> open_now;
  for (const auto& [id, session] : loop.sessions)
    if (auto alive = session.lock()) open_now.push_back(std::move(alive));
  return open_now;
}

void Server::State::send(Loop& loop, std::vector<ConnectionId> connections, SharedText text) {
  if (connections.empty()) return;
  asio::post(loop.io, [&loop, connections = std::move(connections), text = std::move(text)] {
    for (ConnectionId connection : connections) {
      auto it = loop.sessions.find(connection);
      if (it == loop.sessions.end()) continue;
      if (auto session = it->second.lock()) session->send(text);
    }
  });
}

void Server::State::close_all(Loop& loop) {
  loop.closing = true;
  if (&loop == &players) {
    error_code ignored;
    acceptor.close(ignored);
    accept_pause.cancel();
    // After every connection this thread handed to the audience's.
    asio::post(audience.io, [this] { close_all(audience); });
  }
  loop.keep_alive.cancel();
  for (const auto& session : open_sessions(loop)) session->close();
}

Server::Server(const std::string& address, unsigned short port,
               const std::optional<PublicUrl>& public_url, std::chrono::milliseconds silence)
    : state_(std::make_unique<State>()) {
  state_->silence = silence;
  tcp::endpoint endpoint{asio::ip::make_address(address), port};
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
  state_->names.emplace(address, state_->port, public_url);
  state_->public_url = public_url;
}

Server::~Server() {
  stop();
}

void Server::start(OnMessage on_message, OnClose on_close) {
  state_->handlers[of(Pool::PLAYERS)] = {std::move(on_message), std::move(on_close)};
  state_->accept();
  pc::SignalsBlocked inherited_by_the_threads;
  for (State::Loop& loop : state_->loops) {
    state_->look_after_phones(loop);
    std::promise<void> finished;
    loop.finished = finished.get_future();
    const bool audience = &loop == &state_->audience;
    loop.thread = std::thread([&loop, finished = std::move(finished)]() mutable {
      loop.io.run();
      finished.set_value();
    });
    pthread_setname_np(loop.thread.native_handle(), audience ? "morv-audience" : "morv-net");
    // Without it the party still plays, its screen only sometimes later.
    const sched_param no_priority{};
    pthread_setschedparam(loop.thread.native_handle(), audience ? SCHED_IDLE : SCHED_BATCH,
                          &no_priority);
  }
}

// With the acceptor and every connection closed each thread runs out of work and ends by itself;
// a phone that does not answer the close is dropped when its context stops. The players' thread
// closes the audience's once it has closed its own.
void Server::stop() {
  if (!state_->players.thread.joinable()) return;
  asio::post(state_->players.io, [state = state_.get()] { state->close_all(state->players); });
  const auto deadline = std::chrono::steady_clock::now() + CLOSE_TIME;
  for (State::Loop& loop : state_->loops) {
    if (loop.finished.wait_until(deadline) != std::future_status::ready) loop.io.stop();
    loop.thread.join();
  }
}

unsigned short Server::port() const {
  return state_->port;
}

void Server::serve_audience(OnMessage on_message, OnClose on_close) {
  state_->handlers[of(Pool::AUDIENCE)] = {std::move(on_message), std::move(on_close)};
}

void Server::send(ConnectionId connection, std::string text) {
  send(std::vector<ConnectionId>{connection}, std::make_shared<const std::string>(std::move(text)));
}

// The audience's connections are sent to by its thread, the others by the players'.
void Server::send(std::vector<ConnectionId> connections, SharedText text) {
  const auto audience = std::stable_partition(
      connections.begin(), connections.end(),
      [](ConnectionId connection) { return served_by(connection) == Pool::PLAYERS; });
  std::vector<ConnectionId> to_audience(audience, connections.end());
  connections.erase(audience, connections.end());
  State::send(state_->players, std::move(connections), text);
  State::send(state_->audience, std::move(to_audience), std::move(text));
}

std::size_t Server::connections() const {
  return connections(Pool::PLAYERS) + connections(Pool::AUDIENCE);
}

std::size_t Server::connections(Pool pool) const {
  return state_->pools[of(pool)].open;
}

std::size_t Server::queued() const {
  return state_->queued;
}

NetworkErrors Server::errors() const {
  std::lock_guard lock(state_->errors_lock);
  return state_->errors;
}

}  // namespace party
