#!/usr/bin/env bash
# Ctrl-Z suspends the game from an interactive shell as it suspends other full-screen programs:
# the shell gets its terminal back sane and keeps its lines, and fg takes it again and draws the
# screen again; from dash too, after bg, as soon as the game is in front, without a key.
. "$(dirname "$0")/lib.sh"
cp "$DATA/morv.scr" "$DATA/word1.dat" "$WORK/"

SOCKET=morv-e2e-$$-suspend
tm new-session -d -x 80 -y 25 -s e2e -c "$WORK" \
  "env -i HOME='$WORK' TERM='$TERM' LANG='$LANG' PS1='$ ' bash --norc --noprofile -i" \
  \; set -g escape-time 0
wait_for '^\$'
# One job: a stopped list would not go on after fg, a script does.
printf '%s\n' 'stty -g > before.stty' "'$MORV'" 'echo "EXIT=$?"' 'stty -g > after.stty' >"$WORK/run.sh"
keys 'bash run.sh' Enter
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'

keys C-z
wait_for 'Stopped'
sleep 0.3  # the shell's lines stay: the game gave the terminal back before its parent stopped
screen | grep -q 'Stopped' || fail "the shell's lines were overwritten after the stop"
keys 'stty -g > stopped.stty' Enter
sleep 0.3
cmp -s "$WORK/before.stty" "$WORK/stopped.stty" || fail "the terminal was not given back sane for the stop"

keys clear Enter 'fg' Enter
wait_for 'Number of players? (1-6)'  # drawn again on a cleared terminal
keys 2 Enter
wait_for 'Name for player 1'
keys C-c
[ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C"
terminal_is_sane

# dash continues a job before it gives it the terminal: the game, continued in the background,
# takes the terminal over once it is in front.
stop
SOCKET=morv-e2e-$$-dash
tm new-session -d -x 80 -y 25 -s e2e -c "$WORK" \
  "env -i HOME='$WORK' TERM='$TERM' LANG='$LANG' PS1='$ ' dash -i" \; set -g escape-time 0
wait_for '^\$'
keys "'$MORV'" Enter
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'
for round in 1 2 3; do
  keys C-z
  wait_for 'Stopped'
  keys clear Enter bg Enter
  sleep 0.3
  keys fg Enter
  wait_for 'Number of players? (1-6)' 3  # no key pressed: drawn again once in front
done
keys C-c
wait_for '^\$'
echo "all passed"
