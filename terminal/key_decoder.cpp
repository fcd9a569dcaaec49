// The terminal key decoder: a small state machine over the bytes of escape sequences and UTF-8.
#include "terminal/key_decoder.h"

#include <optional>

#include "pc/cp437.h"

namespace terminal {
namespace {

constexpr std::uint8_t ESC_BYTE = 27;
// Longer parameter strings are never keys; the cap keeps a stream of junk from growing memory.
constexpr std::size_t PARAMS_MAX = 16;

bool is_digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}
bool is_alnum(std::uint8_t c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Key sequences carry only digits and ';' (modifiers such as "1;5" are ignored); private
// markers and intermediate bytes belong to reports the program never asked for.
std::optional<int> first_number(const std::string& params) {
  int number = 0;
  bool seen_separator = false;
  for (char c : params) {
    if (c == ';') {
      seen_separator = true;
    } else if (is_digit(static_cast<std::uint8_t>(c))) {
      // Past four digits the number names no key; it stops growing so that it cannot overflow.
      if (!seen_separator && number < 10000) number = number * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return number;
}

// Arrows, Home and End: the finals shared by ESC [ and ESC O.
std::optional<pc::Key> cursor_key(char final_byte) {
  switch (final_byte) {
    case 'A':
      return pc::keys::UP;
    case 'B':
      return pc::keys::DOWN;
    case 'C':
      return pc::keys::RIGHT;
    case 'D':
      return pc::keys::LEFT;
    case 'H':
      return pc::keys::HOME;
    case 'F':
      return pc::keys::END;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return pc::function_key(final_byte - 'P' + 1);
    default:
      return std::nullopt;
  }
}

// ESC [ n ~
std::optional<pc::Key> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return pc::keys::HOME;
    case 2:
      return pc::keys::INSERT;
    case 3:
      return pc::keys::DELETE;
    case 4:
    case 8:
      return pc::keys::END;
    case 5:
      return pc::keys::PGUP;
    case 6:
      return pc::keys::PGDN;
    case 23:
      return pc::keys::F11;
    case 24:
      return pc::keys::F12;
    default:
      if (n >= 11 && n <= 15) return pc::function_key(n - 10);
      if (n >= 17 && n <= 21) return pc::function_key(n - 11);
      return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte, std::vector<pc::Key>& out) {
  bool after_cr = after_cr_;
  after_cr_ = false;
  switch (state_) {
    case State::ground:
      if (byte == '\n' && after_cr) return;
      ground(byte, out);
      return;
    case State::escape:
      escape(byte, out);
      return;
    case State::csi:
    case State::ss3:
      sequence(byte, out);
      return;
    case State::linux_function:
      linux_function(byte, out);
      return;
    case State::utf8:
      utf8(byte, out);
      return;
  }
}

void KeyDecoder::timeout(std::vector<pc::Key>& out) {
  bool bare = params_.empty() && !params_overflow_;
  if (state_ == State::escape) {
    out.push_back(pc::keys::ESC);
  } else if (state_ == State::ss3 && bare) {
    out.push_back(*pc::alt_key('O'));
  } else if (state_ == State::csi && bare) {
    out.push_back(pc::keys::ESC);
    out.push_back(pc::Key::plain('['));
  }
  state_ = State::ground;
  utf8_.reset();
  after_cr_ = false;
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<pc::Key>& out) {
  switch (byte) {
    case ESC_BYTE:
      state_ = State::escape;
      return;
    case '\r':
      after_cr_ = true;
      out.push_back(pc::keys::ENTER);
      return;
    case '\n':
      out.push_back(pc::keys::ENTER);
      return;
    case 8:
    case 127:
      out.push_back(pc::keys::BACKSPACE);
      return;
    case 3:
      out.push_back(pc::keys::BREAK);
      return;
    default:
      break;
  }
  if (byte < 0x80) {
    out.push_back(pc::Key::plain(byte));
  } else {
    utf8(byte, out);
  }
}

void KeyDecoder::escape(std::uint8_t byte, std::vector<pc::Key>& out) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::csi : State::ss3;
    params_.clear();
    params_overflow_ = false;
  } else if (byte == ESC_BYTE) {
    out.push_back(pc::keys::ESC);  // the second Esc may start a sequence of its own
  } else if (is_alnum(byte)) {
    out.push_back(*pc::alt_key(static_cast<char>(byte)));
    state_ = State::ground;
  } else {
    out.push_back(pc::keys::ESC);
    state_ = State::ground;
    ground(byte, out);
  }
}

void KeyDecoder::sequence(std::uint8_t byte, std::vector<pc::Key>& out) {
  if (state_ == State::csi && byte == '[' && params_.empty() && !params_overflow_) {
    state_ = State::linux_function;
  } else if (byte >= 0x20 && byte <= 0x3F) {
    if (params_.size() < PARAMS_MAX) {
      params_.push_back(static_cast<char>(byte));
    } else {
      params_overflow_ = true;
    }
  } else if (byte >= 0x40 && byte <= 0x7E) {
    bool csi = state_ == State::csi;
    state_ = State::ground;
    if (params_overflow_) return;
    std::optional<pc::Key> key =
        csi ? csi_key(static_cast<char>(byte), params_) : ss3_key(static_cast<char>(byte), params_);
    if (key) out.push_back(*key);
  } else {
    // A control byte or a character breaks the sequence off: the sequence is dropped and the
    // byte is read on its own (an Esc starts a new sequence).
    state_ = State::ground;
    ground(byte, out);
  }
}

void KeyDecoder::linux_function(std::uint8_t byte, std::vector<pc::Key>& out) {
  state_ = State::ground;
  if (byte >= 'A' && byte <= 'E') {
    out.push_back(pc::function_key(byte - 'A' + 1));
  } else if (byte == ESC_BYTE) {
    state_ = State::escape;
  }
}

// A character that is not valid UTF-8 is dropped; a byte that breaks one off is read afresh, so
// that an Esc or a letter typed after a broken character is not lost.
void KeyDecoder::utf8(std::uint8_t byte, std::vector<pc::Key>& out) {
  const pc::Utf8Decoder::Step step = utf8_.feed(byte);
  state_ = step == pc::Utf8Decoder::Step::incomplete ? State::utf8 : State::ground;
  if (step == pc::Utf8Decoder::Step::broken_off) {
    ground(byte, out);
  } else if (step == pc::Utf8Decoder::Step::complete) {
    // A character the code page cannot show is dropped too.
    if (std::optional<std::uint8_t> c = pc::unicode_to_cp437(utf8_.code_point()))
      out.push_back(pc::Key::plain(*c));
  }
}

std::optional<pc::Key> KeyDecoder::csi_key(char final_byte, const std::string& params) {
  std::optional<int> n = first_number(params);
  if (!n) return std::nullopt;
  if (final_byte == 'Z') return pc::keys::SHIFT_TAB;
  if (final_byte == '~') return tilde_key(*n);
  return cursor_key(final_byte);
}

std::optional<pc::Key> KeyDecoder::ss3_key(char final_byte, const std::string& params) {
  if (!first_number(params)) return std::nullopt;
  if (final_byte == 'M') return pc::keys::ENTER;
  // The keypad in application mode: ESC O p..y are the digits, j..o and X the signs.
  if (final_byte >= 'p' && final_byte <= 'y') return pc::Key::plain('0' + (final_byte - 'p'));
  if (final_byte >= 'j' && final_byte <= 'o') return pc::Key::plain("*+,-./"[final_byte - 'j']);
  if (final_byte == 'X') return pc::Key::plain('=');
  return cursor_key(final_byte);
}

}  // namespace terminal
