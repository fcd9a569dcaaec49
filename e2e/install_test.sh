#!/usr/bin/env bash
# `make install` with DESTDIR into a folder of the test's own: every file in its place, the
# manual pages clean under mandoc and carrying the version, and the installed game, started
# from another, empty folder, finds its data.
set -u
BUILD=${2:?the build folder}
here=$(dirname "$0")
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
DESTDIR="$ROOT" cmake --install "$BUILD" >/dev/null || fail "cmake --install"
PREFIX=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
for file in games/morv bin/morv-words bin/morv-title share/games/morv/word1.dat \
  share/games/morv/morv.scr share/man/man6/morv.6 share/man/man1/morv-words.1 \
  share/man/man1/morv-title.1; do
  [ -e "$ROOT$PREFIX/$file" ] || fail "not installed: $file"
done
lint=$(mandoc -T lint -W warning "$ROOT$PREFIX"/share/man/man*/* 2>&1) || fail "mandoc: $lint"
grep -q "^\.TH MORV 6 .*${MORV_VERSION:?}" "$ROOT$PREFIX/share/man/man6/morv.6" ||
  fail "the manual does not carry the version"
"$here/installed_game_test.sh" "$ROOT$PREFIX/games/morv"
