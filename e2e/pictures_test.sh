#!/usr/bin/env bash
# The README's pictures are what doc/screenshots makes of the real program: the four are made
# anew in a folder of the test's own, and each must show the same pixels as the committed one.
set -u
MORV=${1:?path of the morv binary}
DATA=${2:?folder holding word1.dat and morv.scr}
DOC=$(cd "$(dirname "$0")/../doc" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# clang's sanitizer runtime, linked into the program, cannot share it with libfaketime: that build
# plays on the real clock, and its pictures cannot be the same. The test is then skipped (77).
ASAN_OPTIONS=verify_asan_link_order=0 faketime -f '2026-12-20 12:00:00' "$MORV" --version \
  >/dev/null 2>&1 || { echo "skipped: libfaketime cannot run this build"; exit 77; }
"$DOC/screenshots" "$MORV" "$DATA" "$WORK" >/dev/null || { echo "FAIL: doc/screenshots"; exit 1; }
/usr/bin/python3 - "$DOC" "$WORK" <<'PY' || exit 1
import sys
from PIL import Image

committed, made = sys.argv[1], sys.argv[2]
differ = []
for name in ("title.png", "voting.png", "scores.png", "phone-page.png"):
    old, new = (Image.open(f"{folder}/{name}").convert("RGB") for folder in (committed, made))
    if old.size != new.size or old.tobytes() != new.tobytes():
        differ.append(name)
for name in differ:
    print(f"FAIL: doc/{name} is not what doc/screenshots makes; run doc/screenshots MORV DATA")
sys.exit(1 if differ else 0)
PY
echo "all passed"
