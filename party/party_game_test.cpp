// Whole parties on phones: the game headless on the scripted keyboard as the shared screen, its
// server on the loopback, and WebSocket phones in this test process answering on threads.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "game/layout.h"
#include "game/morv.h"
#include "party/phone_party.h"
#include "pc/machine.h"
#include "test_support/phone_client.h"
#include "test_support/screen_text.h"
#include "test_support/screen_viewer.h"
#include "test_support/seated_players.h"

namespace party {
namespace {

using nlohmann::json;
using test_support::PhoneClient;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string shared_screen() {
  return test_support::screen_picture(pc::machine().screen());
}

// A phone held by a player: joins, then answers every question it is asked with `answer` (an
// empty answer leaves the question unanswered) until the game is over or `drop` says to let the
// connection go.
class Player {
 public:
  using Answerer = std::function<json(const json& screen)>;

  Player(unsigned short port, std::string name, Answerer answer)
      : name_(std::move(name)), answer_(std::move(answer)), port_(port) {
    phone_ = std::make_unique<PhoneClient>(port_);
  }
  // Joins room `code` and plays on a thread of its own.
  void play(const std::string& code) {
    code_ = code;
    phone_->send({{"type", "join"}, {"room", code}, {"name", name_}});
    thread_ = std::thread([this] { run(); });
  }
  ~Player() { wait(); }
  // Until the phone has heard that the game is over.
  void wait() {
    if (thread_.joinable()) thread_.join();
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  std::function<bool(const json& screen)> drop = [](const json&) { return false; };
  // A dropped phone comes back as a new phone, which asks for the seat by this name.
  std::string new_phone_as;
  std::vector<json> screens;  // every screen shown, in order
  std::string token;
  bool over = false;
  int comebacks = 0;

 private:
  void run() {
    while (std::optional<json> message = phone_->receive()) {
      if ((*message)["type"] == "seated") token = (*message)["token"];
      if ((*message)["type"] != "screen") continue;
      screens.push_back(*message);
      if (message->value("over", false)) {
        over = true;
        return;
      }
      const std::string ask = (*message)["ask"];
      if (ask.empty()) continue;
      if (drop(*message)) {
        // The phone sleeps through the question, then comes back on a new connection.
        phone_->close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        phone_ = std::make_unique<PhoneClient>(port_);
        if (new_phone_as.empty())
          phone_->send({{"type", "back"}, {"token", token}});
        else
          phone_->send({{"type", "join"}, {"room", code_}, {"name", new_phone_as}});
        ++comebacks;
        continue;
      }
      json reply = answer_(*message);
      if (reply.empty()) continue;
      reply["type"] = ask;
      reply["token"] = token;
      reply["question"] = (*message)["question"];
      phone_->send(reply);
    }
  }

  std::string name_, code_;
  Answerer answer_;
  unsigned short port_;
  std::unique_ptr<PhoneClient> phone_;
  std::thread thread_;
};

// An audience phone: watches the room from `from` and at each vote picks the `nth` of the items
// offered, counted round them, until the game is over.
class AudiencePhone {
 public:
  AudiencePhone(unsigned short port, const std::string& code, const std::string& from,
                std::size_t nth)
      : phone_(port, "", from, "/watch"), nth_(nth) {
    phone_.send({{"type", "join"}, {"room", code}});
    EXPECT_EQ(phone_.receive().value_or(json::object()).value("type", ""), "watching");
    thread_ = std::thread([this] { run(); });
  }
  ~AudiencePhone() { wait(); }
  AudiencePhone(const AudiencePhone&) = delete;
  AudiencePhone& operator=(const AudiencePhone&) = delete;
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

  std::vector<json> results;  // each turn's results as the phone read them
  json last;                  // the screen at the end

 private:
  void run() {
    while (std::optional<json> message = phone_.receive()) {
      if ((*message)["type"] != "screen") continue;
      last = *message;
      if (message->value("over", false)) return;
      if (message->contains("results")) results.push_back(*message);
      if ((*message)["ask"] != "vote") continue;
      const json& items = (*message)["items"];
      phone_.send({{"type", "vote"},
                   {"question", (*message)["question"]},
                   {"slot", items[nth_ % items.size()]["slot"]}});
    }
  }

