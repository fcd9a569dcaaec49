#!/usr/bin/env bash
# The real binary starts with its title screen and version text, stops with runtime error 2 when a
# file is missing, and ends with status 255 on Ctrl-C; each time the terminal is given back sane.
. "$(dirname "$0")/lib.sh"

# No file at all: error 2 before anything is shown, the line left in the shell.
start "$MORV"
[ "$(exit_status)" = 2 ] || fail "exit status without files"
screen | grep -q '^Runtime error 002 at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.$' || fail "no runtime error line"
terminal_is_sane

# The title only: the title screen, the version text, then error 2 after a key.
cp "$DATA/morv.scr" "$WORK/"
start "$MORV"
wait_for 'A game of words and bluff'
row24=$(screen | sed -n 24p)
[ "${row24:49:8}" = "Ver 1.32" ] || fail "version text not at column 50, row 24"
keys F5
[ "$(exit_status)" = 2 ] || fail "exit status without word file"
screen | grep -q '^Runtime error 002 at ' || fail "no runtime error line after the title"
terminal_is_sane

# Ctrl-C during a wait: ^C, status 255.
cp "$DATA/word1.dat" "$WORK/"
start "$MORV"
wait_for 'Ver 1.32'
keys Enter
wait_for 'Number of players'
keys C-c
[ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C"
screen | grep -q '^\^C' || fail "no ^C"
terminal_is_sane

# A signal from outside: the terminal comes back sane and the signal ends the program.
for signal in TERM HUP; do
  start "$MORV"
  wait_for 'Ver 1.32'
  shell=$(tm display -p -t e2e '#{pane_pid}')
  kill -s $signal "$(pgrep -P "$shell" -x morv)"
  [ "$(exit_status)" -gt 128 ] || fail "status after SIG$signal"
  terminal_is_sane
  done
echo "1 passed, 0 failed"
