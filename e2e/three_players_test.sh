#!/usr/bin/env bash
# A whole three-player game in a real terminal, from the title to the winner and exit status 0,
# the screen read at every stage. The game seeds its random numbers from the time of day: a clock
# that stands still (libfaketime) and a seeded RANDOM here make every run take the same path.
. "$(dirname "$0")/lib.sh"
cp "$DATA/morv.scr" "$DATA/word1.dat" "$WORK/"
RANDOM=1932

# The sanitizers' runtime must come first among the libraries; libfaketime comes before it here.
# clang's runtime, linked into the program, cannot share it with libfaketime at all: that build
# plays on the real clock.
frozen="ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
  faketime -f '2026-12-20 12:00:00'"
if ! eval "$frozen '$MORV' --version" >/dev/null 2>&1; then
  echo "note: libfaketime cannot run with this build; the game's seed comes from the real clock"
  frozen=""
fi
start "$frozen $MORV"
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'
keys 3 Enter
for name in ann bob cy; do
  wait_for 'Name for player'
  keys "$name" Enter
done
wait_for 'Score needed to win (min 5, max 30)'
keys 5 Enter

seen=" "
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ]; do
  now=$(settled_screen)
  case "$now" in
    *"Scores at end of round"*)
      grep -q 'Player       of def      false def     correct def' <<<"$now" || fail "score headings"
      seen+="scores "
      keys Enter
      if grep -q ' wins!' <<<"$now"; then  # a winner can come as soon as the first round
        seen+="winner "
        break
      fi ;;
    *"Correct choice was"*)
      seen+="results "
      keys Enter ;;
    *"Word selection"*)
      grep -q 'Round [0-9]*, player [123]: ' <<<"$now" || fail "turn window"
      seen+="words "
      keys Escape ;;  # leaving the menu takes the first candidate
    *"Choose a definition"*)
      seen+="vote "
      # A pick of one's own definition brings the menu back; go down a random number of rows.
      for ((i = RANDOM % 7; i > 0; i--)); do keys Down; done
      keys Enter ;;
    *"press a key when ready to choose"*)
      keys Space ;;
    *"Enter your paraphrasing of this definition:"*)
      seen+="rephrase "
      keys "said another way" Enter ;;
    *", enter your definition for: "*)
      seen+="invent "
      keys "a thing made up" Enter ;;
  esac
done
[ "$(exit_status)" = 0 ] || fail "exit status after the game"
# The final scores stay in the shell: a line per player, then the winner.
for name in Ann Bob Cy; do
  screen | grep -q "^$name: [0-9]* points\?\$" || fail "no final line for $name"
done
screen | grep -q '^\(Ann\|Bob\|Cy\) wins!$' || fail "no winner line in the shell"
for stage in words rephrase invent vote results scores winner; do
  [[ $seen == *" $stage "* ]] || fail "never saw the $stage stage"
done
terminal_is_sane
echo "1 passed, 0 failed"
