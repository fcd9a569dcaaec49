#!/usr/bin/env bash
# The Debian package, installed with dpkg as a user would: `morv` and its tools answer with the
# package's version, `morv` started from an empty folder finds its data and shows the title, and
# its manual pages are found. Needs root; removes the package again at the end, and every file of
# it goes.
set -u
DEB=${1:?the .deb file}
here=$(dirname "$0")
dpkg -i "$DEB" >/dev/null || { echo "FAIL: dpkg -i"; exit 1; }
files=$(dpkg -L morv | while read -r path; do [ -d "$path" ] || echo "$path"; done)
trap 'dpkg -r morv >/dev/null' EXIT
version=$(dpkg-deb -f "$DEB" Version)
PATH=$PATH:/usr/games  # where Debian puts games; a user's PATH has it, root's may not
for program in morv morv-words morv-title; do
  [ "$($program --version)" = "$program $version" ] || { echo "FAIL: $program --version"; exit 1; }
done
for page in "6 morv" "1 morv-words" "1 morv-title"; do
  # shellcheck disable=SC2086  # section and name
  man -w $page >/dev/null 2>&1 || { echo "FAIL: no manual page $page"; exit 1; }
done
zcat /usr/share/man/man6/morv.6.gz | grep -qx '\.IR /usr/share/games/morv \.' ||
  { echo "FAIL: the manual names another data folder"; exit 1; }
dpkg-deb -f "$DEB" Depends | grep -q 'libtinfo' || { echo "FAIL: no computed dependencies"; exit 1; }
MORV_VERSION=$version "$here/installed_game_test.sh" "$(command -v morv)" || exit 1
trap - EXIT
dpkg -r morv >/dev/null || { echo "FAIL: dpkg -r"; exit 1; }
for path in $files; do
  [ ! -e "$path" ] || { echo "FAIL: left after dpkg -r: $path"; exit 1; }
done
echo "all passed"