  PhoneClient phone_;
  std::size_t nth_;
  std::thread thread_;
};

// The first candidate, the file's definition kept, an invention of one's own, the first item
// offered.
json plain_answer(const std::string& name, const json& screen) {
  const std::string ask = screen["ask"];
  if (ask == "pick") return {{"item", 1}};
  if (ask == "reword") return {{"text", ""}};
  if (ask == "invent") return {{"text", "made up by " + name}};
  if (ask == "vote") return {{"slot", screen["items"][0]["slot"]}};
  return {};
}

class PartyGameTest : public ::testing::Test {
 protected:
  // The party's clock for the tests of a fixture; none by default.
  static inline std::optional<std::chrono::seconds> clock;
  // The proxy before the party's server, for the tests of a fixture; none by default.
  static inline std::optional<PublicUrl> public_url;
  test_support::ScriptedBackend keys;
  std::vector<record::DEFINITION> words = test_support::numbered_words(30, 30);
  test_support::GameFolder folder{words};
  game::Morv game;
  PhoneParty phones{"127.0.0.1", 0, clock, public_url};
  int seats_handed_over = 0;
  std::vector<std::unique_ptr<Player>> players;
  std::function<bool(const std::string& screen)> skip = [](const std::string&) { return false; };
  bool ctrl_c_at_results = false;              // the host ends the program at the first results
  std::function<void()> at_each_wait = [] {};  // before the host looks at the screen
  std::vector<std::string> results;
  std::string lobby;  // as the host last saw it

  void SetUp() override {
    game.answers = &phones.answers();
    keys.wait_for_wakes(std::chrono::seconds(10));
    phones.start();
  }

  Player& seat(const std::string& name, Player::Answerer answer) {
    players.push_back(std::make_unique<Player>(phones.server().port(), name, std::move(answer)));
    players.back()->play(phones.room().code());
    return *players.back();
  }
  void wait_for_phones() {
    for (auto& player : players) player->wait();
  }
  Player& seat(const std::string& name) {
    return seat(name, [name](const json& screen) { return plain_answer(name, screen); });
  }

