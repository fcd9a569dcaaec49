"""Running the game in an 80 x 25 pseudo-terminal for the benchmarks: starting it, reading what it
writes, and its peak memory."""

import fcntl
import os
import select
import struct
import sys
import termios
import time

ROWS, COLS = 25, 80


def fail(message):
    print(f"bench: {message}", file=sys.stderr)
    sys.exit(2)


def spawn(program, env, folder, args=()):
    """Starts `program` in `folder` on the slave side of a new 80 x 25 pty; returns (pid, master fd).

    posix_spawn, not fork: a forked copy of this interpreter would spend CPU time before the
    exec that would be counted as the program's own.
    """
    master, slave = os.openpty()  # both close on exec
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    # In a new session, opening the terminal makes it the controlling one.
    actions = [(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
               (os.POSIX_SPAWN_DUP2, 0, 1),
               (os.POSIX_SPAWN_DUP2, 0, 2)]
    here = os.getcwd()
    os.chdir(folder)
    try:
        pid = os.posix_spawn(program, [program, *args], env, file_actions=actions,
                             setsid=True)
    finally:
        os.chdir(here)
    os.close(slave)
    return pid, master


def read_until_quiet(master, quiet_s, deadline=None, ready=lambda data: True):
    """Reads what the program writes until it has been silent for `quiet_s` and ready(data) holds."""
    data = bytearray()
    while True:
        readable, _, _ = select.select([master], [], [], quiet_s)
        if readable:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break  # the program closed the terminal
            if not chunk:
                break
            data += chunk
        elif ready(data):
            break
        if deadline is not None and time.monotonic() > deadline:
            break
    return bytes(data)


def peak_resident_kib(pid):
    """The program's own peak resident set so far (VmHWM), in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    fail("no VmHWM in /proc: cannot read the peak resident memory")


def scheduled(pid):
    """CPU time in ns and times scheduled onto a CPU, summed over the program's threads."""
    cpu_ns = runs = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                on_cpu, _, slices = schedstat.read().split()
        except (OSError, ValueError):
            continue  # a thread that ended meanwhile
        cpu_ns += int(on_cpu)
        runs += int(slices)
    return cpu_ns, runs


def idle_use(pid, master, seconds, meanwhile=lambda: None, kept=None):
    """Wake-ups a second and CPU share in % while the program waits `seconds` untouched; what it
    writes meanwhile is read (and added to the bytearray `kept`, if given), so that it never
    waits on a full terminal, and meanwhile() is called each second (phones answer their pings
    there)."""
    cpu_before, runs_before = scheduled(pid)
    start = time.monotonic()
    while time.monotonic() < start + seconds:
        step = min(1.0, start + seconds - time.monotonic())
        over = time.monotonic() + step
        written = read_until_quiet(master, step, over, lambda data: time.monotonic() >= over)
        if kept is not None:
            kept += written
        meanwhile()
    elapsed = time.monotonic() - start
    cpu_after, runs_after = scheduled(pid)
    return (runs_after - runs_before) / elapsed, (cpu_after - cpu_before) / (elapsed * 1e7)
