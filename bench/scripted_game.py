"""A whole three-player game in the pseudo-terminal, played as the end-to-end test of three
players plays it: by what the screen shows at each stage, with the same answers. Each key's output
until quiet is an event of the recording: "typed" for a letter typed at a prompt, "game" for any
other key."""

import os
import random
import time

from pty_program import fail, read_until_quiet
from recording import screen_text

QUIET_S = 0.1
DEADLINE_S = 180.0
DOWN, ENTER, ESCAPE = b"\x1b[B", b"\r", b"\x1b"


def play(master, recording, reader):
    """Plays from the title to the end of the game; returns the number of keys pressed."""
    moves = random.Random(1932)
    keys = 0

    def key(data, label="game"):
        nonlocal keys
        os.write(master, data)
        recording.add(label, read_until_quiet(master, QUIET_S))
        keys += 1

    def typed(text):
        for letter in text:
            key(letter.encode(), "typed")
        key(ENTER)

    def wait_for(text):
        deadline = time.monotonic() + 5.0
        while text not in screen_text(reader, recording):
            if time.monotonic() > deadline:
                fail(f"the scripted game waited in vain for: {text}")
            recording.add("-", read_until_quiet(master, QUIET_S))

    key(ENTER)
    wait_for("Number of players? (1-6)")
    key(b"3")
    key(ENTER)
    for name in ("ann", "bob", "cy"):
        wait_for("Name for player")
        typed(name)
    wait_for("Score needed to win (min 5, max 30)")
    key(b"5")
    key(ENTER)

    deadline = time.monotonic() + DEADLINE_S
    unknown_since = None
    while time.monotonic() < deadline:
        now = screen_text(reader, recording)
        if "Scores at end of round" in now:
            key(ENTER)
            if " wins!" in now:
                return keys
        elif "Correct choice was" in now:
            key(ENTER)
        elif "Word selection" in now:
            key(ESCAPE)  # leaving the menu takes the first candidate
        elif "Choose a definition" in now:
            for _ in range(moves.randrange(7)):
                key(DOWN)
            key(ENTER)
        elif "press a key when ready to choose" in now:
            key(b" ")
        elif "Enter your paraphrasing of this definition:" in now:
            typed("said another way")
        elif ", enter your definition for: " in now:
            typed("a thing made up")
        else:
            unknown_since = unknown_since or time.monotonic()
            if time.monotonic() - unknown_since > 5.0:
                fail("the scripted game met a screen it does not know")
            recording.add("-", read_until_quiet(master, QUIET_S))
            continue
        unknown_since = None
    fail("the scripted game did not end in the time allowed")
