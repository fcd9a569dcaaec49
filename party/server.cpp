// The server on Boost.Beast: an acceptor, and a session for each connection that reads one HTTP
// request and either answers it or becomes a WebSocket.
#include "party/server.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <optional>
#include <thread>

#include "party/messages.h"
#include "party/page.h"
#include "party/secrets.h"

namespace party {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Answers HTTP requests and carries WebSocket messages in asynchronous steps that run on the one
// thread start() creates. State::accept gives each connection it takes a Session, which reads one
// request and then either writes a response or upgrades and loops in read_message. The handler of
// a session's pending operation holds a shared_ptr to it, so a session that starts nothing further
// destroys itself and closes its socket. The session map has no lock because that thread alone
// uses it, which is why Server::send posts its work to the I/O context.
constexpr std::uint32_t HEADER_LIMIT = 4096, BODY_LIMIT = 1024;

// The page, with a fresh nonce that its style and script must carry.
http::response<http::string_body> page_response(unsigned version) {
  // One nonce serves both the policy header and the page; with two different ones the browser
  // would refuse the page's own style and script.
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
  // The text is compared whole, so the port in Host counts and an https origin does not match.
  return origin->value() == "http://" + std::string(request[http::field::host]);
}

http::response<http::string_body> not_found(unsigned version) {
  http::response<http::string_body> response{http::status::not_found, version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = "not here\n";
  return response;
}

}  // namespace

// What the sessions use is declared before the I/O context, so that it is still there when the
// context, destroyed first after the acceptor, destroys the sessions left in its handlers.
struct Server::State {
  class Session;

  OnMessage on_message;
  OnClose on_close;
  // Weak, so that an entry does not keep its session alive.
  std::map<ConnectionId, std::weak_ptr<Session>> sessions;  // the network thread's own
  // Changed as sessions come and go, and read by connections() on other threads, hence atomic.
  // Sessions still at their HTTP request count too.
  std::atomic<std::size_t> open{0};
  ConnectionId next_id = 1;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;

