// The test phone's WebSocket, synchronous.
#include "test_support/phone_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace test_support {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// The stream is built on `io`, so `io` must stay declared first: it is then constructed before
// `ws` and destroyed after it.
struct PhoneClient::Socket {
  asio::io_context io;
  beast::websocket::stream<tcp::socket> ws{io};
};

PhoneClient::PhoneClient(unsigned short port, const std::string& origin, const std::string& from,
                         const std::string& path)
    : socket_(std::make_unique<Socket>()) {
  tcp::socket& plain = socket_->ws.next_layer();
  // Opened and bound by hand before connecting, so that the server sees `from` as the peer's
  // address; port 0 lets the system pick a free one.
  plain.open(tcp::v4());
  plain.bind({asio::ip::make_address(from), 0});
  plain.connect({asio::ip::make_address("127.0.0.1"), port});
  // The decorator edits the upgrade request, so it has to be in place before the handshake; with
  // an empty `origin` no Origin header is added.
  if (!origin.empty())
    socket_->ws.set_option(
        beast::websocket::stream_base::decorator([origin](beast::websocket::request_type& request) {
          request.set(beast::http::field::origin, origin);
        }));
  socket_->ws.handshake("127.0.0.1:" + std::to_string(port), path);
  socket_->ws.text(true);
}

PhoneClient::~PhoneClient() {
  close();
}

void PhoneClient::send(const nlohmann::json& message) {
  send_text(message.dump());
}

// A failed write is not reported here; a test notices a lost connection when receive() returns
// nothing.
void PhoneClient::send_text(const std::string& text) {
  boost::system::error_code ignored;
  socket_->ws.write(asio::buffer(text), ignored);
}

// Any read error ends in nothing, be it a close frame or a broken connection, while a message that
// is not JSON makes the parser throw.
std::optional<nlohmann::json> PhoneClient::receive() {
  beast::flat_buffer buffer;
  boost::system::error_code error;
  socket_->ws.read(buffer, error);
  if (error) return std::nullopt;
  return nlohmann::json::parse(beast::buffers_to_string(buffer.data()));
}

std::uint16_t PhoneClient::close_code() const {
  return socket_->ws.reason().code;
}

// Drops the TCP connection without sending a WebSocket close frame. Errors are ignored, so the
// destructor can call this again after a test has.
void PhoneClient::close() {
  boost::system::error_code ignored;
  socket_->ws.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
  socket_->ws.next_layer().close(ignored);
}

}  // namespace test_support
