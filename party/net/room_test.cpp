// The room: who gets a seat, who comes back, and which replies act, on messages given directly.
#include "party/net/room.h"

#include <gtest/gtest.h>

namespace party {
namespace {

using nlohmann::json;

class RoomTest : public ::testing::Test {
 protected:
  std::map<ConnectionId, std::vector<json>> sent;
  Room room{
      "ACDEF",
      [this](ConnectionId to, const std::string& text) { sent[to].push_back(json::parse(text)); },
      [this](const std::vector<ConnectionId>& to, const SharedText& text) {
        for (ConnectionId c : to) sent[c].push_back(json::parse(*text));
      }};
  Clock::time_point now = Clock::now();

  void say(ConnectionId from, const json& message, const std::string& address = "10.0.0.2") {
    room.receive(from, address, message.dump(), now);
  }
  void say_as_audience(ConnectionId from, const json& message,
                       const std::string& address = "10.0.0.2") {
    room.receive_from_audience(from, address, message.dump(), now);
  }
  // An audience phone on `connection`, in the room.
  void watch(ConnectionId connection) {
    say_as_audience(connection, {{"type", "join"}, {"room", "ACDEF"}});
  }
  // Seats a phone on `connection` and gives its token.
  std::string join(ConnectionId connection, const std::string& name) {
    say(connection, {{"type", "join"}, {"room", "ACDEF"}, {"name", name}});
    return last(connection).value("token", "");
  }
  json last(ConnectionId connection) {
    // The last message but a screen, which follows a seat or an answer.
    for (auto it = sent[connection].rbegin(); it != sent[connection].rend(); ++it)
      if ((*it)["type"] != "screen") return *it;
    return {};
  }
  json screen(ConnectionId connection) {
    for (auto it = sent[connection].rbegin(); it != sent[connection].rend(); ++it)
      if ((*it)["type"] == "screen") return *it;
    return {};
  }
  // The number of the question the phone on `connection` was shown last.
  long long question(ConnectionId connection) { return screen(connection).value("question", 0); }
  // An answer of seat `token` to question `asked`: `fields` with the type, token and question.
  static json reply(const char* type, const std::string& token, long long asked, json fields) {
    fields["type"] = type;
    fields["token"] = token;
    fields["question"] = asked;
    return fields;
  }
};

TEST_F(RoomTest, SeatsGetTheirOwnRandomTokens) {
  const std::string a = join(1, "ann"), b = join(2, "bob");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(room.seats(), 2);
  EXPECT_EQ(room.name(2), "bob");
  EXPECT_EQ(last(2)["seat"], 2);
  EXPECT_EQ(screen(1)["ask"], "");
}

TEST_F(RoomTest, RepliesThatDoNotAct) {
  const std::string ann = join(1, "ann"), bob = join(2, "bob");
  room.close_doors();
  room.show(1, {{"word", "noun1"}}, Ask::VOTE, {1, 3});
  room.show(2, {{"word", "noun1"}}, Ask::INVENT);
  const long long q1 = question(1), q2 = question(2);
  ASSERT_NE(q1, q2);
  const struct {
    ConnectionId from;
    json message;
    std::string reason;
  } cases[] = {
      {1, reply("vote", bob, q1, {{"slot", 1}}), "not this seat's token"},
      {1, reply("vote", std::string(32, '0'), q1, {{"slot", 1}}), "not this seat's token"},
      {3, reply("vote", ann, q1, {{"slot", 1}}), "not seated"},
      {1, reply("vote", ann, q1, {{"slot", 2}}), "not one of the choices offered"},
      {1, reply("invent", ann, q1, {{"text", "x"}}), "not what was asked"},
      {1, reply("vote", ann, q2, {{"slot", 1}}), "that question has closed"},
      {2, reply("vote", bob, q2, {{"slot", 1}}), "not what was asked"},
      {1, {{"type", "join"}, {"room", "ACDEF"}, {"name", "again"}}, "already seated"},
      {4, {{"type", "join"}, {"room", "ACDEF"}, {"name", "late"}}, "the game has started"},
      {5, {{"type", "join"}, {"room", "ACDEX"}, {"name", "eve"}}, "wrong room code"},
      {6, {{"type", "back"}, {"token", std::string(32, '1')}}, "no such seat"},
      {7, {{"type", "vote"}}, "missing token"},
  };
  for (const auto& c : cases) {
    say(c.from, c.message);
    EXPECT_EQ(last(c.from)["type"], "refused") << c.message;
    EXPECT_EQ(last(c.from)["reason"], c.reason) << c.message;
  }
  EXPECT_FALSE(room.answer(1));
  EXPECT_FALSE(room.answer(2));
  EXPECT_EQ(room.seats(), 2);
}

TEST_F(RoomTest, AnAnswerActsOnceForItsSeat) {
  const std::string ann = join(1, "ann");
  room.show(1, {{"word", "noun1"}}, Ask::VOTE, {1, 3});
  const long long asked = question(1);
  say(1, reply("vote", ann, asked, {{"slot", 3}}));
  ASSERT_TRUE(room.answer(1));
  EXPECT_EQ(room.answer(1)->number, 3);
  EXPECT_EQ(screen(1)["sent"], true);
  say(1, reply("vote", ann, asked, {{"slot", 1}}));
  EXPECT_EQ(last(1)["reason"], "that question has closed");
  EXPECT_EQ(room.answer(1)->number, 3);
}

// A question closes when the game goes on without it (skipped) or asks the next one: a late answer
// is refused and the phone is shown where the game is now.
TEST_F(RoomTest, AnAnswerToAClosedQuestionIsRefused) {
  const std::string ann = join(1, "ann");
  room.show(1, {{"word", "noun1"}}, Ask::VOTE, {1, 3});
  const long long skipped = question(1);
  room.skip(1);
  EXPECT_EQ(screen(1)["skipped"], true);
  EXPECT_EQ(screen(1)["ask"], "");
  const std::size_t before = sent[1].size();
  say(1, reply("vote", ann, skipped, {{"slot", 1}}));
  EXPECT_EQ(last(1)["reason"], "that question has closed");
  ASSERT_EQ(sent[1].size(), before + 2);
  EXPECT_EQ(sent[1].back()["skipped"], true);
  EXPECT_FALSE(room.answer(1));

  room.show(1, {{"word", "noun2"}}, Ask::VOTE, {1, 3});
  const long long replaced = question(1);
  room.show(1, {{"word", "noun3"}}, Ask::VOTE, {2});
  say(1, reply("vote", ann, replaced, {{"slot", 1}}));
  EXPECT_EQ(last(1)["reason"], "that question has closed");
  EXPECT_EQ(screen(1)["word"], "noun3");
  say(1, reply("vote", ann, question(1), {{"slot", 2}}));
  ASSERT_TRUE(room.answer(1));
  EXPECT_EQ(room.answer(1)->number, 2);
}

// A pick is checked against the items offered: a blank candidate (the file running short) is not
// one of them.
TEST_F(RoomTest, APickIsOneOfTheItemsOffered) {
  const std::string ann = join(1, "ann");
  room.show(1, {{"text", "Choose a word"}}, Ask::PICK, {1, 4, 5});
  say(1, reply("pick", ann, question(1), {{"item", 2}}));
  EXPECT_EQ(last(1)["reason"], "not one of the choices offered");
  EXPECT_FALSE(room.answer(1));
  say(1, reply("pick", ann, question(1), {{"item", 4}}));
  ASSERT_TRUE(room.answer(1));
  EXPECT_EQ(room.answer(1)->number, 4);
}

TEST_F(RoomTest, APhoneComesBackToItsSeatAndQuestion) {
  const std::string ann = join(1, "ann");
  room.show(1, {{"word", "noun1"}}, Ask::INVENT);
  say(1, reply("invent", ann, question(1), {{"text", "kept"}}));
  room.closed(1);
  EXPECT_FALSE(room.connected(1));
  say(9, {{"type", "back"}, {"token", ann}});
  EXPECT_TRUE(room.connected(1));
  EXPECT_EQ(last(9)["seat"], 1);
  EXPECT_EQ(screen(9)["word"], "noun1");
  EXPECT_EQ(screen(9)["sent"], true);
  EXPECT_EQ(room.answer(1)->text, "kept");
}

// A phone back in the middle of a timed question reads the seconds left, not the whole time.
TEST_F(RoomTest, AClocksSecondsCountFromTheQuestion) {
  const std::string ann = join(1, "ann");
  room.show(1, {{"seconds", 30}}, Ask::VOTE, {2}, now);
  EXPECT_EQ(screen(1)["seconds"], 30);
  room.closed(1);
  now += std::chrono::seconds(12);
  say(2, {{"type", "back"}, {"token", ann}});
  EXPECT_EQ(screen(2)["seconds"], 18);
  now += std::chrono::seconds(60);
  say(3, {{"type", "back"}, {"token", ann}});
  EXPECT_EQ(screen(3)["seconds"], 0);
}

TEST_F(RoomTest, FailedJoinsAreLimitedInRateByAddress) {
  const json wrong = {{"type", "join"}, {"room", "XXXXX"}, {"name", "eve"}};
  const json right = {{"type", "join"}, {"room", "ACDEF"}, {"name", "eve"}};
  for (int i = 0; i < FAILED_JOINS; ++i) {
    say(1, wrong);
    EXPECT_EQ(last(1)["reason"], "wrong room code");
  }
  say(1, right);  // even the right code waits now
  EXPECT_EQ(last(1)["reason"], "too many tries: wait a little");
  say(2, right, "10.0.0.3");  // another address is not held up
  EXPECT_EQ(last(2)["type"], "seated");
  now += FAILED_JOIN_REFILL;
  say(1, {{"type", "join"}, {"room", "ACDEF"}, {"name", "eva"}});  // names are unique
  EXPECT_EQ(last(1)["type"], "seated");
}

// Many addresses, one wrong guess each: the room as a whole takes ROOM_FAILED_JOINS, then one
// each FAILED_JOIN_REFILL. A player who mistyped gets in once the sweep gives way for a moment.
TEST_F(RoomTest, FailedJoinsAreLimitedInRateForTheWholeRoom) {
  const json wrong = {{"type", "join"}, {"room", "XXXXX"}, {"name", "eve"}};
  const json right = {{"type", "join"}, {"room", "ACDEF"}, {"name", "ann"}};
  int judged = 0;
  for (ConnectionId c = 1; c <= 200; ++c) {
    if (c % 20 == 0) now += FAILED_JOIN_REFILL;
    say(c, wrong, "10.1.0." + std::to_string(c));
    judged += last(c)["reason"] == "wrong room code";
  }
  EXPECT_EQ(judged, ROOM_FAILED_JOINS + 10);
  say(500, right, "10.2.0.1");  // a right code is not judged either while the room waits
  EXPECT_EQ(last(500)["reason"], "too many tries: wait a little");
  now += FAILED_JOIN_REFILL;
  say(500, {{"type", "join"}, {"room", "ACDEH"}, {"name", "ann"}}, "10.2.0.1");
  EXPECT_EQ(last(500)["reason"], "wrong room code");
  now += FAILED_JOIN_REFILL;
  say(500, right, "10.2.0.1");
  EXPECT_EQ(last(500)["type"], "seated");
}

// A viewer of the screen (on the audience's connection) names the room code as a join does: its
// wrong codes and a join's share the tries of the address. A right code shows the picture, and no
// seat is taken.
TEST_F(RoomTest, AViewerNeedsTheRoomCodeWithTheTriesOfAJoin) {
  const json wrong_view = {{"type", "view"}, {"room", "XXXXX"}};
  const json right_view = {{"type", "view"}, {"room", "ACDEF"}};
  for (int i = 0; i < FAILED_JOINS; ++i) {
    if (i % 2)
      say_as_audience(1, wrong_view);
    else
      say(1, {{"type", "join"}, {"room", "XXXXX"}, {"name", "eve"}});
    EXPECT_EQ(last(1)["reason"], "wrong room code");
  }
  say_as_audience(1, right_view);
  EXPECT_EQ(last(1)["reason"], "too many tries: wait a little");
  now += FAILED_JOIN_REFILL;
  say_as_audience(1, right_view);
  EXPECT_EQ(last(1)["type"], "picture");
  EXPECT_EQ(room.seats(), 0);
  join(2, "ann");
  say(2, right_view);  // viewers are the audience's connections, never a seat's
  EXPECT_EQ(last(2)["reason"], "unknown type");
  // A viewer whose connection is gone is sent no more.
  const std::size_t before = sent[1].size();
  room.closed(1);
  pc::CellMemory screen;
  screen.put(1, 1, 'x', 0x07);
  room.screen_feed().frame(screen);
  EXPECT_EQ(sent[1].size(), before);
}

TEST_F(RoomTest, SixSeatsAtMost) {
  for (ConnectionId c = 1; c <= MAX_SEATS; ++c) join(c, "p" + std::to_string(c));
  say(7, {{"type", "join"}, {"room", "ACDEF"}, {"name", "seventh"}});
  EXPECT_EQ(last(7)["reason"], "the room is full");
}

TEST_F(RoomTest, NamesAreUniqueWhateverTheirCase) {
  join(1, "ann");
  say(2, {{"type", "join"}, {"room", "ACDEF"}, {"name", "ANN"}});
  EXPECT_EQ(last(2)["reason"], "that name is taken");
  EXPECT_EQ(join(3, "anne").size(), TOKEN_DIGITS);
  EXPECT_EQ(room.seats(), 2);
}

// Once the game has started, a join with an away seat's name asks the host for that seat; handed
// over, the new phone has the seat and its question, and the old token acts no more.
TEST_F(RoomTest, AnAwaySeatGoesToANewPhoneWhenTheHostSaysSo) {
  const std::string ann = join(1, "ann");
  join(2, "bob");
  room.close_doors();
  room.show(1, {{"text", "vote"}}, Ask::VOTE, {2});
  const json claim = {{"type", "join"}, {"room", "ACDEF"}, {"name", "Ann"}};
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& refused :
       {Case{"bob", "that seat's phone is connected"}, Case{"cy", "the game has started"}}) {
    say(8, {{"type", "join"}, {"room", "ACDEF"}, {"name", refused.name}});
    EXPECT_EQ(last(8)["reason"], refused.reason);
  }
  room.closed(1);
  say(8, claim);
  EXPECT_EQ(last(8)["type"], "claiming");
  EXPECT_EQ(room.claim(), 1);
  room.settle_claim(false);
  EXPECT_EQ(last(8)["reason"], "the host kept the seat for its phone");
  EXPECT_EQ(room.claim(), std::nullopt);
  say(9, claim);
  room.closed(9);  // a claim whose phone is gone is dropped
  EXPECT_EQ(room.claim(), std::nullopt);
  say(9, claim);
  room.settle_claim(true);
  const std::string fresh = last(9).value("token", "");
  EXPECT_EQ(last(9)["seat"], 1);
  EXPECT_NE(fresh, ann);
  EXPECT_EQ(screen(9)["ask"], "vote");
  say(1, {{"type", "back"}, {"token", ann}});
  EXPECT_EQ(last(1)["reason"], "no such seat");
  say(9, reply("vote", fresh, question(9), {{"slot", 2}}));
  EXPECT_EQ(room.answer(1)->number, 2);
}

TEST_F(RoomTest, ScreensGoToTheirSeatAlone) {
  join(1, "ann");
  join(2, "bob");
  room.show(1, {{"definition", "the real one"}}, Ask::REWORD);
  EXPECT_EQ(screen(1)["definition"], "the real one");
  for (const json& message : sent[2]) EXPECT_FALSE(message.contains("definition"));
}

// The audience's connections have their own few messages: nothing they send acts for a seat, not
// even a seat's own reply with its token, and each phone votes once on the audience's question.
TEST_F(RoomTest, TheAudienceVotesOnceAndNeverForASeat) {
  const std::string ann = join(1, "ann");
  room.close_doors();
  room.show(1, {{"text", "vote"}}, Ask::VOTE, {1, 3});
  room.show_audience({{"text", "vote"}}, Ask::VOTE, {1, 2, 3});
  say_as_audience(30, {{"type", "vote"}, {"question", 1}, {"slot", 1}});
  EXPECT_EQ(last(30)["reason"], "not watching");
  watch(30);
  EXPECT_EQ(last(30)["type"], "watching");
  const long long seats_question = question(1), audience_question = question(30);
  ASSERT_NE(audience_question, 0);
  ASSERT_NE(seats_question, audience_question);
  auto vote = [](long long asked, int slot) {
    return json{{"type", "vote"}, {"question", asked}, {"slot", slot}};
  };
  const struct {
    json message;
    std::string reason;
  } cases[] = {
      {reply("vote", ann, seats_question, {{"slot", 1}}), "the audience answers for no seat"},
      {{{"type", "back"}, {"token", ann}}, "the audience answers for no seat"},
      {vote(seats_question, 1), "that question has closed"},
      {{{"type", "invent"}, {"question", seats_question}, {"text", "x"}}, "unknown type"},
      {vote(audience_question, 4), "not one of the choices offered"},
      {{{"type", "join"}, {"room", "ACDEF"}}, "already watching"},
      {{{"type", "join"}, {"room", "ACDEF"}, {"name", "ann"}}, "already watching"},
  };
  for (const auto& c : cases) {
    say_as_audience(30, c.message);
    EXPECT_EQ(last(30)["type"], "refused") << c.message;
    EXPECT_EQ(last(30)["reason"], c.reason) << c.message;
  }
  EXPECT_FALSE(room.answer(1));
  EXPECT_TRUE(room.audience_votes().empty());
  EXPECT_EQ(room.seats(), 1);

  say_as_audience(30, vote(audience_question, 2));
  EXPECT_EQ(screen(30)["sent"], true);
  EXPECT_EQ(screen(30)["ask"], "");
  say_as_audience(30, vote(audience_question, 3));
  EXPECT_EQ(last(30)["reason"], "that question has closed");
  EXPECT_EQ(room.audience_votes(), std::vector<int>{2});
  EXPECT_FALSE(room.answer(1));
  say(1, reply("vote", ann, seats_question, {{"slot", 3}}));  // the seat's own vote still acts
  EXPECT_EQ(room.answer(1)->number, 3);
}

// A player's join that finds no seat is sent to the audience, which takes the same code.
TEST_F(RoomTest, NoSeatLeftSendsTheJoinToTheAudience) {
  for (ConnectionId c = 1; c <= MAX_SEATS; ++c) join(c, "p" + std::to_string(c));
  say(7, {{"type", "join"}, {"room", "ACDEF"}, {"name", "seventh"}});
  room.close_doors();
  room.closed(1);
  say(8, {{"type", "join"}, {"room", "ACDEF"}, {"name", "late"}});
  say(9, {{"type", "join"}, {"room", "ACDEF"}, {"name", "p1"}});  // an away seat is claimed
  EXPECT_EQ(last(7)["watch"], true);
  EXPECT_EQ(last(8)["watch"], true);
  EXPECT_EQ(last(9)["type"], "claiming");
  watch(7);
  EXPECT_EQ(last(7)["type"], "watching");
  EXPECT_EQ(room.seats(), MAX_SEATS);
}

// Failed joins of the audience and of the players draw on the same tries of an address.
TEST_F(RoomTest, TheAudiencesFailedJoinsCountAsThePlayers) {
  for (int i = 0; i < FAILED_JOINS; ++i) {
    say_as_audience(1, {{"type", "join"}, {"room", "XXXXX"}});
    EXPECT_EQ(last(1)["reason"], "wrong room code");
  }
  say(2, {{"type", "join"}, {"room", "ACDEF"}, {"name", "ann"}});
  EXPECT_EQ(last(2)["reason"], "too many tries: wait a little");
  watch(3);
  EXPECT_EQ(last(3)["reason"], "too many tries: wait a little");
  now += FAILED_JOIN_REFILL;
  watch(3);
  EXPECT_EQ(last(3)["type"], "watching");
}

// The audience's clock counts down as a seat's does: a phone that joins in the middle of a timed
// vote reads the seconds left, while those that watched are sent the screen as it was shown.
TEST_F(RoomTest, AnAudiencePhoneThatJoinsLateReadsTheSecondsLeft) {
  watch(31);
  room.show_audience({{"text", "vote"}, {"seconds", 30}}, Ask::VOTE, {1, 2}, now);
  room.release_audience();
  now += std::chrono::milliseconds(12'500);
  watch(32);
  EXPECT_EQ(screen(31)["seconds"], 30);
  EXPECT_EQ(screen(32)["seconds"], 18);
  EXPECT_EQ(screen(32)["question"], screen(31)["question"]);
  now += std::chrono::seconds(60);
  watch(33);
  EXPECT_EQ(screen(33)["seconds"], 0);
}

// After the vote each phone that voted is told whether it found the answer; a new question forgets
// the votes, and a phone that goes takes its vote with it. What the game shows the audience waits
// for the release, in its order; a phone that joins meanwhile reads the new screen at once.
TEST_F(RoomTest, TheAudienceHearsWhetherItFoundTheAnswer) {
  for (ConnectionId c : {31, 32, 33, 34}) watch(c);
  const std::string waiting = screen(31)["text"];
  EXPECT_EQ(screen(34)["text"], waiting);
  room.show_audience({{"text", "vote"}}, Ask::VOTE, {1, 2});
  EXPECT_EQ(screen(31)["text"], waiting);
  watch(36);
  EXPECT_EQ(screen(36)["ask"], "vote");
  room.release_audience();
  EXPECT_EQ(screen(31)["ask"], "vote");
  EXPECT_EQ(sent[36].size(), 2U);  // "watching" and the vote, once
  for (const auto& [from, slot] : {std::pair{31, 1}, std::pair{32, 2}, std::pair{34, 1}})
    say_as_audience(from, {{"type", "vote"}, {"question", question(from)}, {"slot", slot}});
  room.closed(34);
  room.show_audience({{"text", "the vote is over"}});
  EXPECT_EQ(room.audience_votes(), (std::vector<int>{1, 2}));
  room.show_audience_answer({{"text", "results"}}, 1);
  room.release_audience();
  EXPECT_EQ(sent[33][sent[33].size() - 2]["text"], "the vote is over");
  EXPECT_EQ(screen(31)["found"], true);
  EXPECT_EQ(screen(32)["found"], false);
  EXPECT_FALSE(screen(33).contains("found"));
  EXPECT_EQ(screen(33)["text"], "results");
  watch(35);  // a late phone reads the screen as it is
  EXPECT_EQ(screen(35)["text"], "results");
  EXPECT_FALSE(screen(35).contains("found"));
  room.show_audience({{"text", "vote"}}, Ask::VOTE, {1, 2});
  EXPECT_TRUE(room.audience_votes().empty());
  room.release_audience();
  EXPECT_EQ(screen(32)["ask"], "vote");
}

}  // namespace
}  // namespace party
