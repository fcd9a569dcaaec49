// The key decoder against the bytes that xterm, tmux and the Linux console send.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace terminal {

// Runs written-out byte strings through a KeyDecoder and compares the keys that come out with a
// list. A table row is a Case, whose bursts decode() feeds to one fresh decoder byte by byte,
// letting the Esc delay run out after each burst. Where a burst ends in the middle of a key,
// decode() puts IDLE into the result, so a row also fixes when the decoder was still waiting for
// bytes and not only which keys it gave. The instantiations below share the single test body and
// differ only in their rows.
void PrintTo(pc::Key key, std::ostream* os) {
  *os << "pc::Key(0x" << std::hex << key.code << ")";
}

namespace {

// Stands in the decoded stream where the decoder waited for the Esc delay to run out in the middle
// of a key.
constexpr pc::Key IDLE{0xffff};

// The cast goes through the unsigned byte, so a char above 0x7F could not arrive as a negative
// number where char is signed. Keys given by code page value, such as 0x82, are built with
// pc::Key::plain directly.
pc::Key plain(char c) {
  return pc::Key::plain(static_cast<std::uint8_t>(c));
}
// Dereferences without a check, so `c` must be a character that has an Alt key; the rows use
// letters and a digit. Esc followed by a small a is expected to equal alt('A'), so both cases of a
// letter must give the same key.
pc::Key alt(char c) {
  return *pc::alt_key(c);
}
// Used for 1 to 10 only. F11 and F12 appear in the rows as named keys, just as tilde_key() returns
// them for 23 and 24.
pc::Key fn(int n) {
  return pc::function_key(n);
}

struct Case {
  // Becomes part of the test's name, so it must be unique within its instantiation and hold only
  // letters, digits and underscores.
  const char* name;
  // The split changes the meaning: Esc and x in two bursts are the Esc key and x, in one burst
  // they are Alt+X. A hex escape swallows any hex digits after it, so a byte followed by such a
  // character is written as two adjacent literals; a string with a zero byte needs its length
  // given.
  std::vector<std::string> bursts;  // typed quickly; the Esc delay runs out after each burst
  // IDLE comes before the keys that the timeout produces, as in IDLE, ESC for a lone Esc.
  std::vector<pc::Key> expected;
};

// Lets GoogleTest show a failing row by its name.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}

// The decoder lives across the bursts, so state left by one could reach the next. For "\x1b[1;5"
// and then "x", the first burst leaves the decoder in csi, IDLE is added, the timeout drops the
// parameters without a key, and x is read from the ground state.
std::vector<pc::Key> decode(const std::vector<std::string>& bursts) {
  KeyDecoder decoder;
  std::vector<pc::Key> out;
  for (const std::string& burst : bursts) {
    for (char c : burst) decoder.feed(static_cast<std::uint8_t>(c), out);
    // Has to come before the timeout, which returns the decoder to ground. It asks pending() and
    // not waiting(): after a CR the Enter is already out, so no IDLE is due.
    if (decoder.pending()) out.push_back(IDLE);
    // Also taken after a lone CR, where it adds no key but forgets the CR. That is why "\r" and
    // "\n" in separate bursts give two Enters, and "\r\n" in one burst gives one.
    if (decoder.waiting()) decoder.timeout(out);
  }
  return out;
}

// Empty: it only ties the test body to the Case parameter, and each row gets an object of its own.
class KeyDecoderTest : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTest, Decodes) {
  // Compares whole lists, so an extra, missing or misplaced key fails. Rows for dropped sequences
  // end in an ordinary character, which shows that the decoder recovered and lost nothing after
  // the junk.
  EXPECT_EQ(decode(GetParam().bursts), GetParam().expected);
}

