#!/usr/bin/env bash
# Keys typed ahead in one burst at a voter's menu choose that vote only: the results that follow
# wait for a key of their own, in a real terminal where the burst arrives in one read.
. "$(dirname "$0")/lib.sh"
cp "$DATA/morv.scr" "$DATA/word1.dat" "$WORK/"

start "$MORV"
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'
keys 2 Enter
for name in ann bob; do
  wait_for 'Name for player'
  keys "$name" Enter
done
wait_for 'Score needed to win (min 5, max 30)'
keys 5 Enter
wait_for 'Word selection'
keys Enter
wait_for 'Enter your paraphrasing of this definition:'
keys Enter
wait_for 'press a key when ready to choose'
keys Space
wait_for 'Choose a definition'
keys Enter Enter Enter  # one burst: the vote, then two keys nobody asked for yet
wait_for 'Correct choice was'
now=$(settled_screen)
grep -q 'Correct choice was' <<<"$now" || fail "the burst went past the results"
keys Enter
wait_for 'Round 1, player 2: Bob'
keys C-c
[ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C"
terminal_is_sane
echo "1 passed, 0 failed"
