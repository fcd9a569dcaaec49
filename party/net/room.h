// The room: the seats of a party on phones and what each phone is shown and asked. The network
// threads hand it every message as it comes (receive); the game thread asks the seats and takes
// their answers. All sides go through the room's lock, and the room sends to a connection through
// the Send function it is given, which must not block (the server posts the text to its threads).
//
// Who gets in: a join needs the room code and a name, and only while the doors are open; failed
// joins and comebacks from one address are limited in rate, and failed joins of the whole room
// as well, so that many addresses together guess the code no faster than a few would; a join with
// the right code costs no try. A seat's token is 128 random bits; a
// reply acts only for the seat its connection holds and only with that seat's token, and only
// for the question that seat is asked now, once. A seat's screen goes to that seat's phone alone.
//
// Questions: every question a seat is shown has a number of its own, which its answer must name.
// A question closes when it is answered, skipped or replaced by the next screen; an answer to a
// closed one is refused, and the phone is shown where the game is now. A number the question
// offers (an item to pick, a slot to vote for) must be one of its choices.
//
// A seat survives a new phone: once the game has started, a join with the name of a seat whose
// phone is away asks for that seat. The game asks the host (claim, settle_claim); handed over, the
// seat gets a new token, so the old one acts no more, and the new phone is shown the seat's
// question. Names are unique in a room, letters' case aside.
//
// Viewers of the shared screen (the /screen page), on the audience's connections, name the room
// code as a join does, with its limits, and take no seat; the room hands them to its screen feed
// (screen_feed.h).
//
// The audience: phones that watch and vote, on connections of their own, and are never seated. A
// phone joins the audience with the room code, at any time, its failed joins counted as the
// players' are; a player's join that finds the room full, or the game started and no seat of that
// name, is told to watch instead ("watch"). All the audience is shown one screen, and may be asked
// one question, which each phone answers once; its votes are kept apart from the seats' answers
// until the next question and never act for a seat. A screen goes to the audience as one text
// that every phone shares (SendToMany), so that a thousand phones cost one text and a short hold
// of the lock. The game's screens for the audience wait until release_audience(), which the party
// calls once the shared screen is drawn: a thousand sends on the network then never hold back
// the screen the players look at.
//
// The game thread waits for the room and the keyboard at once: the room calls the Wake function
// it is given whenever what the game waits for may have changed (a seat taken or back, an answer,
// a phone gone).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "party/net/connection.h"
#include "party/net/lock.h"
#include "party/net/messages.h"
#include "party/net/screen_feed.h"

namespace party {

using Clock = std::chrono::steady_clock;
using Wake = std::function<void()>;

constexpr int MAX_SEATS = 6;
// Failed joins an address may make at once, and the time after which it may make one more.
constexpr int FAILED_JOINS = 5;
constexpr Clock::duration FAILED_JOIN_REFILL = std::chrono::seconds(2);
// Failed joins the room takes at once from all addresses together; one more each
// FAILED_JOIN_REFILL, so that a sweep of the 16^5 codes takes about 24 days.
constexpr int ROOM_FAILED_JOINS = 10;

class Room {
 public:
  Room(std::string code, Send send, SendToMany send_to_many);

  const std::string& code() const { return code_; }
  // What the viewers of the shared screen are sent.
  ScreenFeed& screen_feed() { return screen_; }

  // From a network thread: a message of `connection`, from `address`, at `now`.
  void receive(ConnectionId connection, const std::string& address, std::string_view text,
               Clock::time_point now = Clock::now());
  // From a network thread: a message of an audience's connection.
  void receive_from_audience(ConnectionId connection, const std::string& address,
                             std::string_view text, Clock::time_point now = Clock::now());
  // The connection is gone; its seat waits for its phone to come back, an audience phone's vote
  // goes with it.
  void closed(ConnectionId connection);

  // From the game thread. While the game waits for the room, `wake` ends its wait on a change;
  // nothing ends none. It is called under the room's lock: once this returns, the one before is
  // never called again.
  void wake_with(Wake wake);
  // Seats are numbered 1..seats().
  int seats();
  // The seat's name as the game holds it, in code page 437.
  std::string name(int seat);
  bool connected(int seat);
  // No more joins; comebacks still.
  void close_doors();
  // Shows the seat `screen` (a JSON object) and asks it `ask`, a new question; `choices` are the
  // numbers its answer may give (the items of a pick, the slots of a vote). A seat asked nothing
  // keeps the screen without a question. The question asked before, if open, closes. A screen's
  // "seconds" (a clock's) count from `now`: a phone shown it again reads the seconds left.
  void show(int seat, nlohmann::json screen, Ask ask = Ask::NOTHING, std::vector<int> choices = {},
            Clock::time_point now = Clock::now());
  // The game went on without the seat's answer: its question closes and its phone is told.
  void skip(int seat);
  // The seat's answer to the question it is asked now, once given.
  std::optional<Answer> answer(int seat);
  // The seat a new phone asks for, while one does.
  std::optional<int> claim();
  // The host's word on the claim: the new phone takes the seat, or is refused.
  void settle_claim(bool hand_over);

  // Shows the audience `screen`, on release_audience() and to each phone that joins from now on.
  // With `ask` it is a
  // new question of `choices` (the audience asks only VOTE) and the votes before are forgotten;
  // without, the question closes and its votes stay until the next.
  // A screen's "seconds" count from `now`, as a seat's do.
  void show_audience(nlohmann::json screen, Ask ask = Ask::NOTHING, std::vector<int> choices = {},
                     Clock::time_point now = Clock::now());
  // The audience's votes on its last question, one choice a phone that gave one.
  std::vector<int> audience_votes();
  // As show_audience with no question, but each phone that voted on the last question is told
  // whether its vote was `right` ("found").
  void show_audience_answer(nlohmann::json screen, int right);
  // Sends the audience's phones the screens shown them since the last release, in their order.
  void release_audience();

