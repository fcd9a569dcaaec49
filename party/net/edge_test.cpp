// The server and a room on the loopback under attack from this process: a flood that reads
// nothing, many connections from one address, a sweep of room codes from many, a viewer of the
// screen that reads nothing, a Host that names another server, secrets with control characters
// inside, and connections over the cap.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <future>
#include <thread>

#include "party/net/room.h"
#include "party/net/server.h"
#include "test_support/phone_client.h"
#include "test_support/screen_viewer.h"

namespace party {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using nlohmann::json;
using test_support::PhoneClient;

// The `n`th of many client addresses on the loopback, none of them 127.0.0.1.
std::string loopback(std::size_t n) {
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

// A plain TCP connection from `from` to the server; `window` bounds what the kernel takes in for
// it, so that what this side does not read soon backs up at the server.
class Raw {
 public:
  Raw(unsigned short port, const std::string& from, int window = 0) : socket_(io_) {
    socket_.open(tcp::v4());
    if (window > 0) socket_.set_option(asio::socket_base::receive_buffer_size(window));
    socket_.bind({asio::ip::make_address(from), 0});
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
  }
  void write(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // What the server sends until it ends the connection.
  std::string read_all() {
    std::string answer;
    boost::system::error_code end;
    asio::read(socket_, asio::dynamic_buffer(answer), end);
    return answer;
  }
  // The head of the server's answer, up to its blank line.
  std::string read_head() {
    std::string head;
    boost::system::error_code end;
    asio::read_until(socket_, asio::dynamic_buffer(head), "\r\n\r\n", end);
    return head;
  }
  tcp::socket& socket() { return socket_; }

 private:
  asio::io_context io_;
  tcp::socket socket_;
};

std::string upgrade_request(const std::string& host, const std::string& extra = "",
                            const std::string& path = "/socket") {
  return "GET " + path + " HTTP/1.1\r\n" + host +
         "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
         extra + "\r\n";
}

// A client's text frame, masked with the key 0 (so the payload goes as it is).
std::string text_frame(const std::string& payload) {
  return std::string("\x81") + static_cast<char>(0x80 | payload.size()) + std::string(4, '\0') +
         payload;
}

bool within(std::chrono::milliseconds limit, const std::function<bool()>& holds) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class EdgeTest : public ::testing::Test {
 protected:
  // The room outlives the server, whose thread it serves.
  Room room{"ACDEF",
            [this](ConnectionId to, std::string text) { server.send(to, std::move(text)); },
            [this](std::vector<ConnectionId> to, SharedText text) {
              server.send(std::move(to), std::move(text));
            }};
  Server server{"127.0.0.1", 0};
  std::string host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";

  void SetUp() override {
    server.serve_audience(
        [this](ConnectionId from, const std::string& address, std::string_view text) {
          room.receive_from_audience(from, address, text);
        },
        [this](ConnectionId from) { room.closed(from); });
    server.start([this](ConnectionId from, const std::string& address,
                        std::string_view text) { room.receive(from, address, text); },
                 [this](ConnectionId from) { room.closed(from); });
  }
  unsigned short port() { return server.port(); }
  // Seats a phone from 127.0.0.1; its token.
  std::string seat(PhoneClient& phone, const std::string& name) {
    phone.send({{"type", "join"}, {"room", room.code()}, {"name", name}});
    std::optional<json> seated = phone.receive();
    return seated ? seated->value("token", "") : "";
  }
};

// A client that sends messages as fast as it can and reads none of the answers, each answer far
// longer than its message: the server stops reading it, what waits for it stays within the
// bound, and a phone beside it is answered.
TEST(Flood, AFloodThatReadsNothingStaysWithinItsBound) {
  Server loud{"127.0.0.1", 0};
  loud.start([&loud](ConnectionId from, const std::string&,
                     std::string_view) { loud.send(from, '"' + std::string(998, 'r') + '"'); },
             [](ConnectionId) {});
  Raw flood(loud.port(), "127.0.0.2", 4096);
  flood.write(upgrade_request("Host: 127.0.0.1:" + std::to_string(loud.port()) + "\r\n"));
  ASSERT_TRUE(flood.read_head().starts_with("HTTP/1.1 101"));
  flood.socket().non_blocking(true);
  const std::string frame = text_frame("[]");
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst += frame;
  std::size_t sent = 0, most_queued = 0;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       std::chrono::steady_clock::now() < end;) {
    boost::system::error_code full;
    sent += flood.socket().write_some(asio::buffer(burst), full);
    if (full) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    most_queued = std::max(most_queued, loud.queued());
  }
  EXPECT_GT(sent / frame.size(), 10 * OUTBOX_LIMIT / 1000);  // far more than the bound holds
  EXPECT_LE(most_queued, OUTBOX_LIMIT);
  PhoneClient phone(loud.port());
  phone.send({{"type", "hello"}});
  EXPECT_TRUE(phone.receive());
}

// One address holds MAX_PER_ADDRESS connections, silent or slow with its headers: each newer one
// lets the oldest still waiting for its request go, so its next request is never kept out by its
// own idle connections. A seated phone that drops meanwhile comes back at once.
TEST_F(EdgeTest, OneAddressHoldsAFewConnectionsAndASeatComesBack) {
  auto phone = std::make_unique<PhoneClient>(port());
  const std::string token = seat(*phone, "ann");
  std::vector<std::unique_ptr<Raw>> hoard;
  for (int i = 0; i < 200; ++i) {
    hoard.push_back(std::make_unique<Raw>(port(), "127.0.0.3"));
    if (i % 2) hoard.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");  // slow headers
  }
  EXPECT_EQ(hoard.front()->read_all(), "");  // let go without an answer
  EXPECT_TRUE(
      within(std::chrono::seconds(2), [&] { return server.connections() == 1 + MAX_PER_ADDRESS; }));
  hoard.back()->write("\r\n");  // the newest one's request, whole, is answered
  const std::string answer = hoard.back()->read_all();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 ") && !answer.starts_with("HTTP/1.1 503 ")) << answer;
  phone->close();
  phone = std::make_unique<PhoneClient>(port());
  const auto before = std::chrono::steady_clock::now();
  phone->send({{"type", "back"}, {"token", token}});
  std::optional<json> back = phone->receive();
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["type"], "seated");
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

// Over the cap a connection still waiting for its request is let go for the newcomer; with every
// connection a WebSocket, a page request is answered 503 with a short text.
TEST_F(EdgeTest, OverTheCapSilentConnectionsMakeRoomAndThenItIs503) {
  std::vector<std::unique_ptr<Raw>> silent;
  for (std::size_t i = 0; i < MAX_CONNECTIONS; ++i)
    silent.push_back(std::make_unique<Raw>(port(), loopback(i / MAX_PER_ADDRESS)));
  ASSERT_TRUE(
      within(std::chrono::seconds(2), [&] { return server.connections() == MAX_CONNECTIONS; }));
  std::vector<std::unique_ptr<PhoneClient>> phones;
  for (std::size_t i = 0; i < MAX_CONNECTIONS; ++i)
    phones.push_back(std::make_unique<PhoneClient>(port(), "", loopback(20 + i / MAX_PER_ADDRESS)));
  ASSERT_TRUE(
      within(std::chrono::seconds(2), [&] { return server.connections() == MAX_CONNECTIONS; }));
  Raw page(port(), "127.0.0.4");
  page.write("GET / HTTP/1.1\r\n" + host + "\r\n");
  const std::string answer = page.read_all();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 503 ")) << answer;
  EXPECT_NE(answer.find("too many connections"), std::string::npos);
}

// A wrong code from each of many addresses: the room judges ROOM_FAILED_JOINS of them and about
// one more each FAILED_JOIN_REFILL; the others are told to wait.
TEST_F(EdgeTest, ASweepFromManyAddressesMeetsTheRoomsLimit) {
  int judged = 0, waited = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < 100; ++i) {
    PhoneClient guesser(port(), "", loopback(i));
    guesser.send({{"type", "join"}, {"room", "XXXXX"}, {"name", "eve"}});
    const std::string reason = guesser.receive().value_or(json::object()).value("reason", "");
    judged += reason == "wrong room code";
    waited += reason == "too many tries: wait a little";
  }
  const auto refills = (std::chrono::steady_clock::now() - start) / FAILED_JOIN_REFILL;
  EXPECT_GE(judged, ROOM_FAILED_JOINS);
  EXPECT_LE(judged, ROOM_FAILED_JOINS + refills + 1);
  EXPECT_EQ(judged + waited, 100);
}

// A viewer of the screen that reads nothing while the screen changes fast holds no more than the
// bound and is let go; a viewer beside it keeps up to the last screen, and the game's side never
// waits for either.
TEST_F(EdgeTest, AViewerThatReadsNothingIsLetGoAndTheOtherFollows) {
  Raw slow(port(), "127.0.0.2", 4096);
  slow.write(upgrade_request(host, "", "/watch"));
  ASSERT_TRUE(slow.read_head().starts_with("HTTP/1.1 101"));
  slow.write(text_frame(R"({"type":"view","room":"ACDEF"})"));
  PhoneClient beside(port(), "", "127.0.0.1", "/watch");
  beside.send({{"type", "view"}, {"room", "ACDEF"}});
  test_support::ScreenViewer picture;
  std::optional<json> message = beside.receive();
  ASSERT_TRUE(message);
  picture.apply(*message);
  ASSERT_TRUE(within(std::chrono::seconds(2), [&] { return server.connections() == 2; }));
  pc::CellMemory screen;
  std::size_t most_queued = 0, largest = 0;
  // Every cell changes, each in an attribute of its own: the kernel's buffers fill soon.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int frame = 0; server.connections() == 2 && std::chrono::steady_clock::now() < end;
       ++frame) {
    for (int row = 1; row <= pc::SCREEN_ROWS; ++row)
      for (int col = 1; col <= pc::SCREEN_COLS; ++col)
        screen.put(col, row, static_cast<std::uint8_t>('A' + (frame + col) % 26),
                   static_cast<std::uint8_t>(frame + col));
    room.screen_feed().frame(screen);
    most_queued = std::max(most_queued, server.queued());
    while ((message = beside.receive()) && (*message)["type"] != "cells") {
    }
    ASSERT_TRUE(message);
    picture.apply(*message);
    largest = std::max(largest, message->dump().size());
  }
  EXPECT_LE(most_queued, OUTBOX_LIMIT + largest);  // the slow one's and the other's one message
  EXPECT_TRUE(within(std::chrono::seconds(2), [&] { return server.connections() == 1; }));
  EXPECT_EQ(picture.difference(screen), "");
}