  // The host at the keyboard: starts once everyone is seated, sets the target, presses a key for
  // the title, the results and the score tables, and Esc where `skip` says.
  int play() {
    keys.seat_player([this] {
      at_each_wait();
      const std::string screen = shared_screen();
      if (has(screen, "Party on phones") || has(screen, "Score needed")) {
        EXPECT_FALSE(has(screen, "TTT")) << screen;  // the party's screens cover the title's cells
      }
      if (has(screen, "Party on phones")) {
        lobby = screen;
        if (phones.room().seats() == static_cast<int>(players.size())) keys.type("\n");
      } else if (has(screen, "Score needed")) {
        keys.type("5\n");
      } else if (has(screen, "A new phone asks for")) {
        ++seats_handed_over;
        keys.type("y");
      } else if (has(screen, "Waiting for")) {
        if (skip(screen)) keys.press(pc::keys::ESC);
      } else if (has(screen, "Correct choice was") && ctrl_c_at_results) {
        keys.press(pc::keys::BREAK);
      } else {
        if (has(screen, "Correct choice was")) results.push_back(screen);
        if (has(screen, "Correct choice was") || has(screen, "Scores at end of round")) {
          EXPECT_TRUE(has(screen, "The host goes on: press any key.")) << screen;
        }
        keys.type(" ");
      }
    });
    game::start_services(keys);
    pc::machine().before_early_end([this] {  // as the program does
      phones.over(game);
      return phones.error_note();
    });
    const int status = game.run();
    phones.over(game);
    return status;
  }
};

TEST_F(PartyGameTest, ThreePhonesPlayAWholeGameToTheWinner) {
  Player& ann = seat("ann");
  seat("bob");
  seat("cy");
  EXPECT_EQ(play(), 0);
  EXPECT_EQ(game.NP, 3);
  EXPECT_EQ(std::string(game.NAM[1]), "Ann");
  EXPECT_GE(game.total(game.winner()), 5);
  ASSERT_FALSE(results.empty());
  EXPECT_TRUE(has(results.front(), "Correct choice was"));
  wait_for_phones();
  // Every question came to the phones, and the winner to each of them.
  bool picked = false, voted = false, invented = false, reworded = false;
  for (const json& screen : ann.screens) {
    picked |= screen["ask"] == "pick";
    voted |= screen["ask"] == "vote";
    invented |= screen["ask"] == "invent";
    reworded |= screen["ask"] == "reword";
  }
  EXPECT_TRUE(picked && voted && invented && reworded);
  EXPECT_TRUE(ann.over);
  EXPECT_EQ(phones.error_note(), "");
  // Every phone, the chooser's too, followed the game: each turn's results with every voter's
  // pick and the phone's own points, the score tables, and at the end the winner with the table.
  const std::string winner(game.NAM[game.winner()]);
  for (const auto& player : players) {
    int results_seen = 0, round_points = 0, tables = 0;
    for (const json& screen : player->screens) {
      if (screen.contains("results")) {
        ++results_seen;
        round_points += screen["round_points"].get<int>();
        EXPECT_EQ(screen["picks"].size(), 2u);
        EXPECT_TRUE(has(screen["results"][0], "Correct choice was"));
        EXPECT_EQ(screen["host"], "The host goes on with a key.");
      }
      if (screen.contains("scores")) ++tables;
      if (screen["ask"] != "") {
        EXPECT_TRUE(has(screen.value("turn", ""), "Round ")) << screen;
      }
    }
    const json& last = player->screens.back();
    EXPECT_EQ(results_seen, 3 * game.ROUND);
    EXPECT_EQ(tables, game.ROUND + 1);  // each round's, and the last screen's
    EXPECT_EQ(last["winner"], winner);
    EXPECT_EQ(last["scores"].size(), 3u);
    EXPECT_EQ(round_points, last["points"].get<int>());
  }
}

// A browser's /screen page as a test sees it: the viewer's picture, rebuilt on a thread of its
// own from every message its WebSocket receives, which it keeps too.
class Viewer {
 public:
  Viewer(unsigned short port, const std::string& code, bool hide_code)
      : phone_(port, "", "127.0.0.1", "/watch") {
    phone_.send({{"type", "view"}, {"room", code}, {"hide_code", hide_code}});
    thread_ = std::thread([this] {
      while (std::optional<json> message = phone_.receive()) {
        std::lock_guard hold(lock_);
        picture_.apply(*message);
        texts_.push_back(message->dump());
        changed_.notify_all();
      }
    });
  }
  ~Viewer() { closed(); }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Waits a little for the picture to be `screen`; where it still differs, "" where it does not.
  std::string shows(const pc::CellMemory& screen) {
    std::unique_lock hold(lock_);
    std::string difference = "no picture";
    changed_.wait_for(hold, std::chrono::seconds(5), [&] {
      difference = picture_.has_picture() ? picture_.difference(screen) : "no picture";
      return difference.empty();
    });
    return difference;
  }
  std::string text() {
    std::lock_guard hold(lock_);
    return picture_.text();
  }
  // Every message, once the server has closed the connection.
  const std::vector<std::string>& closed() {
    if (thread_.joinable()) thread_.join();
    return texts_;
  }

