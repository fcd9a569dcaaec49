#!/usr/bin/env bash
# The command lines of the README run as written, from the top of a tree laid out as the README's:
# the lines of its code blocks, and the commands in backticks that start with build/. Each line is
# run, or checked as far as it can be here, or left out for a stated reason by the table in
# `how`; a line that the table does not know fails, so that a new command is looked at. The
# example of morv-words(1) makes a table that builds.
. "$(dirname "$0")/lib.sh"
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
TREE=$WORK/tree
mkdir -p "$TREE/build" "$WORK/home"
cp "$MORV" "$(dirname "$MORV")/morv-words" "$(dirname "$MORV")/morv-title" \
  "$DATA/word1.dat" "$DATA/morv.scr" "$TREE/build/"
ln -s "$SOURCE/data" "$TREE/data"
failures=0

# How a line is tried: run (exit status 0), parse (the game's options are right: it gets as far
# as finding no terminal), play (the game shows its title in a terminal), or skip: REASON.
how() {
  case $1 in
    "make "* | *" make "* | "sudo "*) echo "skip: builds or installs the whole tree, as .ci/run does" ;;
    "morv ["* | "morv --help | --version") echo "skip: a synopsis" ;;
    "build/morv --party"*) echo parse ;;
    "build/morv-words "* | "build/morv-title "* | "printf "* | "mkdir -p "*) echo run ;;
    "build/morv "*) echo play ;;
    *) echo unknown ;;
  esac
}

# The README's command lines: indented code block lines, and commands in backticks. A fenced block
# is a file's text, not commands: its nginx site is run by party_proxy_test.py.
commands() {
  sed -n '/^```/,/^```/d; s/^    \(.*\)$/\1/p' "$SOURCE/README.md"
  grep -o '`build/[^`]* [^`]*`' "$SOURCE/README.md" | tr -d '`'
}

# Tries `line` as `how` says; false when it fails.
try() {
  local tried=$1 line=$2
  local in_tree=(env HOME="$WORK/home" bash -o pipefail -c "cd '$TREE' && $line")
  case $tried in
    run) "${in_tree[@]}" >"$WORK/out" 2>&1 ;;
    parse)
      "${in_tree[@]}" </dev/null >"$WORK/out" 2>&1
      [ $? = 1 ] && grep -q 'not a terminal$' "$WORK/out"
      ;;
    play)
      start "cd '$TREE' && export HOME='$WORK/home' && $line"
      wait_for "$VERSION" && keys C-c && [ "$(exit_status)" = 255 ]
      ;;
    *) false ;;
  esac
}

ran=0
while IFS= read -r line; do
  tried=$(how "$line")
  [[ $tried == skip:* ]] && continue
  : >"$WORK/out"
  if ! try "$tried" "$line"; then
    echo "FAIL ($tried): $line"
    sed 's/^/  /' "$WORK/out" | head -5
    failures=$((failures + 1))
  fi
  ran=$((ran + 1))
done < <(commands)
[ $ran -ge 10 ] || { echo "FAIL: only $ran README commands found"; failures=$((failures + 1)); }

# The manual page's example, copied from the rendered page, makes a table that builds.
mkdir "$WORK/example"
mandoc -T ascii "$SOURCE/man/morv-words.1" | sed 's/.\x08//g; s/^ *//' | grep '^printf ' >"$WORK/example.sh"
(cd "$WORK/example" && bash "$WORK/example.sh" && "$TREE/build/morv-words" build words.tsv words.dat) \
  >"$WORK/out" 2>&1 || { echo "FAIL: the example of morv-words(1)"; cat "$WORK/out"; failures=$((failures + 1)); }
[ -s "$WORK/example/words.dat" ] || { echo "FAIL: no word file from the manual's example"; failures=$((failures + 1)); }

[ $failures = 0 ] || exit 1
echo "all passed ($ran README commands)"
