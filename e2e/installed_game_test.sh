#!/usr/bin/env bash
# An installed game, started from an empty folder, finds its data: the title, then the setup.
. "$(dirname "$0")/lib.sh" "$1" "-"
mkdir "$WORK/empty"
start "(cd '$WORK/empty' && exec '$MORV')"
wait_for "$VERSION"
wait_for 'A game of words and bluff'
keys Enter
wait_for 'Number of players? (1-6)'
keys C-c
[ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C"
terminal_is_sane
echo "all passed"
