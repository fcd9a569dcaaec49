#!/usr/bin/env bash
# The command lines of the game and its tools outside a terminal: help, version, values given
# either way, wrong options, a full standard output, and the game's refusal to start when
# standard input or output is not a terminal, without a byte written to the output.
set -u
MORV=${1:?path of the morv binary}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# check NAME STATUS STDOUT-PATTERN STDERR-PATTERN COMMAND...: empty patterns mean empty output.
check() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
  local got=$?
  local ok=1
  [ "$got" = "$status" ] || ok=0
  if [ -z "$out" ]; then [ ! -s "$WORK/out" ] || ok=0; else grep -q -- "$out" "$WORK/out" || ok=0; fi
  if [ -z "$err" ]; then [ ! -s "$WORK/err" ] || ok=0; else grep -q -- "$err" "$WORK/err" || ok=0; fi
  if [ $ok = 0 ]; then
    echo "FAIL: $name (status $got)"
    sed 's/^/  out: /' "$WORK/out" | head -5
    sed 's/^/  err: /' "$WORK/err" | head -5
    failures=$((failures + 1))
  fi
}

check "--help" 0 '^usage: morv \[--data DIR\]$' '' "$MORV" --help
check "--version" 0 "^morv ${MORV_VERSION:?}\$" '' "$MORV" --version
check "unknown option" 2 '' '^usage: morv' "$MORV" --bogus
check "an operand" 2 '' '^morv: unexpected argument word1.dat$' "$MORV" word1.dat
check "--data without a folder" 2 '' '^morv: --data needs a folder$' "$MORV" --data
check "input not a terminal" 1 '' '^morv: standard input is not a terminal$' "$MORV"
# Options that are right get as far as the terminal check.
check "--opt=value" 1 '' 'not a terminal$' "$MORV" --party --port=9000 --listen=::1 --data=.
check "--opt value" 1 '' 'not a terminal$' "$MORV" --party --port 9000 --listen ::1 --data .
check "-- ends the options" 2 '' '^morv: unexpected argument --help$' "$MORV" -- --help
check "a value for --help" 2 '' '^morv: --help takes no value$' "$MORV" --help=yes
check "--port with a word" 2 '' '^morv: --port needs a number from 1 to 65535, not x$' \
  "$MORV" --party --port=x
check "--public-url" 1 '' 'not a terminal$' "$MORV" --party --public-url=https://party.example/
check "--public-url with a path" 2 '' \
  '^morv: --public-url takes no path: .*, not https://party.example/morv/$' \
  "$MORV" --party --public-url https://party.example/morv/
full='"$0" "$@" >/dev/full'
check "--help to a full disk" 1 '' '^morv: standard output: No space left on device$' \
  sh -c "$full" "$MORV" --help

# A busy port: held by a listening socket of python's, then asked for by the game.
python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
open("'"$WORK/busy"'", "w").write(str(s.getsockname()[1])); time.sleep(60)' &
holder=$!
until [ -s "$WORK/busy" ]; do sleep 0.05; done
busy=$(cat "$WORK/busy")
check "a busy port" 0 "^morv: cannot listen on port $busy of 127.0.0.1: Address already in use; .* --port N" '' \
  script -qec "$MORV --party --listen 127.0.0.1 --port $busy; echo status \$?" /dev/null
kill "$holder"
grep -q '^status 1' "$WORK/out" || { echo "FAIL: exit status with a busy port"; failures=$((failures + 1)); }

# The tools answer as the game does.
tools=$(dirname "$MORV")
for tool in morv-words morv-title; do
  check "$tool --version" 0 "^$tool ${MORV_VERSION}\$" '' "$tools/$tool" --version
  check "$tool -h" 0 "^usage: $tool " '' "$tools/$tool" -h
  check "$tool --bogus" 2 '' "^$tool: unknown option --bogus\$" "$tools/$tool" --bogus
  check "$tool --help to a full disk" 1 '' "^$tool: standard output: No space left on device\$" \
    sh -c "$full" "$tools/$tool" --help
done
# A terminal on standard input (script gives one), a file on standard output.
check "output not a terminal" 0 '' '' \
  script -qec "$MORV > '$WORK/game-out' 2> '$WORK/game-err'; echo \$? > '$WORK/game-status'" /dev/null
[ "$(cat "$WORK/game-status")" = 1 ] || { echo "FAIL: exit status with output not a terminal"; failures=$((failures + 1)); }
[ ! -s "$WORK/game-out" ] || { echo "FAIL: bytes written to a non-terminal output"; failures=$((failures + 1)); }
grep -q '^morv: standard output is not a terminal$' "$WORK/game-err" ||
  { echo "FAIL: no refusal for a non-terminal output"; failures=$((failures + 1)); }

[ $failures = 0 ] || exit 1
echo "all passed"
