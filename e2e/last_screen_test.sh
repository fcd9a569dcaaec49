#!/usr/bin/env bash
# On a terminal without an alternate screen (vt100) the program's last picture stays in the shell:
# it must be the screen as the program left it, not the one before its last change. (A terminal
# with one takes the picture away at the end, so there it is not drawn at all.)
. "$(dirname "$0")/lib.sh"
cp "$DATA/morv.scr" "$WORK/"
: > "$WORK/word1.dat"  # no record: the first draw stops with error 100

start "TERM=vt100 $MORV"
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'
keys 1 Enter
wait_for 'Name for player 1'
keys solo Enter
wait_for 'Score needed to win'
keys 5 Enter
[ "$(exit_status)" = 100 ] || fail "exit status after the empty word file"
now=$(screen)
grep -q '^Runtime error 100 at ' <<<"$now" || fail "no runtime error line"
! grep -q 'Player Names' <<<"$now" || fail "the setup window stayed after the program"
terminal_is_sane
echo "1 passed, 0 failed"