  void accept();
};

class Server::State::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(State& state, tcp::socket socket, ConnectionId id)
      : state_(state), stream_(std::move(socket)), id_(id) {
    error_code ignored;
    // When the peer has already gone, the error overload yields a default endpoint instead of
    // throwing, and the address is then the all-zero one.
    address_ = stream_.socket().remote_endpoint(ignored).address().to_string();
    ++state_.open;
  }
  ~Session() { --state_.open; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start() { read_request(); }

  void send(std::string text) {
    if (!socket_) return;
    outbox_.push_back(std::move(text));
    // A WebSocket stream allows one write at a time. Only the text that finds the queue empty
    // starts a write; a second one waits until the handler in write_next has popped the first.
    if (outbox_.size() == 1) write_next();
  }

 private:
  void read_request() {
    parser_.emplace();
    parser_->header_limit(HEADER_LIMIT);
    parser_->body_limit(BODY_LIMIT);
    // One deadline for the whole request: bytes that trickle in do not extend it, and it still
    // runs while an HTTP response is written.
    stream_.expires_after(REQUEST_TIME);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](error_code error, std::size_t) {
                       if (!error) self->answer_request();
                     });
  }

  void answer_request() {
    http::request<http::string_body> request = parser_->release();
    // The target must match exactly, so "/?a=1" gets the 404 answer, and so does an upgrade at
    // /socket that same_origin refuses.
    if (websocket::is_upgrade(request) && request.target() == "/socket" && same_origin(request))
      return upgrade(request);
    auto response = request.method() == http::verb::get && request.target() == "/"
                        ? page_response(request.version())
                        : not_found(request.version());
    response.keep_alive(false);
    response.prepare_payload();
    // async_write keeps only a reference to the response, so the handler shares its ownership
    // until the write is done.
    auto shared = std::make_shared<http::response<http::string_body>>(std::move(response));
    http::async_write(stream_, *shared,
                      [self = shared_from_this(), shared](error_code, std::size_t) {
                        error_code ignored;
                        self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                      });
  }

  void upgrade(const http::request<http::string_body>& request) {
    // The WebSocket stream keeps its own timeouts, so the request's deadline is switched off
    // first; left on, it would cut the connection after REQUEST_TIME.
    stream_.expires_never();
    socket_.emplace(std::move(stream_));
    socket_->read_message_max(MESSAGE_LIMIT);
    // A phone that stops answering the pings is let go; it comes back with its token.
    socket_->set_option(
        websocket::stream_base::timeout{std::chrono::seconds(20), std::chrono::seconds(30), true});
    socket_->async_accept(request, [self = shared_from_this()](error_code error) {
      if (error) return;
      // Entered before the first read, so that a reply sent from on_message finds the connection.
      self->state_.sessions[self->id_] = self;
      self->read_message();
    });
  }

  void read_message() {
    socket_->async_read(buffer_, [self = shared_from_this()](error_code error, std::size_t) {
      if (error) return self->finish();
      const std::string text = beast::buffers_to_string(self->buffer_.data());
      // The next read appends to this buffer; a message left in it would become the start of the
      // following one.
      self->buffer_.consume(self->buffer_.size());
      // A binary message is dropped and the connection goes on. The next read starts after
      // on_message returns, so a connection's messages arrive one at a time and in order.
      if (self->socket_->got_text()) self->state_.on_message(self->id_, self->address_, text);
      self->read_message();
    });
  }

  void write_next() {
    socket_->text(true);
    // The write reads straight from the front string. push_back on a deque leaves the other
    // elements in place, and the pop waits for the handler, so the bytes stay put.
    socket_->async_write(asio::buffer(outbox_.front()),
                         [self = shared_from_this()](error_code error, std::size_t) {
                           if (error) return;
                           self->outbox_.pop_front();
                           if (!self->outbox_.empty()) self->write_next();
                         });
  }

  // The connection is over: the room hears of it once.
  void finish() {
    // Called from read_message's handler alone, which then starts no other read, so on_close runs
    // once. A connection whose handshake failed was never entered and is not reported.
    state_.sessions.erase(id_);
    state_.on_close(id_);
  }

  State& state_;
  beast::tcp_stream stream_;
  std::optional<websocket::stream<beast::tcp_stream>> socket_;
  ConnectionId id_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::deque<std::string> outbox_;
};

void Server::State::accept() {
  acceptor.async_accept([this](error_code error, tcp::socket socket) {
    if (error) return;
    // With 100 sessions open the next connection is closed at once, yet accepting goes on, so a
    // place that comes free is used.
    if (open >= MAX_CONNECTIONS) {
      error_code ignored;
      socket.close(ignored);
    } else {
      // Ids are not reused, so a late send() to a closed connection cannot reach a newer one.
      std::make_shared<Session>(*this, std::move(socket), next_id++)->start();
    }
    accept();
  });
}

Server::Server(const std::string& address, unsigned short port)
    : state_(std::make_unique<State>()) {
  tcp::endpoint endpoint{asio::ip::make_address(address), port};
  state_->acceptor.open(endpoint.protocol());
  // Must come before bind: it lets a restarted server take the port while old connections still
  // linger in the system.
  state_->acceptor.set_option(asio::socket_base::reuse_address(true));
  state_->acceptor.bind(endpoint);
  state_->acceptor.listen();
}

Server::~Server() {
  stop();
}

void Server::stop() {
  // A second call, or one without a start(), does nothing. Otherwise the join waits for the
  // handler in progress, so this must not be called from on_message or on_close.
  if (!state_->thread.joinable()) return;
  state_->io.stop();
  state_->thread.join();
}

unsigned short Server::port() const {
  return state_->acceptor.local_endpoint().port();
}

void Server::start(OnMessage on_message, OnClose on_close) {
  state_->on_message = std::move(on_message);
  state_->on_close = std::move(on_close);
  // Both functions are stored before the thread exists, so its handlers need no lock to read them.
  // The pending accept gives run() work; without any it would return at once.
  state_->accept();
  state_->thread = std::thread([state = state_.get()] { state->io.run(); });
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

}  // namespace party
