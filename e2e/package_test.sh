#!/usr/bin/env bash
# The Debian package, installed with dpkg as a user would: `morv` started from an empty folder
# finds its data and shows the title, and its manual page is found. Needs root; removes the
# package again at the end.
set -u
DEB=${1:?the .deb file}
here=$(dirname "$0")
dpkg -i "$DEB" >/dev/null || { echo "FAIL: dpkg -i"; exit 1; }
trap 'dpkg -r morv >/dev/null' EXIT
version=$(dpkg-deb -f "$DEB" Version)
PATH=$PATH:/usr/games  # where Debian puts games; a user's PATH has it, root's may not
[ "$(morv --version)" = "morv $version" ] || { echo "FAIL: morv --version"; exit 1; }
man -w 6 morv >/dev/null 2>&1 || { echo "FAIL: no manual page"; exit 1; }
dpkg-deb -f "$DEB" Depends | grep -q 'libtinfo' || { echo "FAIL: no computed dependencies"; exit 1; }
MORV_VERSION=$version "$here/installed_game_test.sh" "$(command -v morv)"