 private:
  PhoneClient phone_;
  std::mutex lock_;
  std::condition_variable changed_;
  test_support::ScreenViewer picture_;
  std::vector<std::string> texts_;
  std::thread thread_;
};

// Two viewers of the screen follow a whole game: at every wait the picture of the one is the
// shared screen; the other, which hides the room code, is the same but in the lobby, where it
// shows neither the code nor its QR code, and it is never sent the code.
TEST_F(PartyGameTest, TheScreensViewersSeeEveryScreenAndOneNeverTheCode) {
  Viewer viewer(phones.server().port(), phones.room().code(), false);
  Viewer hiding(phones.server().port(), phones.room().code(), true);
  for (const char* name : {"ann", "bob", "cy"}) seat(name);
  int compared = 0, in_lobby = 0;
  at_each_wait = [&] {
    const pc::CellMemory& screen = pc::machine().screen();
    ASSERT_EQ(viewer.shows(screen), "") << shared_screen();
    ++compared;
    if (!has(shared_screen(), "Party on phones")) {
      ASSERT_EQ(hiding.shows(screen), "") << shared_screen();
      return;
    }
    ++in_lobby;
    EXPECT_NE(viewer.text().find("\u2580"), std::string::npos);  // the QR code's half blocks
    ASSERT_NE(hiding.shows(screen), "");
    const std::string hidden = hiding.text();
    EXPECT_TRUE(has(hidden, "and type the room code")) << hidden;
    for (const char* part : {"\u2580", "\u2584", "\u2588", phones.room().code().c_str()})
      EXPECT_FALSE(has(hidden, part)) << hidden;
  };
  EXPECT_EQ(play(), 0);
  EXPECT_GT(in_lobby, 0);
  EXPECT_GT(compared, 20);
  for (Viewer* v : {&viewer, &hiding}) EXPECT_EQ(json::parse(v->closed().back())["type"], "over");
  auto with_code = [&](const std::string& text) { return has(text, phones.room().code()); };
  EXPECT_TRUE(std::any_of(viewer.closed().begin(), viewer.closed().end(), with_code));
  EXPECT_FALSE(std::any_of(hiding.closed().begin(), hiding.closed().end(), with_code));
}

// Ctrl-C at the keyboard ends the program, and every phone hears at once that the game is over.
TEST_F(PartyGameTest, CtrlCAtTheKeyboardTellsThePhones) {
  for (const char* name : {"ann", "bob", "cy"}) seat(name);
  ctrl_c_at_results = true;
  int status = 0;
  try {
    play();
  } catch (const test_support::Terminated& end) {
    status = end.status;
    EXPECT_EQ(end.note, "");  // the phones' connections ended as they should
  }
  EXPECT_EQ(status, 255);
  wait_for_phones();
  for (const auto& player : players) EXPECT_TRUE(player->over);
}

// Ctrl-C in the lobby, where the game has no players yet: the seated phones hear it is over.
TEST_F(PartyGameTest, CtrlCInTheLobbyTellsThePhones) {
  Player& ann = seat("ann");
  keys.seat_player([this] {
    if (phones.room().seats() == 1) keys.press(pc::keys::BREAK);
  });
  game::start_services(keys);
  pc::machine().before_early_end([this] {
    phones.over(game);
    return phones.error_note();
  });
  keys.type("\n");  // past the title
  EXPECT_THROW(game.run(), test_support::Terminated);
  ann.wait();
  EXPECT_TRUE(ann.over);
}

// Enter pressed while the first phone takes its seat, before the lobby has shown it: the game
// starts with that seat, on that one Enter.
TEST_F(PartyGameTest, EnterJustAfterTheFirstSeatStarts) {
  int enters = 0;
  keys.seat_player([this, &enters] {
    const std::string screen = shared_screen();
    if (has(screen, "Party on phones") && enters == 0) {
      ++enters;
      seat("ann");
      while (phones.room().seats() == 0) std::this_thread::yield();
      keys.type("\n");
    } else if (has(screen, "Party on phones")) {
      keys.press(pc::keys::BREAK);  // the Enter was lost
    } else if (has(screen, "Score needed")) {
      keys.type("5\n");
    } else if (!has(screen, "Waiting for")) {
      keys.type(" ");
    }
  });
  game::start_services(keys);
  pc::machine().before_early_end([this] {
    phones.over(game);
    return phones.error_note();
  });
  EXPECT_EQ(game.run(), 0);
  phones.over(game);
  EXPECT_EQ(game.NP, 1);
}

TEST_F(PartyGameTest, TwoPhonesInventNothing) {
  Player& ann = seat("ann");
  seat("bob");
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  EXPECT_GE(game.total(game.winner()), 5);
  for (const json& screen : ann.screens) EXPECT_NE(screen["ask"], "invent");
}

TEST_F(PartyGameTest, OnePhoneIsAQuizOfVotesAlone) {
  Player& solo = seat("solo");
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  for (const json& screen : solo.screens)
    EXPECT_TRUE(screen["ask"] == "vote" || screen["ask"] == "") << screen;
  EXPECT_GE(game.SCORE[1][1], 5);  // a quiz: only right answers score
}

TEST_F(PartyGameTest, TheChoosersPrivateScreensGoToTheChooserAlone) {
  Player& ann = seat("ann");
  Player& bob = seat("bob");
  seat("cy");
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  auto saw = [](const Player& player, const char* field, const char* ask) {
    for (const json& screen : player.screens)
      if (screen.contains(field) && screen["ask"] == ask) return true;
    return false;
  };
  EXPECT_TRUE(saw(ann, "candidates", "pick"));
  EXPECT_TRUE(saw(ann, "definition", "reword"));
  // Bob saw candidates only on his own turns: every screen with them came while he chose.
  for (const json& screen : bob.screens)
    if (screen.contains("candidates") || screen.contains("definition")) {
      EXPECT_TRUE(screen["ask"] == "pick" || screen["ask"] == "reword" || screen["sent"] == true);
    }
}

TEST_F(PartyGameTest, MoreWordsThenAWordOfOnesOwnAndTextAsTyped) {
  int picks = 0;
  seat("ann", [&picks](const json& screen) {
    if (screen["ask"] == "pick") return json{{"item", ++picks == 1 ? 5 : 4}};
    if (screen["ask"] == "own")
      return json{{"word", "zorbit"}, {"speech", "verb"}, {"definition", "to orbit\u0007 oddly"}};
    return plain_answer("ann", screen);
  });
  Player& bob = seat("bob", [](const json& screen) {
    if (screen["ask"] == "invent") return json{{"text", "caf\u00e9 \u2603 \tnoir"}};
    return plain_answer("bob", screen);
  });
  seat("cy");
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  ASSERT_FALSE(results.empty());
  EXPECT_TRUE(has(results.front(), "File definition of zorbit:")) << results.front();
  EXPECT_TRUE(has(results.front(), "to orbit oddly"));  // the bell left out
  // A second set of candidates came to the chooser before the word of her own.
  EXPECT_GE(picks, 2);
  // Bob's invention, in code page 437 and back, as the voters were offered it.
  bool offered = false;
  for (const json& screen : players[2]->screens)
    for (const json& item : screen.value("items", json::array()))
      offered |= item["text"] == "Caf\u00e9  noir";
  EXPECT_TRUE(offered);
  EXPECT_TRUE(bob.over);
}

TEST_F(PartyGameTest, APhoneReconnectsInTheMiddleOfTheVote) {
  seat("ann");
  Player& bob = seat("bob");
  seat("cy");
  std::atomic<int> drops = 0;
  bob.drop = [&](const json& screen) { return screen["ask"] == "vote" && drops++ == 0; };
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  EXPECT_EQ(bob.comebacks, 1);
  EXPECT_GE(game.total(game.winner()), 5);
  // The vote came again on the new connection and was answered there.
  int votes = 0;
  for (const json& screen : bob.screens) votes += screen["ask"] == "vote";
  EXPECT_GE(votes, 2);
}

// Bob's phone dies at a vote; a new phone asks for his seat by his name, the host hands it over,
// and the new phone answers the vote and plays on.
TEST_F(PartyGameTest, ASeatComesBackOnANewPhone) {
  seat("ann");
  Player& bob = seat("bob");
  seat("cy");
  std::atomic<int> drops = 0;
  bob.drop = [&](const json& screen) { return screen["ask"] == "vote" && drops++ == 0; };
  bob.new_phone_as = "BOB";
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  EXPECT_EQ(bob.comebacks, 1);
  EXPECT_EQ(seats_handed_over, 1);
  EXPECT_TRUE(bob.over);
  EXPECT_GE(game.total(game.winner()), 5);
  int votes = 0;
  for (const json& screen : bob.screens) votes += screen["ask"] == "vote";
  EXPECT_GE(votes, 2);
  EXPECT_EQ(std::string(game.NAM[2]), "Bob");
}

TEST_F(PartyGameTest, ASkippedPlayerInventsNothingAndMisses) {
  seat("ann");
  seat("bob");
  Player& cy = seat("cy", [](const json&) { return json{}; });  // never answers
  skip = [](const std::string& screen) { return has(screen, "Waiting for Cy ("); };
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  EXPECT_EQ(game.SCORE[3][1], 0);  // never guessed
  EXPECT_EQ(game.SCORE[3][2], 0);  // nobody was fooled by an empty invention
  EXPECT_GE(game.total(game.winner()), 5);
  bool told = false;
  for (const json& screen : cy.screens) told |= screen.value("skipped", false);
  EXPECT_TRUE(told);
}

// With a clock, a phone that never answers is skipped when its time runs out, as by the host.
class TimedPartyGameTest : public PartyGameTest {
 protected:
  static void SetUpTestSuite() { clock = std::chrono::seconds(1); }
  static void TearDownTestSuite() { clock.reset(); }
};

TEST_F(TimedPartyGameTest, AClockThatRunsOutSkipsTheSeat) {
  seat("ann");
  seat("bob");
  Player& cy = seat("cy", [](const json&) { return json{}; });  // never answers
  bool counted = false;
  skip = [&counted](const std::string& screen) {
    counted |= has(screen, " s; Esc: go on)");
    return has(screen, "(Esc: go on without)");  // Cy's turn as chooser has no clock
  };
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  EXPECT_TRUE(counted);
  EXPECT_EQ(game.SCORE[3][1], 0);
  EXPECT_GE(game.total(game.winner()), 5);
  int timed = 0, skipped = 0;
  for (const json& screen : cy.screens) {
    timed += screen.value("seconds", 0) == 1;
    skipped += screen.value("skipped", false);
  }
  EXPECT_GT(timed, 0);
  // Every invention and vote of Cy's ran out; the host skipped Cy's turns as chooser besides.
  EXPECT_GE(skipped, timed);
}

class ProxiedPartyGameTest : public PartyGameTest {
 protected:
  // https://ppp...p/, as long as the lobby shows.
  static void SetUpTestSuite() {
    public_url = PublicUrl{"https", std::string(LOBBY_LINK_ROOM - 9, 'p'), std::nullopt};
  }
  static void TearDownTestSuite() { public_url.reset(); }
};

// Behind a proxy the lobby gives the proxy's link, the longest whole on its row within the border,
// and the phones play through the server as before.
TEST_F(ProxiedPartyGameTest, TheLobbyGivesTheProxysLink) {
  seat("ann");
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  ASSERT_EQ(phones.link().size(), LOBBY_LINK_ROOM);
  EXPECT_TRUE(has(lobby, phones.link() + "║\n║")) << lobby;
}

// The address of the `n`th of many clients on the loopback, none of them the phones' 127.0.0.1.
std::string loopback(std::size_t n) {
  return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(1 + n % 250);
}

// Three players and an audience of fifty, which votes for every item of the menu in turn, each
// phone once; the players vote once the audience has. The audience is never seated nor scored,
// and each turn's results gain a line, on the shared screen's results window at its last row,
// with how many of the audience found the real meaning, as the audience's phones were told.
TEST_F(PartyGameTest, AnAudienceOfFiftyVotesApartFromThePlayers) {
  constexpr std::size_t AUDIENCE = 50;
  std::vector<std::unique_ptr<AudiencePhone>> audience;
  for (std::size_t i = 0; i < AUDIENCE; ++i)
    audience.push_back(std::make_unique<AudiencePhone>(phones.server().port(), phones.room().code(),
                                                       loopback(i / 10), i));
  auto after_the_audience = [this](const std::string& name) {
    return [this, name](const json& screen) {
      for (int tries = 0; screen["ask"] == "vote" && tries < 1000; ++tries) {
        if (phones.room().audience_votes().size() == AUDIENCE) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return plain_answer(name, screen);
    };
  };
  for (const char* name : {"ann", "bob", "cy"}) seat(name, after_the_audience(name));
  EXPECT_EQ(play(), 0);
  wait_for_phones();
  for (auto& phone : audience) phone->wait();
  EXPECT_EQ(game.NP, 3);
  EXPECT_EQ(phones.room().seats(), 3);
  const std::size_t turns = results.size();
  ASSERT_GE(turns, 3u);
  // Each turn gives each of the two voters at most one point for a right pick or a fooling
  // definition; the audience's votes would give dozens.
  int points = 0;
  for (game::Integer J = 1; J <= game.NP; ++J) points += game.SCORE[J][1] + game.SCORE[J][2];
  EXPECT_LE(points, static_cast<int>(2 * turns));
  const game::layout::Rect window = game::layout::results_window(game.NP);
  std::vector<std::string> lines;
  for (std::size_t turn = 0; turn < turns; ++turn) {
    std::size_t found = 0;
    for (const auto& phone : audience) {
      ASSERT_EQ(phone->results.size(), turns);
      found += phone->results[turn]["found"].get<bool>();
      EXPECT_EQ(phone->results[turn]["picks"].size(), 2u);
    }
    const std::string& line =
        lines.emplace_back("Audience: " + std::to_string(found) + " of 50 found the real meaning.");
    std::vector<std::string> rows;
    std::istringstream picture(results[turn]);
    for (std::string row; std::getline(picture, row);) rows.push_back(row);
    ASSERT_GT(rows.size(), static_cast<std::size_t>(window.bottom));
    const std::string interior =
        line + std::string(window.right - window.left + 1 - line.size(), ' ');
    EXPECT_EQ(rows[window.bottom - 1],
              std::string(window.left - 2, ' ') + "\u2551" + interior + "\u2551")
        << results[turn];
    EXPECT_EQ(audience[0]->results[turn]["results"].back(), line);
  }
  // The players' phones read the same line.
  for (const auto& player : players) {
    std::vector<std::string> read;
    for (const json& screen : player->screens)
      if (screen.contains("results")) read.push_back(screen["results"].back());
    EXPECT_EQ(read, lines);
  }
  for (const auto& phone : audience) {
    EXPECT_EQ(phone->last["winner"], std::string(game.NAM[game.winner()]));
    EXPECT_EQ(phone->last["scores"].size(), 3u);
  }
}

TEST_F(PartyGameTest, SixtyIdleConnectionsBesideAGame) {
  std::vector<std::unique_ptr<PhoneClient>> idle;
  idle.reserve(60);
  for (std::size_t i = 0; i < 60; ++i)
    idle.push_back(std::make_unique<PhoneClient>(phones.server().port(), "", loopback(i / 6)));
  seat("ann");
  seat("bob");
  seat("cy");
  EXPECT_EQ(play(), 0);
  EXPECT_GE(game.total(game.winner()), 5);
  EXPECT_EQ(phones.server().connections(), 63u);
}

TEST_F(PartyGameTest, ConnectionsAboveTheCapAreClosed) {
  std::vector<std::unique_ptr<PhoneClient>> idle;
  idle.reserve(MAX_CONNECTIONS);
  for (std::size_t i = 0; i < MAX_CONNECTIONS; ++i)
    idle.push_back(std::make_unique<PhoneClient>(phones.server().port(), "", loopback(i / 4)));
  EXPECT_THROW(PhoneClient extra(phones.server().port()), std::exception);
  idle.pop_back();
  for (int tries = 0; phones.server().connections() == MAX_CONNECTIONS && tries < 100; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NO_THROW(PhoneClient again(phones.server().port()));
}

TEST(LinkHost, TheAddressThePhonesOpen) {
  EXPECT_EQ(link_host("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(link_host("::1"), "[::1]");
  EXPECT_EQ(link_host("0.0.0.0"), network_address());
  EXPECT_EQ(link_host("::"), network_address());
}

TEST_F(PartyGameTest, OnlyThePartysOwnPageMayOpenAWebSocket) {
  const std::string host = "127.0.0.1:" + std::to_string(phones.server().port());
  EXPECT_NO_THROW(PhoneClient own(phones.server().port(), "http://" + host));
  EXPECT_THROW(PhoneClient other(phones.server().port(), "http://elsewhere.example"),
               std::exception);
}

TEST_F(PartyGameTest, AnOversizedMessageClosesItsConnection) {
  PhoneClient phone(phones.server().port());
  phone.send_text(std::string(MESSAGE_LIMIT + 1, 'x'));
  EXPECT_FALSE(phone.receive());
  PhoneClient other(phones.server().port());
  other.send_text("not json");
  std::optional<json> refused = other.receive();
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["reason"], "not JSON");
}

}  // namespace
}  // namespace party
