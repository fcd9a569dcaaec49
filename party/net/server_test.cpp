// The server alone, without a room: the network threads' signal masks, which thread serves whom,
// the close at the end of the party, and which ends of a connection count as errors.
#include "party/net/server.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "party/net/messages.h"
#include "test_support/phone_client.h"

namespace party {
namespace {

using test_support::PhoneClient;

// The signals blocked on the thread named `name` of this process, as /proc shows them.
std::optional<std::uint64_t> blocked_signals_of(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm != name) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  return std::nullopt;
}

bool blocked_on_this_thread(int signal_number) {
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, signal_number) == 1;
}

// A server on the loopback whose messages open a connection: the first one that speaks.
class ServerTest : public ::testing::Test {
 protected:
  Server server{"127.0.0.1", 0};
  std::promise<ConnectionId> first_speaker;

  void start() {
    server.start(
        [this, said = false](ConnectionId from, const std::string&, std::string_view) mutable {
          if (!std::exchange(said, true)) first_speaker.set_value(from);
        },
        [](ConnectionId) {});
  }
};

TEST_F(ServerTest, TheNetworkThreadsBlockEverySignalAndTheCallerKeepsItsMask) {
  sigset_t usr1;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
  start();
  EXPECT_TRUE(blocked_on_this_thread(SIGUSR1));
  EXPECT_FALSE(blocked_on_this_thread(SIGUSR2));
  EXPECT_FALSE(blocked_on_this_thread(SIGINT));
  pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);

  for (const char* thread : {"morv-net", "morv-audience"}) {
    const std::optional<std::uint64_t> blocked = blocked_signals_of(thread);
    ASSERT_TRUE(blocked) << "no thread named " << thread;
    // SIGKILL and SIGSTOP cannot be blocked; the C library keeps the signals below SIGRTMIN that
    // are not standard for itself.
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
      if (signal_number == SIGKILL || signal_number == SIGSTOP) continue;
      if (signal_number > 31 && signal_number < SIGRTMIN) continue;
      EXPECT_TRUE(*blocked >> (signal_number - 1) & 1) << thread << ", signal " << signal_number;
    }
  }
}

// An audience's connection is read on the audience's thread, an idle one, and a player's on the
// players', a batch one; what the server sends each goes to that connection, whichever thread
// serves it, and the stop closes both, each heard of as closed under the id its messages came with.
TEST(ServerThreads, ThePlayersAndTheAudienceAreServedOnThreadsOfTheirOwn) {
  Server server{"127.0.0.1", 0};
  struct Heard {
    ConnectionId from;
    std::string thread;
    int policy;
  };
  std::mutex lock;
  std::map<std::string, Heard> heard;  // by the text heard
  std::vector<ConnectionId> closed;
  auto echo = [&](ConnectionId from, const std::string&, std::string_view text) {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    int policy = -1;
    sched_param priority{};
    pthread_getschedparam(pthread_self(), &policy, &priority);
    {
      std::lock_guard hold(lock);
      heard[std::string(text)] = {from, name, policy};
    }
    server.send(from, std::string(text));
  };
  auto close = [&](ConnectionId gone) {
    std::lock_guard hold(lock);
    closed.push_back(gone);
  };
  server.serve_audience(echo, close);
  server.start(echo, close);
  PhoneClient player(server.port()), watcher(server.port(), "", "127.0.0.1", "/watch");
  player.send({{"from", "player"}});
  watcher.send({{"from", "watcher"}});
  EXPECT_EQ(player.receive(), (nlohmann::json{{"from", "player"}}));
  EXPECT_EQ(watcher.receive(), (nlohmann::json{{"from", "watcher"}}));
  // Each phone reads on while the server stops, as a phone answers the close.
  auto close_code = [](PhoneClient& phone) {
    while (phone.receive()) continue;
    return phone.close_code();
  };
  auto player_close = std::async(std::launch::async, close_code, std::ref(player));
  auto watcher_close = std::async(std::launch::async, close_code, std::ref(watcher));
  server.stop();
  EXPECT_EQ(player_close.get(), 1000);
  EXPECT_EQ(watcher_close.get(), 1000);
  std::lock_guard hold(lock);
  const Heard& from_player = heard[R"({"from":"player"})"];
  const Heard& from_watcher = heard[R"({"from":"watcher"})"];
  EXPECT_EQ(from_player.thread, "morv-net");
  EXPECT_EQ(from_player.policy, SCHED_BATCH);
  EXPECT_EQ(from_watcher.thread, "morv-audience");
  EXPECT_EQ(from_watcher.policy, SCHED_IDLE);
  std::sort(closed.begin(), closed.end());
  std::vector<ConnectionId> spoke = {from_player.from, from_watcher.from};
  std::sort(spoke.begin(), spoke.end());
  EXPECT_NE(spoke[0], spoke[1]);
  EXPECT_EQ(closed, spoke);
}