// Only a Host that names this server is served, the shared screen's page too: a name rebound to
// this machine's address is not.
TEST_F(EdgeTest, AHostThatNamesAnotherServerIsRefused) {
  const std::string port_text = std::to_string(port());
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {upgrade_request(host), "HTTP/1.1 101 "},
      {upgrade_request("Host: localhost:" + port_text + "\r\n"), "HTTP/1.1 101 "},
      {upgrade_request("Host: evil.example:" + port_text + "\r\n",
                       "Origin: http://evil.example:" + port_text + "\r\n"),
       "HTTP/1.1 421 "},
      {upgrade_request("Host: 127.0.0.1:1\r\n"), "HTTP/1.1 421 "},
      {upgrade_request(""), "HTTP/1.1 421 "},
      {"GET / HTTP/1.1\r\nHost: evil.example:" + port_text + "\r\n\r\n", "HTTP/1.1 421 "},
      {"GET / HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 "},
      {"GET /screen?code=ACDEF&hide-code HTTP/1.1\r\nHost: evil.example:" + port_text + "\r\n\r\n",
       "HTTP/1.1 421 "},
      {"GET /screen?code=ACDEF&hide-code HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 "},
      {"GET /screen HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 200 "},
      {"GET /screenshot HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 "},
  };
  for (const auto& c : cases) {
    Raw client(port(), "127.0.0.1");
    client.write(c.request);
    EXPECT_TRUE(client.read_head().starts_with(c.status)) << c.request;
  }
}

