# Shared pieces of the end-to-end tests: the real binary in a real terminal, tmux at 80 x 25 on a
# socket of its own, keys sent with send-keys and the screen read with capture-pane.
set -u

MORV=${1:?path of the morv binary}
DATA=${2:?folder holding word1.dat and morv.scr}
VERSION="Ver ${MORV_VERSION:?the version that the build defines}"  # as the title screen shows it
WORK=$(mktemp -d)
SOCKET=""
STARTS=0
tm() { tmux -f /dev/null -L "$SOCKET" "$@"; }
# Ends the terminal of the last start, if any.
stop() {
  [ -n "$SOCKET" ] && tm kill-server 2>/dev/null
  SOCKET=""
}
cleanup() {
  stop
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  screen
  exit 1
}

# Starts `command` in a fresh 80 x 25 terminal, in folder $WORK, with a shell left behind it that
# prints the exit status and the terminal's settings. Further arguments are tmux options to set
# (name value ...) before the program draws.
start() {
  stop
  SOCKET=morv-e2e-$$-$((++STARTS))  # a server of its own each time, never one still going away
  local command=$1 options=(\; set -g escape-time 0)
  shift
  while [ $# -ge 2 ]; do
    options+=(\; set -g "$1" "$2")
    shift 2
  done
  tm new-session -d -x 80 -y 25 -s e2e -c "$WORK" \
    "stty -g > before.stty; $command; echo \"EXIT=\$?\"; stty -g > after.stty; sleep 600" \
    "${options[@]}"
}

screen() { tm capture-pane -p -t e2e; }

# Waits until the screen shows `text` (a grep pattern), at most `seconds` (default 5).
wait_for() {
  local deadline=$((SECONDS + ${2:-5}))
  until screen | grep -q -- "$1"; do
    [ $SECONDS -lt $deadline ] || fail "waited for: $1"
    sleep 0.05
  done
}

keys() { tm send-keys -t e2e "$@"; }

# The screen once it has stopped changing for a tenth of a second.
settled_screen() {
  local before now
  before=$(screen)
  while sleep 0.1; now=$(screen); [ "$now" != "$before" ]; do before=$now; done
  printf '%s\n' "$now"
}

# The exit status the program ended with, once it has ended.
exit_status() {
  wait_for 'EXIT=' 10
  screen | sed -n 's/.*EXIT=\([0-9]*\).*/\1/p' | tail -1
}

# The terminal's settings are the same after the program as before it.
terminal_is_sane() {
  sleep 0.2
  cmp -s "$WORK/before.stty" "$WORK/after.stty" || fail "terminal settings changed"
}
