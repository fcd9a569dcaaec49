#!/usr/bin/env bash
# `make install` with DESTDIR into a folder of the test's own: every file in its place, the
# manual pages clean under mandoc and carrying the version and the installed data folder, and the
# installed game, started from another, empty folder, finds its data; `make uninstall` removes it
# all.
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
for file in games/morv games/morv-words games/morv-title share/games/morv/word1.dat \
  share/games/morv/morv.scr share/man/man6/morv.6.gz share/man/man1/morv-words.1.gz \
  share/man/man1/morv-title.1.gz share/doc/morv/copyright share/doc/morv/changelog.gz; do
  [ -e "$ROOT$PREFIX/$file" ] || fail "not installed: $file"
done
for page in "$ROOT$PREFIX"/share/man/man*/*.gz; do
  lint=$(zcat "$page" | mandoc -T lint -W warning 2>&1) || fail "mandoc: ${page##*/}: $lint"
done
manual=$(zcat "$ROOT$PREFIX/share/man/man6/morv.6.gz")
grep -q "^\.TH MORV 6 .*${MORV_VERSION:?}" <<<"$manual" || fail "the manual does not carry the version"
grep -qx "\.IR $PREFIX/share/games/morv ." <<<"$manual" || fail "the manual names another data folder"
"$here/installed_game_test.sh" "$ROOT$PREFIX/games/morv" || exit 1

# `make uninstall` takes every file away again, and MORV's own folders with them.
make -s -C "$here/.." uninstall BUILD="$(realpath "$BUILD")" DESTDIR="$ROOT" || fail "make uninstall"
left=$(find "$ROOT" -type f -o -type d -name morv)
[ -z "$left" ] || fail "left after make uninstall: $left"