// The code and the token are compared as sent: a control character inside is refused, not left
// out; and a NUL byte does not end what is read of the message.
TEST_F(EdgeTest, ControlCharactersInCodeAndTokenAreRefused) {
  PhoneClient seated(port());
  const std::string token = seat(seated, "ann");
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {R"({"type":"join","room":"ACD\u0000EF","name":"eve"})", "room is not a room code"},
      {R"({"type":"join","room":"\u001bACDEF","name":"eve"})", "room is not a room code"},
      {R"({"type":"back","token":")" + token.substr(0, 16) + R"(\u0000)" + token.substr(16) + "\"}",
       "token is not a token"},
      {R"({"type":"back","token":")" + token + R"(\u001b"})", "token is not a token"},
      {std::string(R"({"type":"vote"})") + '\0' + R"({"type":"back","token":")" + token + "\"}",
       "not JSON"},
  };
  for (const auto& c : cases) {
    PhoneClient phone(port());
    phone.send_text(c.text);
    std::optional<json> answer = phone.receive();
    ASSERT_TRUE(answer) << c.text;
    EXPECT_EQ((*answer)["reason"], c.reason) << c.text;
  }
  EXPECT_EQ(room.seats(), 1);
}

// The server behind a proxy of this machine, https://party.example: the address a message is
// given when its upgrade came from `from` with `headers`, and the answers to many upgrades.
class BehindProxyTest : public ::testing::Test {
 protected:
  Server server{"127.0.0.1", 0, PublicUrl{"https", "party.example", std::nullopt}};
  Server direct{"127.0.0.1", 0};
  std::string proxy_host = "Host: party.example\r\n";