 private:
  struct Seat {
    std::string token, name;
    std::optional<ConnectionId> connection;
    nlohmann::json screen = nlohmann::json::object();
    Ask ask = Ask::NOTHING;
    long long question = 0;
    std::vector<int> choices;
    std::optional<Answer> answer;
    Clock::time_point shown_at;
  };
  struct Claim {
    ConnectionId connection;
    std::size_t seat;
  };
  struct Tries {
    double left = FAILED_JOINS;
    Clock::time_point at;
    // Takes one try, the ones earned since `at` (one each FAILED_JOIN_REFILL, up to `most`)
    // counted; false when none is left.
    bool take(int most, Clock::time_point now);
  };

  void join(ConnectionId connection, const std::string& address, const Join& message,
            Clock::time_point now) MORV_REQUIRES(lock_);
  void come_back(ConnectionId connection, const std::string& address, const Back& message,
                 Clock::time_point now) MORV_REQUIRES(lock_);
  void reply(ConnectionId connection, const Reply& message) MORV_REQUIRES(lock_);
  void view(ConnectionId connection, const std::string& address, const View& message,
            Clock::time_point now) MORV_REQUIRES(lock_);
  // Whether `code` is the room's; a wrong one costs a try of `address` and of the room, a right
  // one none. Refuses the connection when it is not, or when no try is left.
  bool code_opens(ConnectionId connection, const std::string& address, const std::string& code,
                  Clock::time_point now) MORV_REQUIRES(lock_);
  void watch(ConnectionId connection, const std::string& address, const Watch& message,
             Clock::time_point now) MORV_REQUIRES(lock_);
  void audience_vote(ConnectionId connection, const AudienceVote& vote, Clock::time_point now)
      MORV_REQUIRES(lock_);
  // Sets the audience's screen, shown at `now`, its question when it asks one and its texts.
  void set_audience_screen(nlohmann::json screen, Ask ask, std::vector<int> choices,
                           Clock::time_point now) MORV_REQUIRES(lock_);
  // One of the audience's texts as a phone is sent it alone at `now`: its clock counted down
  // from when the screen was shown, as a seat's is.
  SharedText audience_text_at(const SharedText& text, Clock::time_point now) const
      MORV_REQUIRES(lock_);
  std::vector<ConnectionId> watchers() MORV_REQUIRES(lock_);
  // Holds `text` for the audience's `phones` until release_audience().
  void hold_for_audience(std::vector<ConnectionId> phones, SharedText text) MORV_REQUIRES(lock_);
  // A join after the doors closed: a claim on the away seat of that name.
  void ask_for_seat(ConnectionId connection, const Join& message) MORV_REQUIRES(lock_);
  void drop_claim(const std::string& reason) MORV_REQUIRES(lock_);
  // The seat of `name`, letters' case aside; seats_.size() for none.
  std::size_t seat_named(const std::string& name) MORV_REQUIRES(lock_);
  // Takes one try of `address`; false when it has none left.
  bool try_once(const std::string& address, Clock::time_point now) MORV_REQUIRES(lock_);
  void seat(ConnectionId connection, std::size_t index, Clock::time_point now) MORV_REQUIRES(lock_);
  void refuse(ConnectionId connection, const std::string& reason);
  // Refuses a seat, and tells the phone to join the audience instead.
  void send_to_watch(ConnectionId connection, const std::string& reason);
  void wake_game() MORV_REQUIRES(lock_);
  void send_screen(const Seat& seat, Clock::time_point now = Clock::now()) MORV_REQUIRES(lock_);
  Seat* seat_of(ConnectionId connection) MORV_REQUIRES(lock_);

  Lock lock_;
  const std::string code_;
  Send send_;
  ScreenFeed screen_{send_};
  SendToMany send_to_many_;
  Wake wake_ MORV_GUARDED_BY(lock_);
  long long last_question_ MORV_GUARDED_BY(lock_) = 0;
  bool doors_open_ MORV_GUARDED_BY(lock_) = true;
  std::vector<Seat> seats_ MORV_GUARDED_BY(lock_);
  std::optional<Claim> claim_ MORV_GUARDED_BY(lock_);
  std::map<std::string, Tries> tries_ MORV_GUARDED_BY(lock_);
  // The audience's screen: its question and choices, its text, and the text for a phone that
  // has voted.
  struct AudienceScreen {
    Ask ask = Ask::NOTHING;
    long long question = 0;
    std::vector<int> choices;
    SharedText text, voted;
    Clock::time_point shown_at;
    bool timed = false;  // with a clock's "seconds"
  };
  // Each audience phone with its vote on the audience's last question, once given.
  std::map<ConnectionId, std::optional<int>> audience_ MORV_GUARDED_BY(lock_);
  AudienceScreen audience_screen_ MORV_GUARDED_BY(lock_);
  std::vector<std::pair<std::vector<ConnectionId>, SharedText>> audience_held_
      MORV_GUARDED_BY(lock_);
  Tries room_tries_ MORV_GUARDED_BY(lock_){ROOM_FAILED_JOINS, {}};
};

// The text of a message to a phone.
std::string message_text(const nlohmann::json& message);

}  // namespace party
