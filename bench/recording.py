"""What the game writes to its terminal, kept as a recording cut into events for bench_bound (see
recording.h for its form), and the bounds that bench_bound finds for the events."""

import os
import subprocess
import tempfile

from pty_program import COLS, ROWS, fail

NOT_AN_EVENT = "-"


class Recording:
    def __init__(self, rows=ROWS, cols=COLS):
        self.parts = [f"size {rows} {cols}\n".encode()]
        self.rows, self.cols = rows, cols
        self.shown = bytearray()  # every byte recorded, for a window never resized

    def add(self, label, data):
        """The bytes of one event named `label` (NOT_AN_EVENT for bytes that are none)."""
        self.parts.append(f"bytes {label} {len(data)}\n".encode() + data)
        self.shown += data

    def resize(self, rows, cols):
        self.parts.append(f"resize {rows} {cols}\n".encode())
        self.rows, self.cols = rows, cols

    def bounds(self, calculator, entry):
        """(label, the game's bytes, the bound) for each event, from bench_bound."""
        with tempfile.NamedTemporaryFile(prefix="morv-recording-") as saved:
            saved.write(b"".join(self.parts))
            saved.flush()
            done = subprocess.run([calculator, saved.name, entry], capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"bench_bound failed: {done.stderr.strip()}")
        events = []
        for line in done.stdout.splitlines():
            label, sent, bound = line.split()
            events.append((label, int(sent), int(bound)))
        return events


def screen_text(reader, recording):
    """The rows the terminal shows now, as bench_screen reads them off the model."""
    done = subprocess.run([reader, str(recording.rows), str(recording.cols)],
                          input=bytes(recording.shown), capture_output=True)
    if done.returncode != 0:
        fail("bench_screen failed")
    return done.stdout.decode("utf-8", "replace")


def tools(build):
    """The paths of bench_bound and bench_screen in the bench build `build`."""
    found = [os.path.abspath(os.path.join(build, "bench", name))
             for name in ("bench_bound", "bench_screen")]
    if not all(os.access(path, os.X_OK) for path in found):
        fail(f"bench_bound and bench_screen are missing in {build}/bench: make bench builds them")
    return found
