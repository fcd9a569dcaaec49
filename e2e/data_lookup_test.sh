#!/usr/bin/env bash
# Where the real binary finds its data: a folder named by MORV_DATA or --data, from an empty
# current folder; a folder that lacks the files and no folder at all both stop with error 2 and
# a line saying where the program looked.
. "$(dirname "$0")/lib.sh"

for how in "MORV_DATA=$DATA $MORV" "$MORV --data $DATA" "MORV_DATA=$WORK/elsewhere $MORV --data $DATA"; do
  start "$how"
  wait_for "$VERSION"
  keys C-c
  [ "$(exit_status)" = 255 ] || fail "exit status after Ctrl-C ($how)"
  terminal_is_sane
done

start "MORV_DATA=$WORK/elsewhere $MORV"
[ "$(exit_status)" = 2 ] || fail "exit status with an empty data folder"
screen | grep -q "^morv: morv.scr is not in $WORK/elsewhere\$" || fail "no line for the named folder"

start "$MORV"
[ "$(exit_status)" = 2 ] || fail "exit status with the files nowhere"
screen | grep -q '^Runtime error 002 at ' || fail "no runtime error line"
screen | grep -q '^morv: morv.scr is neither in the current folder nor in ' || fail "no line for the folders looked in"
terminal_is_sane
echo "all passed"
