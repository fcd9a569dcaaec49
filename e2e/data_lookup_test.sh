#!/usr/bin/env bash
# Where the real binary finds its data: a folder named by MORV_DATA or --data, from an empty
# current folder; a folder that lacks the files and no folder at all both stop with error 2 and
# a line naming the files and where the program looked; a file that is not what it should be, or
# an empty word file, stops with a line that says what is wrong.
. "$(dirname "$0")/lib.sh"

for how in "MORV_DATA=$DATA $MORV" "$MORV --data $DATA" "MORV_DATA=$WORK/elsewhere $MORV --data $DATA"; do
  start "$how"
  wait_for "$VERSION"
  keys C-c
  [ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C ($how)"
  terminal_is_sane
done

mkdir "$WORK/elsewhere"
start "MORV_DATA=$WORK/elsewhere $MORV"
[ "$(exit_status)" = 2 ] || fail "exit status with an empty data folder"
screen | grep -q "^morv: morv.scr and word1.dat are not in $WORK/elsewhere\$" ||
  fail "no line naming both files for the named folder"

# What is wrong is said: a --data that is not there or is a file, a data file that is a folder.
start "$MORV --data $WORK/nowhere"
[ "$(exit_status)" = 2 ] || fail "exit status with no data folder"
tm capture-pane -pJ -t e2e |
  grep -q "^morv: the data folder $WORK/nowhere cannot be used: No such file or directory\$" ||
  fail "no line saying the data folder is not there"
start "$MORV --data $DATA/word1.dat"
[ "$(exit_status)" = 3 ] || fail "exit status with a file for the data folder"
screen | grep -q "^morv: the data folder $DATA/word1.dat is not a folder\$" ||
  fail "no line saying the data folder is not a folder"
mkdir -p "$WORK/odd/word1.dat"
cp "$DATA/morv.scr" "$WORK/odd/"
start "$MORV --data $WORK/odd"
wait_for "$VERSION"
keys Enter
[ "$(exit_status)" = 5 ] || fail "exit status with a folder for the word file"
screen | grep -q "^morv: $WORK/odd/word1.dat is a folder, not a file\$" ||
  fail "no line saying the word file is a folder"

# An empty word file stops where the game reads its first word, after the setup, with a line
# that says so.
mkdir "$WORK/empty"
cp "$DATA/morv.scr" "$WORK/empty/"
: >"$WORK/empty/word1.dat"
start "$MORV --data=$WORK/empty"
wait_for "$VERSION"
keys Enter
wait_for 'Number of players? (1-6)'
keys 1 Enter
wait_for 'Name for player'
keys ann Enter
wait_for 'Score needed to win (min 5, max 30)'
keys 5 Enter
[ "$(exit_status)" = 100 ] || fail "exit status with an empty word file"
screen | grep -q '^Runtime error 100 at ' || fail "no runtime error line for an empty word file"
tm capture-pane -pJ -t e2e | grep -q "^morv: $WORK/empty/word1.dat holds no record of 112 bytes\$" ||
  fail "no line saying the word file holds no record"

start "$MORV"
[ "$(exit_status)" = 2 ] || fail "exit status with the files nowhere"
screen | grep -q '^Runtime error 002 at ' || fail "no runtime error line"
screen | grep -q '^morv: morv.scr and word1.dat are neither in the current folder nor in ' || fail "no line for the folders looked in"
terminal_is_sane
echo "all passed"