  static std::string address_given(Server& to, const std::string& from, const std::string& host,
                                   const std::string& headers) {
    std::promise<std::string> given;
    to.start(
        [&given, said = false](ConnectionId, const std::string& address, std::string_view) mutable {
          if (!std::exchange(said, true)) given.set_value(address);
        },
        [](ConnectionId) {});
    Raw client(to.port(), from);
    client.write(upgrade_request(host, headers));
    if (!client.read_head().starts_with("HTTP/1.1 101 ")) return "no upgrade";
    client.write(text_frame("{}"));
    std::future<std::string> address = given.get_future();
    if (address.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return "no message";
    return address.get();
  }

  // The status line of each of many upgrades from the loopback, one for each X-Forwarded-For given,
  // all held open.
  static std::vector<std::string> statuses(Server& to, const std::string& host,
                                           const std::vector<std::string>& clients) {
    std::vector<std::unique_ptr<Raw>> held;
    std::vector<std::string> found;
    for (const std::string& client : clients) {
      held.push_back(std::make_unique<Raw>(to.port(), "127.0.0.1"));
      held.back()->write(upgrade_request(host, "X-Forwarded-For: " + client + "\r\n"));
      const std::string head = held.back()->read_head();
      found.push_back(head.substr(0, head.find("\r\n")));
    }
    return found;
  }
};

// The proxy's site is a name of the server and its page may open the socket; the names of the
// server itself still are, and a page of another site may not.
TEST_F(BehindProxyTest, TheProxysSiteNamesTheServerAndItsPageOpensTheSocket) {
  server.start([](ConnectionId, const std::string&, std::string_view) {}, [](ConnectionId) {});
  const std::string direct_host = "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
  const struct {
    std::string request;
    const char* status;
  } cases[] = {
      {upgrade_request(proxy_host, "Origin: https://party.example\r\n"), "HTTP/1.1 101 "},
      {upgrade_request("Host: Party.Example:443\r\n", "Origin: https://party.example\r\n"),
       "HTTP/1.1 101 "},
      {upgrade_request(direct_host), "HTTP/1.1 101 "},
      {upgrade_request(proxy_host, "Origin: https://evil.example\r\n"), "HTTP/1.1 404 "},
      {upgrade_request(proxy_host, "Origin: https://party.example:8443\r\n"), "HTTP/1.1 404 "},
      {upgrade_request("Host: party.example:8443\r\n"), "HTTP/1.1 421 "},
      {upgrade_request("Host: evil.example\r\n", "Origin: https://party.example\r\n"),
       "HTTP/1.1 421 "},
      {"GET / HTTP/1.1\r\n" + proxy_host + "\r\n", "HTTP/1.1 200 "},
  };
  for (const auto& c : cases) {
    Raw client(server.port(), "127.0.0.1");
    client.write(c.request);
    EXPECT_TRUE(client.read_head().starts_with(c.status)) << c.request;
  }
}

// From the proxy the message counts for the client it names, the last of X-Forwarded-For (the
// address the proxy appended) or X-Real-IP; without --public-url nobody names a client.
TEST_F(BehindProxyTest, AMessageThroughTheProxyCountsForItsClient) {
  const struct {
    const char* headers;
    const char* address;
  } cases[] = {
      {"X-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
      {"X-Forwarded-For: 198.51.100.1, 203.0.113.7\r\n", "203.0.113.7"},
      {"X-Forwarded-For: 198.51.100.1\r\nX-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
      {"X-Forwarded-For: ::ffff:203.0.113.7\r\n", "203.0.113.7"},
      {"X-Forwarded-For: 2001:db8::7\r\n", "2001:db8::7"},
      {"X-Real-IP: 203.0.113.9\r\n", "203.0.113.9"},
      {"X-Forwarded-For: 203.0.113.7, nobody\r\nX-Real-IP: 203.0.113.9\r\n", "127.0.0.1"},
      {"", "127.0.0.1"},
  };
  for (const auto& c : cases) {
    Server proxied{"127.0.0.1", 0, PublicUrl{"https", "party.example", std::nullopt}};
    EXPECT_EQ(address_given(proxied, "127.0.0.1", proxy_host, c.headers), c.address) << c.headers;
  }
  EXPECT_EQ(address_given(direct, "127.0.0.3",
                          "Host: 127.0.0.1:" + std::to_string(direct.port()) + "\r\n",
                          "X-Forwarded-For: 203.0.113.7\r\n"),
            "127.0.0.3");
}

// Through the proxy each client has its own MAX_PER_ADDRESS, however many come through it; without
// --public-url a forwarded address does not lift the limit of the address the connection is from.
TEST_F(BehindProxyTest, EachClientThroughTheProxyHasItsOwnLimit) {
  server.start([](ConnectionId, const std::string&, std::string_view) {}, [](ConnectionId) {});
  direct.start([](ConnectionId, const std::string&, std::string_view) {}, [](ConnectionId) {});
  const std::string ok = "HTTP/1.1 101 Switching Protocols",
                    busy = "HTTP/1.1 503 Service Unavailable";
  std::vector<std::string> clients(MAX_PER_ADDRESS + 1, "203.0.113.7");
  clients.push_back("203.0.113.8");
  std::vector<std::string> expected(MAX_PER_ADDRESS, ok);
  expected.push_back(busy);
  expected.push_back(ok);
  EXPECT_EQ(statuses(server, proxy_host, clients), expected);

  std::vector<std::string> many;
  for (std::size_t i = 0; i <= MAX_PER_ADDRESS; ++i) many.push_back(loopback(100 + i));
  std::vector<std::string> limited(MAX_PER_ADDRESS, ok);
  limited.push_back(busy);
  EXPECT_EQ(statuses(direct, "Host: 127.0.0.1:" + std::to_string(direct.port()) + "\r\n", many),
            limited);
}

// The audience's connection is of its own: a seat's reply sent on it, the seat's token and question
// and all, is refused and does not act, while the same reply acts on the seat's connection.
TEST_F(EdgeTest, AnAudiencePhoneCannotAnswerForASeat) {
  PhoneClient player(port());
  const std::string token = seat(player, "ann");
  room.show(1, {{"text", "vote"}}, Ask::VOTE, {1, 2});
  json asked = json::object();
  while (asked.value("ask", "") != "vote") asked = player.receive().value_or(json::object());
  const json seats_reply = {
      {"type", "vote"}, {"token", token}, {"question", asked["question"]}, {"slot", 2}};
  PhoneClient watcher(port(), "", "127.0.0.1", "/watch");
  watcher.send({{"type", "join"}, {"room", room.code()}});
  EXPECT_EQ(watcher.receive().value_or(json::object()).value("type", ""), "watching");
  watcher.receive();  // the audience's screen
  json without_token = seats_reply;
  without_token.erase("token");
  const std::pair<json, const char*> cases[] = {
      {seats_reply, "the audience answers for no seat"},
      {without_token, "that question has closed"},  // the seat's question is not the audience's
  };
  for (const auto& [message, reason] : cases) {
    watcher.send(message);
    EXPECT_EQ(watcher.receive().value_or(json::object()).value("reason", ""), reason) << message;
  }
  EXPECT_FALSE(room.answer(1));
  player.send(seats_reply);
  ASSERT_TRUE(within(std::chrono::seconds(2), [&] { return room.answer(1).has_value(); }));
  EXPECT_EQ(room.answer(1)->number, 2);
}

std::string watch_request(const std::string& host) {
  std::string request = upgrade_request(host);
  return request.replace(request.find("/socket"), 7, "/watch");
}

// The audience's connections have their own limits, apart from the players': one address holds
// MAX_AUDIENCE_PER_ADDRESS of them and the host MAX_AUDIENCE, the next answered 503; players
// still get in beside a full audience.
TEST_F(EdgeTest, TheAudienceHasItsOwnCapAndLimitPerAddress) {
  std::vector<std::unique_ptr<PhoneClient>> audience;
  audience.reserve(MAX_AUDIENCE);
  for (std::size_t i = 0; i < MAX_AUDIENCE; ++i)
    audience.push_back(std::make_unique<PhoneClient>(
        port(), "", loopback(i / MAX_AUDIENCE_PER_ADDRESS), "/watch"));
  ASSERT_TRUE(within(std::chrono::seconds(5),
                     [&] { return server.connections(Pool::AUDIENCE) == MAX_AUDIENCE; }));
  const struct {
    std::string from;
    const char* status;
  } cases[] = {
      {loopback(0), "HTTP/1.1 503 "},  // an address with its fill
      {"127.0.0.9", "HTTP/1.1 503 "},  // the host with its fill
  };
  for (const auto& c : cases) {
    Raw client(port(), c.from);
    client.write(watch_request(host));
    const std::string answer = client.read_all();
    EXPECT_TRUE(answer.starts_with(c.status)) << c.from << "\n" << answer;
  }
  PhoneClient player(port(), "", loopback(0));
  EXPECT_EQ(seat(player, "ann").size(), TOKEN_DIGITS);
  audience.erase(audience.begin());  // a place left by one from the first address
  ASSERT_TRUE(within(std::chrono::seconds(2),
                     [&] { return server.connections(Pool::AUDIENCE) < MAX_AUDIENCE; }));
  EXPECT_NO_THROW(PhoneClient again(port(), "", loopback(0), "/watch"));
  EXPECT_EQ(server.connections(Pool::PLAYERS), 1u);
}

// A full players' pool leaves the audience its own.
TEST_F(EdgeTest, AFullPlayersPoolLeavesTheAudienceIn) {
  std::vector<std::unique_ptr<PhoneClient>> players;
  for (std::size_t i = 0; i < MAX_CONNECTIONS; ++i)
    players.push_back(std::make_unique<PhoneClient>(port(), "", loopback(i / MAX_PER_ADDRESS)));
  ASSERT_TRUE(within(std::chrono::seconds(2),
                     [&] { return server.connections(Pool::PLAYERS) == MAX_CONNECTIONS; }));
  EXPECT_THROW(PhoneClient player(port(), "", "127.0.0.9"), std::exception);
  PhoneClient watcher(port(), "", "127.0.0.9", "/watch");
  watcher.send({{"type", "join"}, {"room", room.code()}});
  EXPECT_EQ(watcher.receive().value_or(json::object()).value("type", ""), "watching");
}

}  // namespace
}  // namespace party