// The messages sent just before the stop all arrive, then a close frame, and the stop does not
// wait out its bound for a phone that answers.
TEST_F(ServerTest, StopSendsTheLastMessagesThenClosesEachWebSocket) {
  start();
  PhoneClient phone(server.port());
  phone.send({{"type", "hello"}});
  const ConnectionId id = first_speaker.get_future().get();
  for (int n = 1; n <= 50; ++n) server.send(id, nlohmann::json{{"n", n}}.dump());
  auto received = std::async(std::launch::async, [&phone] {
    int last = 0;
    while (std::optional<nlohmann::json> message = phone.receive()) last = (*message)["n"];
    return last;
  });
  const auto before = std::chrono::steady_clock::now();
  server.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, CLOSE_TIME);
  EXPECT_EQ(received.get(), 50);
  EXPECT_EQ(phone.close_code(), 1000);  // a normal close
  EXPECT_EQ(server.errors().count, 0u);
}

// A phone that never reads does not hold the stop for longer than its bound.
TEST_F(ServerTest, APhoneThatDoesNotAnswerTheCloseIsDropped) {
  start();
  PhoneClient deaf(server.port());
  deaf.send({{"type", "hello"}});
  first_speaker.get_future().get();
  const auto before = std::chrono::steady_clock::now();
  server.stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, CLOSE_TIME + std::chrono::seconds(1));
}

// A phone that reads (and so answers the pings) stays however long it says nothing; one that
// reads nothing is let go after the silence.
TEST(KeepAlive, APhoneThatAnswersNoPingIsLetGoAndOneThatDoesStays) {
  constexpr std::chrono::milliseconds silence{600};
  Server server{"127.0.0.1", 0, std::nullopt, silence};
  std::mutex lock;
  std::vector<ConnectionId> speakers, closed;
  std::condition_variable changed;
  server.start(
      [&](ConnectionId from, const std::string&, std::string_view) {
        std::lock_guard held(lock);
        speakers.push_back(from);
        changed.notify_all();
      },
      [&](ConnectionId gone) {
        std::lock_guard held(lock);
        closed.push_back(gone);
        changed.notify_all();
      });
  PhoneClient listening(server.port()), deaf(server.port());
  std::unique_lock held(lock);
  listening.send({{"type", "hello"}});
  changed.wait(held, [&] { return speakers.size() == 1; });
  deaf.send({{"type", "hello"}});
  changed.wait(held, [&] { return speakers.size() == 2; });
  held.unlock();
  auto reading = std::async(std::launch::async, [&listening] {
    while (listening.receive()) {
    }
  });
  held.lock();
  EXPECT_TRUE(changed.wait_for(held, 4 * silence, [&] { return !closed.empty(); }));
  EXPECT_EQ(closed, std::vector<ConnectionId>{speakers[1]});
  EXPECT_FALSE(changed.wait_for(held, 3 * silence, [&] { return closed.size() > 1; }));
  held.unlock();
  server.stop();
  reading.get();
}

// Sends `bytes` on a plain connection, says it has no more, and reads until the server ends it.
void send_and_read(unsigned short port, const std::string& bytes) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  boost::asio::write(socket, boost::asio::buffer(bytes));
  socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send);
  boost::system::error_code end;
  std::string answer;
  boost::asio::read(socket, boost::asio::dynamic_buffer(answer), end);
}

TEST_F(ServerTest, OnlyWhatIsNotAnOrdinaryEndCountsAsAnError) {
  struct Case {
    const char* what;
    std::function<void(unsigned short port)> client;
    std::size_t errors;
    std::string last;  // how the last error starts
  };
  const Case cases[] = {
      {"the page fetched",
       [](unsigned short port) {
         send_and_read(port,
                       "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
       },
       0, ""},
      {"a connection that says nothing", [](unsigned short port) { send_and_read(port, ""); }, 0,
       ""},
      {"a phone that goes away",
       [](unsigned short port) {
         PhoneClient phone(port);
         phone.send({{"type", "hello"}});
       },
       0, ""},
      {"a request that is not HTTP",
       [](unsigned short port) { send_and_read(port, "\x01\x02\r\n\r\n"); }, 1,
       "reading a request: "},
      {"an oversized message",
       [](unsigned short port) {
         PhoneClient phone(port);
         phone.send_text(std::string(MESSAGE_LIMIT + 1, 'x'));
         phone.receive();
       },
       1, "reading a message: "},
  };
  for (const Case& c : cases) {
    Server one{"127.0.0.1", 0};
    one.start([](ConnectionId, const std::string&, std::string_view) {}, [](ConnectionId) {});
    c.client(one.port());
    one.stop();
    const NetworkErrors errors = one.errors();
    EXPECT_EQ(errors.count, c.errors) << c.what << ": " << errors.last;
    EXPECT_TRUE(errors.last.starts_with(c.last)) << c.what << ": " << errors.last;
  }
}

}  // namespace
}  // namespace party
