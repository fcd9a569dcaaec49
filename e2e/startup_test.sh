#!/usr/bin/env bash
# The real binary starts with its title screen and version text, stops with runtime error 2 when a
# file is missing, ends with status 255 on Ctrl-C and by a signal from outside; each time the
# terminal is given back sane.
. "$(dirname "$0")/lib.sh"

# The program ended with `status`, leaving `line` (a grep pattern) in the shell, and gave the
# terminal back sane; `what` names the case.
ended_with() {
  local status=$1 line=$2 what=$3
  [ "$(exit_status)" = "$status" ] || fail "exit status $what"
  screen | grep -q -- "$line" || fail "no \"$line\" $what"
  terminal_is_sane
}

# No file at all: error 2 before anything is shown, the line left in the shell.
start "$MORV"
ended_with 2 '^Runtime error 002 at [0-9A-F]\{4\}:[0-9A-F]\{4\}\.$' "without files"

# The title only: the title screen, the version text, then error 2 after a key.
cp "$DATA/morv.scr" "$WORK/"
start "$MORV"
wait_for 'A game of words and bluff'
row24=$(screen | sed -n 24p)
[ "${row24:49:${#VERSION}}" = "$VERSION" ] || fail "version text not at column 50, row 24"
keys F5
ended_with 2 '^Runtime error 002 at ' "without the word file"

# Ctrl-C during a wait: ^C, status 255.
cp "$DATA/word1.dat" "$WORK/"
start "$MORV"
wait_for "$VERSION"
keys Enter
wait_for 'Number of players'
keys C-c
ended_with 255 '^\^C' "after Ctrl-C"

# A signal from outside: the terminal comes back sane and the signal ends the program.
for signal in TERM HUP; do
  start "$MORV"
  wait_for "$VERSION"
  shell=$(tm display -p -t e2e '#{pane_pid}')
  kill -s $signal "$(pgrep -P "$shell" -x morv)"
  [ "$(exit_status)" -gt 128 ] || fail "status after SIG$signal"
  terminal_is_sane
  done
echo "1 passed, 0 failed"
