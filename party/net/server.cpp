// The server on Boost.Beast: an acceptor, and a session for each connection that reads one HTTP
// request and either answers it or becomes a WebSocket.
#include "party/net/server.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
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

// The page, with a fresh nonce that its style and script must carry.
http::response<http::string_body> page_response(unsigned version) {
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
  response.body() = page_html(nonce);
  return response;
}

// A browser names the page that opens a WebSocket; only the party's own page may. Clients that are
// not browsers name none.
bool same_origin(const http::request<http::string_body>& request) {
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return true;
  return origin->value() == "http://" + std::string(request[http::field::host]);
}

http::response<http::string_body> not_found(unsigned version) {
  http::response<http::string_body> response{http::status::not_found, version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = "not here\n";
  return response;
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

// What the sessions use is declared before the I/O context, so that it is still there when the
// context, destroyed first after the acceptor, destroys the sessions left in its handlers.
struct Server::State {
  class Session;

  OnMessage on_message;
  OnClose on_close;
  // The network thread's own: every connection, and whether the server is closing.
  std::map<ConnectionId, std::weak_ptr<Session>> sessions;
  ConnectionId next_id = 1;
  bool closing = false;
  std::atomic<std::size_t> open{0};
  mutable std::mutex errors_lock;
  NetworkErrors errors;  // under errors_lock
  unsigned short port = 0;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;
  std::future<void> finished;  // ready when the thread has run out of work

  void accept();
  // Every error of the network thread comes here.
  void fail(const error_code& error, const char* what);
  void close_all();
};

class Server::State::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(State& state, tcp::socket socket, ConnectionId id)
      : state_(state), stream_(std::move(socket)), id_(id) {
    error_code ignored;
    address_ = stream_.socket().remote_endpoint(ignored).address().to_string();
    ++state_.open;
  }
  ~Session() {
    state_.sessions.erase(id_);
    --state_.open;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start() {
    state_.sessions[id_] = weak_from_this();
    read_request();
  }

  void send(std::string text) {
    if (phase_ != Phase::OPEN) return;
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
    if (websocket::is_upgrade(request) && request.target() == "/socket" && same_origin(request))
      return upgrade(request);
    auto response = request.method() == http::verb::get && request.target() == "/"
                        ? page_response(request.version())
                        : not_found(request.version());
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

  void upgrade(const http::request<http::string_body>& request) {
    stream_.expires_never();
    socket_.emplace(std::move(stream_));
    phase_ = Phase::HANDSHAKE;
    socket_->read_message_max(MESSAGE_LIMIT);
    // Beast's times for a server, pings among them, but a shorter silence: a phone that stops
    // answering the pings is let go soon, as its seat waits for it to come back.
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = PHONE_SILENCE;
    socket_->set_option(timeout);
    socket_->async_accept(request, [self = shared_from_this()](error_code error) {
      if (error) return self->state_.fail(error, "opening a WebSocket");
      self->phase_ = Phase::OPEN;
      if (self->state_.closing) self->close();
      self->read_message();
    });
  }

  void read_message() {
    socket_->async_read(buffer_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error) {
        self->state_.fail(error, "reading a message");
        return self->finish();
      }
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      if (self->socket_->got_text()) self->state_.on_message(self->id_, self->address_, text);
      self->read_message();
    });
  }

  void write_next() {
    socket_->text(true);
    socket_->async_write(asio::buffer(outbox_.front()),
                         [self = shared_from_this()](error_code error, std::size_t) {
                           if (error) return self->state_.fail(error, "sending a message");
                           self->outbox_.pop_front();
                           if (!self->outbox_.empty()) return self->write_next();
                           if (self->phase_ == Phase::CLOSING) self->send_close();
                         });
  }

  void send_close() {
    socket_->async_close(websocket::close_code::normal,
                         [self = shared_from_this()](error_code error) {
                           if (error) self->state_.fail(error, "closing");
                         });
  }

  // The connection is over: the room hears of it once.
  void finish() {
    phase_ = Phase::DONE;
    state_.on_close(id_);
  }

  State& state_;
  beast::tcp_stream stream_;
  std::optional<websocket::stream<beast::tcp_stream>> socket_;
  Phase phase_ = Phase::REQUEST;
  ConnectionId id_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::deque<std::string> outbox_;
};

void Server::State::accept() {
  acceptor.async_accept([this](error_code error, tcp::socket socket) {
    if (closing) return;
    if (error) return fail(error, "accepting");
    if (open >= MAX_CONNECTIONS) {
      error_code ignored;
      socket.close(ignored);
    } else {
      std::make_shared<Session>(*this, std::move(socket), next_id++)->start();
    }
    accept();
  });
}

void Server::State::fail(const error_code& error, const char* what) {
  if (ordinary_end(error)) return;
  std::lock_guard lock(errors_lock);
  ++errors.count;
  errors.last = std::string(what) + ": " + error.message();
}

// Closing a session can end it, which takes it out of `sessions`: they are gathered first.
void Server::State::close_all() {
  closing = true;
  error_code ignored;
  acceptor.close(ignored);
  std::vector<std::shared_ptr<Session>> open_now;
  for (const auto& [id, session] : sessions)
    if (auto alive = session.lock()) open_now.push_back(std::move(alive));
  for (const auto& session : open_now) session->close();
}

Server::Server(const std::string& address, unsigned short port)
    : state_(std::make_unique<State>()) {
  tcp::endpoint endpoint{asio::ip::make_address(address), port};
  state_->acceptor.open(endpoint.protocol());
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
  state_->port = state_->acceptor.local_endpoint().port();
}

Server::~Server() {
  stop();
}

void Server::start(OnMessage on_message, OnClose on_close) {
  state_->on_message = std::move(on_message);
  state_->on_close = std::move(on_close);
  state_->accept();
  std::promise<void> finished;
  state_->finished = finished.get_future();
  pc::SignalsBlocked inherited_by_the_thread;
  state_->thread = std::thread([state = state_.get(), finished = std::move(finished)]() mutable {
    state->io.run();
    finished.set_value();
  });
  pthread_setname_np(state_->thread.native_handle(), "morv-net");
}

// With the acceptor and every connection closed the thread runs out of work and ends by itself;
// a phone that does not answer the close is dropped when the context stops.
void Server::stop() {
  if (!state_->thread.joinable()) return;
  asio::post(state_->io, [state = state_.get()] { state->close_all(); });
  if (state_->finished.wait_for(CLOSE_TIME) != std::future_status::ready) state_->io.stop();
  state_->thread.join();
}

unsigned short Server::port() const {
  return state_->port;
}

void Server::send(ConnectionId connection, std::string text) {
  asio::post(state_->io, [state = state_.get(), connection, text = std::move(text)]() mutable {
    auto it = state->sessions.find(connection);
    if (it == state->sessions.end()) return;
    if (auto session = it->second.lock()) session->send(std::move(text));
  });
}

std::size_t Server::connections() const {
  return state_->open;
}

NetworkErrors Server::errors() const {
  std::lock_guard lock(state_->errors_lock);
  return state_->errors;
}

}  // namespace party
