// The room's seats, its doors and the questions of each seat.
#include "party/net/room.h"

#include <algorithm>

#include "party/net/secrets.h"
#include "pc/cp437.h"

namespace party {

using nlohmann::json;

namespace {

constexpr const char* AUDIENCE_WAITS =
    "You are in the audience: vote with the players each turn, your votes counted apart.";

SharedText shared_text(const json& message) {
  return std::make_shared<const std::string>(message_text(message));
}

// A clock's "seconds" in `message`, counted down by the whole seconds since `shown_at`; whether
// any had gone.
bool count_down(json& message, Clock::time_point shown_at, Clock::time_point now) {
  const auto seconds = message.find("seconds");
  if (seconds == message.end() || !seconds->is_number()) return false;
  const auto gone = std::chrono::duration_cast<std::chrono::seconds>(now - shown_at).count();
  if (gone <= 0) return false;
  *seconds = std::max<long long>(seconds->get<long long>() - gone, 0);
  return true;
}

// An audience's screen as a message: asking question `question` of kind `ask`, if any.
json audience_message(json screen, Ask ask = Ask::NOTHING, long long question = 0) {
  screen["type"] = "screen";
  screen["ask"] = ask_name(ask);
  if (ask != Ask::NOTHING) screen["question"] = question;
  return screen;
}

}  // namespace

// Writes the message on one line. The replace handler puts a replacement character where a string
// is not valid UTF-8; the default handler would throw.
std::string message_text(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

Room::Room(std::string code, Send send, SendToMany send_to_many)
    : code_(std::move(code)), send_(std::move(send)), send_to_many_(std::move(send_to_many)) {
  Hold hold(lock_);
  set_audience_screen({{"text", AUDIENCE_WAITS}}, Ask::NOTHING, {}, Clock::now());
}

void Room::wake_with(Wake wake) {
  Hold hold(lock_);
  wake_ = std::move(wake);
}

// The callers here hold lock_, as they do when they use send_. Neither function may call back into
// a Room method that takes the lock: it wraps a plain std::mutex, which a thread must not lock
// twice.
void Room::wake_game() {
  if (wake_) wake_();
}

void Room::receive(ConnectionId connection, const std::string& address, std::string_view text,
                   Clock::time_point now) {
  // Parsing touches no state of the room, so it is done before the lock is taken.
  Message message = read_message(text);
  Hold hold(lock_);
  if (auto* refused = std::get_if<Refused>(&message)) {
    refuse(connection, refused->reason);
  } else if (auto* joining = std::get_if<Join>(&message)) {
    join(connection, address, *joining, now);
  } else if (auto* back = std::get_if<Back>(&message)) {
    come_back(connection, address, *back, now);
  } else {
    // The three other alternatives are ruled out by now. A new one added to Message needs its own
    // branch, or this std::get throws.
    reply(connection, std::get<Reply>(message));
  }
}

void Room::receive_from_audience(ConnectionId connection, const std::string& address,
                                 std::string_view text, Clock::time_point now) {
  AudienceMessage message = read_audience_message(text);
  Hold hold(lock_);
  if (auto* refused = std::get_if<Refused>(&message))
    refuse(connection, refused->reason);
  else if (auto* watching = std::get_if<Watch>(&message))
    watch(connection, address, *watching, now);
  else if (auto* viewing = std::get_if<View>(&message))
    view(connection, address, *viewing, now);
  else
    audience_vote(connection, std::get<AudienceVote>(message), now);
}

void Room::closed(ConnectionId connection) {
  Hold hold(lock_);
  screen_.remove(connection);
  audience_.erase(connection);
  if (claim_ && claim_->connection == connection) {
    claim_.reset();
    wake_game();
  }
  if (Seat* seat = seat_of(connection)) {
    seat->connection.reset();
    wake_game();
  }
}

void Room::join(ConnectionId connection, const std::string& address, const Join& message,
                Clock::time_point now) {
  if (seat_of(connection)) return refuse(connection, "already seated");
  if (!code_opens(connection, address, message.room, now)) return;
  if (!doors_open_) return ask_for_seat(connection, message);
  if (seat_named(message.name) < seats_.size()) return refuse(connection, "that name is taken");
  if (seats_.size() == MAX_SEATS) return send_to_watch(connection, "the room is full");
  Seat& joined = seats_.emplace_back();
  joined.token = new_token();
  joined.name = message.name;
  joined.screen = json{{"text", "Waiting for the game to start."}};
  seat(connection, seats_.size() - 1, now);
}

void Room::view(ConnectionId connection, const std::string& address, const View& message,
                Clock::time_point now) {
  if (code_opens(connection, address, message.room, now))
    screen_.add(connection, message.hide_code);
}

bool Room::code_opens(ConnectionId connection, const std::string& address, const std::string& code,
                      Clock::time_point now) {
  if (!try_once(address, now)) {
    refuse(connection, "too many tries: wait a little");
    return false;
  }
  if (!room_tries_.take(ROOM_FAILED_JOINS, now)) {
    tries_[address].left += 1;  // the code was not looked at
    refuse(connection, "too many tries: wait a little");
    return false;
  }
  if (!same_secret(code, code_)) {
    refuse(connection, "wrong room code");
    return false;
  }
  tries_[address].left += 1;  // a right code costs no try
  room_tries_.left += 1;
  return true;
}

void Room::ask_for_seat(ConnectionId connection, const Join& message) {
  const std::size_t index = seat_named(message.name);
  if (index == seats_.size()) return send_to_watch(connection, "the game has started");
  if (seats_[index].connection) return refuse(connection, "that seat's phone is connected");
  if (claim_) drop_claim("another phone asked for a seat");
  claim_ = Claim{connection, index};
  send_(connection,
        message_text({{"type", "claiming"}, {"name", pc::cp437_to_utf8(seats_[index].name)}}));
  wake_game();
}

// Needs a claim to be present. The refusal goes first because it reads the connection from the
// claim that is then cleared.
void Room::drop_claim(const std::string& reason) {
  refuse(claim_->connection, reason);
  claim_.reset();
  wake_game();
}

// Gives seats_.size() when no seat matches. Only A to Z are folded, so "Ann" equals "ANN", but
// accented letters of code page 437 match only themselves.
std::size_t Room::seat_named(const std::string& name) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  auto same = [&](const Seat& seat) {
    return std::equal(seat.name.begin(), seat.name.end(), name.begin(), name.end(),
                      [&](char a, char b) { return lower(a) == lower(b); });
  };
  return static_cast<std::size_t>(std::find_if(seats_.begin(), seats_.end(), same) -
                                  seats_.begin());
}

// A token that matches no seat costs the address a try; one that matches gives the try back.
void Room::come_back(ConnectionId connection, const std::string& address, const Back& message,
                     Clock::time_point now) {
  if (seat_of(connection)) return refuse(connection, "already seated");
  if (!try_once(address, now)) return refuse(connection, "too many tries: wait a little");
  for (std::size_t i = 0; i < seats_.size(); ++i) {
    if (same_secret(message.token, seats_[i].token)) {
      tries_[address].left += 1;
      // The seat's own phone outranks a claim on it, so the claimant is refused before the seat is
      // taken up again.
      if (claim_ && claim_->seat == i) drop_claim("the seat's phone came back");
      return seat(connection, i, now);
    }
  }
  refuse(connection, "no such seat");
}

void Room::reply(ConnectionId connection, const Reply& message) {
  Seat* seat = seat_of(connection);
  if (!seat) return refuse(connection, "not seated");
  if (!same_secret(message.token, seat->token)) return refuse(connection, "not this seat's token");
  // The first answer stands, and a reply to an earlier question is recognised by its old number.
  // The screen is sent again so that the phone shows the present state.
  if (seat->answer || seat->ask == Ask::NOTHING || message.question != seat->question) {
    refuse(connection, "that question has closed");
    return send_screen(*seat);
  }
  if (seat->ask != message.answer.to) return refuse(connection, "not what was asked");
  // The row exists, since NOTHING was refused above. With choices 1 and 3 offered, a 2 passes the
  // parser's range but is refused here.
  const AnswerField* choice = choice_field(*question_kind(seat->ask));
  if (choice && std::find(seat->choices.begin(), seat->choices.end(),
                          message.answer.*choice->number) == seat->choices.end())
    return refuse(connection, "not one of the choices offered");
  seat->answer = message.answer;
  send_screen(*seat);
  wake_game();
}

bool Room::try_once(const std::string& address, Clock::time_point now) {
  // Addresses that have all their tries back are forgotten, so the table stays small.
  if (tries_.size() > 256)
    std::erase_if(tries_, [&](const auto& entry) {
      // After this long even an address with no tries left has them all back, so forgetting it
      // changes nothing: a new entry starts full too.
      return now - entry.second.at >= FAILED_JOIN_REFILL * FAILED_JOINS;
    });
  return tries_.try_emplace(address, Tries{FAILED_JOINS, now})
      .first->second.take(FAILED_JOINS, now);
}

// Tries come back in fractions, one per FAILED_JOIN_REFILL and never beyond `most`. With 0.4 left
// and half a refill gone by, `left` becomes 0.9: still refused, but the 0.9 is kept.
bool Room::Tries::take(int most, Clock::time_point now) {
  left =
      std::min<double>(most, left + std::chrono::duration<double>(now - at) / FAILED_JOIN_REFILL);
  // Set on a refusal too, or the same elapsed time would be credited again at the next try.
  at = now;
  if (left < 1) return false;
  left -= 1;
  return true;
}

void Room::seat(ConnectionId connection, std::size_t index, Clock::time_point now) {
  Seat& seat = seats_[index];
  // The former phone is told while its id is still known. Once the id is overwritten, closed() for
  // the old connection finds no seat and leaves the new phone connected.
  if (seat.connection) send_(*seat.connection, message_text({{"type", "moved"}}));
  wake_game();
  seat.connection = connection;
  send_(connection, message_text({{"type", "seated"},
                                  {"token", seat.token},
                                  {"seat", index + 1},
                                  {"name", pc::cp437_to_utf8(seat.name)}}));
  send_screen(seat, now);
}

void Room::refuse(ConnectionId connection, const std::string& reason) {
  send_(connection, message_text({{"type", "refused"}, {"reason", reason}}));
}

void Room::send_to_watch(ConnectionId connection, const std::string& reason) {
  send_(connection, message_text({{"type", "refused"}, {"reason", reason}, {"watch", true}}));
}

void Room::watch(ConnectionId connection, const std::string& address, const Watch& message,
                 Clock::time_point now) {
  if (audience_.contains(connection)) return refuse(connection, "already watching");
  if (!code_opens(connection, address, message.room, now)) return;
  audience_.emplace(connection, std::nullopt);
  send_(connection, message_text({{"type", "watching"}}));
  send_to_many_({connection}, audience_text_at(audience_screen_.text, now));
}

SharedText Room::audience_text_at(const SharedText& text, Clock::time_point now) const {
  if (!audience_screen_.timed) return text;
  json message = json::parse(*text);
  return count_down(message, audience_screen_.shown_at, now) ? shared_text(message) : text;
}

void Room::audience_vote(ConnectionId connection, const AudienceVote& vote, Clock::time_point now) {
  const auto watcher = audience_.find(connection);
  if (watcher == audience_.end()) return refuse(connection, "not watching");
  const AudienceScreen& shown = audience_screen_;
  if (watcher->second || shown.ask == Ask::NOTHING || vote.question != shown.question) {
    refuse(connection, "that question has closed");
    return send_to_many_({connection},
                         audience_text_at(watcher->second ? shown.voted : shown.text, now));
  }
  if (std::find(shown.choices.begin(), shown.choices.end(), vote.slot) == shown.choices.end())
    return refuse(connection, "not one of the choices offered");
  watcher->second = vote.slot;
  send_to_many_({connection}, shown.voted);
}

void Room::set_audience_screen(json screen, Ask ask, std::vector<int> choices,
                               Clock::time_point now) {
  AudienceScreen& shown = audience_screen_;
  shown.shown_at = now;
  shown.timed = screen.contains("seconds");
  shown.ask = ask;
  shown.question = ask == Ask::NOTHING ? 0 : ++last_question_;
  shown.choices = std::move(choices);
  shown.text = shared_text(audience_message(screen, ask, shown.question));
  if (ask == Ask::NOTHING) {
    shown.voted = shown.text;
    return;
  }
  screen["sent"] = true;
  shown.voted = shared_text(audience_message(std::move(screen)));
}

std::vector<ConnectionId> Room::watchers() {
  std::vector<ConnectionId> all;
  all.reserve(audience_.size());
  for (const auto& [connection, vote] : audience_) all.push_back(connection);
  return all;
}

void Room::show_audience(json screen, Ask ask, std::vector<int> choices, Clock::time_point now) {
  Hold hold(lock_);
  if (ask != Ask::NOTHING)
    for (auto& [connection, vote] : audience_) vote.reset();
  set_audience_screen(std::move(screen), ask, std::move(choices), now);
  hold_for_audience(watchers(), audience_screen_.text);
}

std::vector<int> Room::audience_votes() {
  Hold hold(lock_);
  std::vector<int> votes;
  for (const auto& [connection, vote] : audience_)
    if (vote) votes.push_back(*vote);
  return votes;
}

void Room::show_audience_answer(json screen, int right) {
  Hold hold(lock_);
  std::vector<ConnectionId> found, missed, silent;
  for (const auto& [connection, vote] : audience_)
    (!vote ? silent : *vote == right ? found : missed).push_back(connection);
  json told = audience_message(screen);
  set_audience_screen(std::move(screen), Ask::NOTHING, {}, Clock::now());
  hold_for_audience(std::move(silent), audience_screen_.text);
  told["found"] = true;
  hold_for_audience(std::move(found), shared_text(told));
  told["found"] = false;
  hold_for_audience(std::move(missed), shared_text(told));
}

void Room::hold_for_audience(std::vector<ConnectionId> phones, SharedText text) {
  if (!phones.empty()) audience_held_.emplace_back(std::move(phones), std::move(text));
}

void Room::release_audience() {
  Hold hold(lock_);
  for (auto& [phones, text] : audience_held_) send_to_many_(std::move(phones), std::move(text));
  audience_held_.clear();
}

void Room::send_screen(const Seat& seat, Clock::time_point now) {
  if (!seat.connection) return;
  json message = seat.screen;
  count_down(message, seat.shown_at, now);
  message["type"] = "screen";
  message["ask"] = seat.answer ? "" : ask_name(seat.ask);
  if (seat.ask != Ask::NOTHING && !seat.answer) message["question"] = seat.question;
  if (seat.answer) {
    message["sent"] = true;
    if (!seat.answer->text.empty()) message["sent_text"] = pc::cp437_to_utf8(seat.answer->text);
  }
  send_(*seat.connection, message_text(message));
}

// A seat without a phone has an empty optional, which equals no connection id.
Room::Seat* Room::seat_of(ConnectionId connection) {
  for (Seat& seat : seats_)
    if (seat.connection == connection) return &seat;
  return nullptr;
}

int Room::seats() {
  Hold hold(lock_);
  return static_cast<int>(seats_.size());
}

// Seats count from 1 for callers and from 0 in the vector. Seat 0 wraps to a huge index, so at()
// throws for it as for one past the end.
std::string Room::name(int seat) {
  Hold hold(lock_);
  return seats_.at(static_cast<std::size_t>(seat - 1)).name;
}

bool Room::connected(int seat) {
  Hold hold(lock_);
  return seats_.at(static_cast<std::size_t>(seat - 1)).connection.has_value();
}

void Room::close_doors() {
  Hold hold(lock_);
  doors_open_ = false;
}

void Room::show(int seat, json screen, Ask ask, std::vector<int> choices, Clock::time_point now) {
  Hold hold(lock_);
  Seat& s = seats_.at(static_cast<std::size_t>(seat - 1));
  s.screen = std::move(screen);
  s.ask = ask;
  // The counter is shared by all seats and only rises, so a late reply cannot match a newer
  // question.
  s.question = ask == Ask::NOTHING ? 0 : ++last_question_;
  s.choices = std::move(choices);
  s.answer.reset();
  s.shown_at = now;
  send_screen(s, now);
}

// Takes no lock itself because show() does; holding it here would lock the mutex twice.
void Room::skip(int seat) {
  show(seat, {{"text", "The game went on without your answer."}, {"skipped", true}});
}

std::optional<Answer> Room::answer(int seat) {
  Hold hold(lock_);
  return seats_.at(static_cast<std::size_t>(seat - 1)).answer;
}

std::optional<int> Room::claim() {
  Hold hold(lock_);
  if (!claim_) return std::nullopt;
  return static_cast<int>(claim_->seat + 1);
}

void Room::settle_claim(bool hand_over) {
  Hold hold(lock_);
  if (!claim_) return;
  if (!hand_over) return drop_claim("the host kept the seat for its phone");
  // Copied because claim_ is cleared before the connection and seat index are used.
  const Claim claim = *claim_;
  claim_.reset();
  // The new token shuts out the phone that had the seat before: its old one no longer matches in
  // come_back.
  seats_[claim.seat].token = new_token();
  seat(claim.connection, claim.seat, Clock::now());
}

}  // namespace party