// Replaces GoogleTest's default numbering, giving names such as
// Sequences/KeyDecoderTest.Decodes/shift_tab.
std::string case_name(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Cursor and editing keys, normal and application modes, with and without modifiers.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderTest,
    testing::Values(
        Case{"arrows_normal",
             {"\x1b[A\x1b[B\x1b[C\x1b[D"},
             {pc::keys::UP, pc::keys::DOWN, pc::keys::RIGHT, pc::keys::LEFT}},
        Case{"arrows_application",
             {"\x1bOA\x1bOB\x1bOC\x1bOD"},
             {pc::keys::UP, pc::keys::DOWN, pc::keys::RIGHT, pc::keys::LEFT}},
        Case{"arrows_modified",
             {"\x1b[1;5A\x1b[1;2D\x1b[1;3B"},
             {pc::keys::UP, pc::keys::LEFT, pc::keys::DOWN}},
        Case{"home_all_forms",
             {"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
             {pc::keys::HOME, pc::keys::HOME, pc::keys::HOME, pc::keys::HOME}},
        Case{"end_all_forms",
             {"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
             {pc::keys::END, pc::keys::END, pc::keys::END, pc::keys::END}},
        Case{
            "editing_keys",
            {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x1b[3;5~"},
            {pc::keys::PGUP, pc::keys::PGDN, pc::keys::INSERT, pc::keys::DELETE, pc::keys::DELETE}},
        Case{"shift_tab", {"\x1b[Z"}, {pc::keys::SHIFT_TAB}},
        Case{"f1_f4_ss3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {fn(1), fn(2), fn(3), fn(4)}},
        Case{"f1_f4_tilde", {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}, {fn(1), fn(2), fn(3), fn(4)}},
        Case{"f1_modified", {"\x1b[1;2P"}, {fn(1)}},
        Case{"f1_f5_linux_console",
             {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
             {fn(1), fn(2), fn(3), fn(4), fn(5)}},
        Case{"f5_f12",
             {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
             {fn(5), fn(6), fn(7), fn(8), fn(9), fn(10), pc::keys::F11, pc::keys::F12}},
        Case{"keypad_application",
             {"\x1bOM\x1bOq\x1bOk"},
             {pc::keys::ENTER, plain('1'), plain('+')}},
        Case{"unknown_tilde_dropped", {"\x1b[99~x"}, {plain('x')}},
        Case{"unknown_final_dropped", {"\x1b[1;5Yx"}, {plain('x')}},
        Case{"device_report_dropped", {"\x1b[?1;2cx"}, {plain('x')}},
        Case{"mouse_report_dropped", {"\x1b[<0;12;5Mx"}, {plain('x')}},
        Case{"huge_number_dropped", {"\x1b[99999999999~x"}, {plain('x')}},
        Case{"overlong_parameters_dropped", {"\x1b[1111111111111111111111111111~x"}, {plain('x')}},
        Case{"sequence_broken_by_escape", {"\x1b[1\x1b[B"}, {pc::keys::DOWN}}),
    case_name);

// Esc on its own, Esc as the Alt prefix, and sequences left unfinished.
INSTANTIATE_TEST_SUITE_P(
    Escape, KeyDecoderTest,
    testing::Values(Case{"lone_esc_after_delay", {"\x1b"}, {IDLE, pc::keys::ESC}},
                    Case{"esc_then_letter_later", {"\x1b", "x"}, {IDLE, pc::keys::ESC, plain('x')}},
                    Case{"alt_letters_and_digit",
                         {"\x1b"
                          "a\x1bZ\x1b"
                          "7"},
                         {alt('A'), alt('Z'), alt('7')}},
                    Case{"esc_esc", {"\x1b\x1b"}, {pc::keys::ESC, IDLE, pc::keys::ESC}},
                    Case{"esc_before_arrow", {"\x1b\x1b[A"}, {pc::keys::ESC, pc::keys::UP}},
                    Case{"esc_then_punctuation", {"\x1b."}, {pc::keys::ESC, plain('.')}},
                    Case{"esc_then_enter", {"\x1b\r"}, {pc::keys::ESC, pc::keys::ENTER}},
                    Case{"alt_shift_o", {"\x1bO"}, {IDLE, alt('O')}},
                    Case{"esc_bracket", {"\x1b["}, {IDLE, pc::keys::ESC, plain('[')}},
                    Case{"unfinished_sequence_dropped", {"\x1b[1;5", "x"}, {IDLE, plain('x')}},
                    Case{"unfinished_linux_function_dropped", {"\x1b[[", "x"}, {IDLE, plain('x')}}),
    case_name);

// Enter, Backspace, Tab, Ctrl-C and the other control bytes.
INSTANTIATE_TEST_SUITE_P(
    Controls, KeyDecoderTest,
    testing::Values(
        Case{"text", {"a Z~"}, {plain('a'), plain(' '), plain('Z'), plain('~')}},
        Case{"enter_cr", {"\r"}, {pc::keys::ENTER}}, Case{"enter_lf", {"\n"}, {pc::keys::ENTER}},
        Case{"cr_lf_is_one_enter", {"\r\n\r\n"}, {pc::keys::ENTER, pc::keys::ENTER}},
        Case{"lf_long_after_cr_is_an_enter_of_its_own",
             {"\r", "\n", "\r", "\n"},
             {pc::keys::ENTER, pc::keys::ENTER, pc::keys::ENTER, pc::keys::ENTER}},
        Case{"lf_lf_is_two_enters", {"\n\n"}, {pc::keys::ENTER, pc::keys::ENTER}},
        Case{"cr_cr_is_two_enters", {"\r\r"}, {pc::keys::ENTER, pc::keys::ENTER}},
        Case{"lf_after_other_key", {"\rx\n"}, {pc::keys::ENTER, plain('x'), pc::keys::ENTER}},
        Case{"backspace_both", {"\x08\x7f"}, {pc::keys::BACKSPACE, pc::keys::BACKSPACE}},
        Case{"tab", {"\t"}, {pc::keys::TAB}}, Case{"ctrl_c_is_break", {"\x03"}, {pc::keys::BREAK}},
        Case{"other_controls_plain",
             {std::string("\x01\x1a\x00", 3)},
             {pc::Key::plain(1), pc::Key::plain(26), pc::Key::plain(0)}}),
    case_name);

// UTF-8 characters as code page 437, and what cannot be shown.
INSTANTIATE_TEST_SUITE_P(
    Utf8, KeyDecoderTest,
    testing::Values(Case{"accented_letters",
                         {"\xc3\xa9\xc3\xbc\xc3\xb1"},
                         {pc::Key::plain(0x82), pc::Key::plain(0x81), pc::Key::plain(0xa4)}},
                    Case{"three_byte_box_line", {"\xe2\x94\x80"}, {pc::Key::plain(0xc4)}},
                    Case{"unmappable_dropped",
                         {"\xe2\x82\xac"
                          "a\xf0\x9f\x98\x80"
                          "b"},
                         {plain('a'), plain('b')}},
                    Case{"stray_continuation_dropped",
                         {"\x80"
                          "a"},
                         {plain('a')}},
                    Case{"overlong_dropped",
                         {"\xc0\x80\xe0\x80\xa9"
                          "a"},
                         {plain('a')}},
                    Case{"surrogate_dropped",
                         {"\xed\xa0\x80"
                          "a"},
                         {plain('a')}},
                    Case{"invalid_lead_dropped",
                         {"\xff\xf8"
                          "a"},
                         {plain('a')}},
                    Case{"broken_character_keeps_next",
                         {"\xc3"
                          "a"},
                         {plain('a')}},
                    Case{"truncated_at_end", {"\xc3", "a"}, {IDLE, plain('a')}}),
    case_name);

}  // namespace
}  // namespace terminal
