"""A command on a pseudo-terminal, and the moment it is idle: asleep in
its wait, with no input left for it and all it wrote read. The test asks
/proc, as the end-to-end tests do (tests/pseudo_terminal.cpp), but fast
enough for every key: the process that reads the keys has run since it
was last seen idle (the count of runs in its schedstat), and it is asleep
(state S), the terminal holds no input for it and nothing that it wrote
is unread, its count of runs the same before and after those checks.
A key of a few bytes reaches the reader in one piece, so once it has run
and is idle again it has taken the key whole. This holds for programs
that sleep, while they edit, only in their wait for input: a write that
waits for room leaves output unread, which the test sees, and the
programs measured wait on no timer."""

import fcntl
import os
import select
import signal
import struct
import termios
import time

from screen import Screen

# How long an idle that ends a paste or a start-up must last: a paste
# longer than the terminal's input buffer reaches the reader in pieces,
# the next once the one before it has been read.
# What asks a terminal where its cursor stands.
REQUEST = b"\x1b[6n"
CONFIRM = 0.005
# How long a command may take to come to rest, on a loaded machine.
PATIENCE = 30.0
# How long the wait for output is before each look at the reader.
LOOK = 100e-6


class Stalled(Exception):
    """A command that did not come to rest within PATIENCE seconds."""


def erase_key():
    """The erase character of a new pseudo-terminal, which the programs
    take as Backspace."""
    master, slave = os.openpty()
    try:
        return bytes([termios.tcgetattr(slave)[6][termios.VERASE][0]])
    finally:
        os.close(master)
        os.close(slave)


class Terminal:
    """`command` on a pseudo-terminal of `rows` by `columns`, TERM=xterm,
    in a UTF-8 locale, with `env` added to the environment. Where the
    command runs another (strace, perf), `reader` names that one, whose
    child that runs it reads the keys. Like a terminal, it answers a
    cursor position report (ESC [ 6 n) with where the cursor stands on its
    screen (libvterm's), as soon as it reads the request."""

    def __init__(self, command, rows, columns, env=None, reader=None):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.set_blocking(self.master, False)
        environment = dict(os.environ, TERM="xterm", LC_ALL="C.UTF-8", **(env or {}))
        self.pid = os.posix_spawnp(command[0], command, environment, setsid=True, file_actions=[
            # Opened by the session's leader: its controlling terminal.
            (os.POSIX_SPAWN_OPEN, 0, os.ttyname(self.slave), os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        self.reader = self._child_running(reader) if reader else self.pid
        self.stat = os.open(f"/proc/{self.reader}/stat", os.O_RDONLY)
        self.schedstat = os.open(f"/proc/{self.reader}/schedstat", os.O_RDONLY)
        self.output = bytearray()  # all that the command wrote
        self.runs = 0  # the reader's count of runs when last seen idle
        self.screen = Screen(rows, columns)  # what the output shows, for the answers
        self.shown = 0  # the bytes of output that the screen has taken

    def _child_running(self, program):
        """The command's child once it runs `program` (strace starts
        others of its own first, to learn what the system can trace)."""
        children = f"/proc/{self.pid}/task/{self.pid}/children"
        deadline = time.monotonic() + PATIENCE
        while time.monotonic() < deadline:
            with open(children) as f:
                pids = f.read().split()
            for pid in pids:
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        if f.read().split(b"\0")[0] == os.fsencode(program):
                            return int(pid)
                except OSError:
                    pass  # gone meanwhile
            time.sleep(0.001)
        raise Stalled(f"{program} was not started")

    def _drain(self, timeout):
        """Reads what the command wrote, waiting up to `timeout` seconds
        for the first of it. Returns whether anything came."""
        if not select.select([self.master], [], [], timeout)[0]:
            return False
        while True:
            try:
                got = os.read(self.master, 65536)
            except (BlockingIOError, OSError):  # nothing more, or the command has gone
                return True
            self.output += got
            self._answer()
            if len(got) < 65536:
                return True

    def _answer(self):
        """Shows the screen what came, answering each request in it."""
        while True:
            request = self.output.find(REQUEST, self.shown)
            if request < 0:
                # A request cut short at the end waits for its rest.
                end = len(self.output)
                for keep in range(len(REQUEST) - 1, 0, -1):
                    if self.output.endswith(REQUEST[:keep]):
                        end -= keep
                        break
                self.screen.write(bytes(self.output[self.shown:end]))
                self.shown = end
                return
            self.screen.write(bytes(self.output[self.shown:request + len(REQUEST)]))
            self.shown = request + len(REQUEST)
            row, column = self.screen.cursor()
            os.write(self.master, f"\x1b[{row + 1};{column + 1}R".encode())

    def _runs(self):
        return int(os.pread(self.schedstat, 256, 0).split()[2])

    def _idle_since(self, last):
        """The reader's count of runs if it has run since it was `last`
        and is idle now, else None; the cheapest questions first."""
        runs = self._runs()
        if runs == last:
            return None
        stat = os.pread(self.stat, 1024, 0)
        state = stat[stat.rindex(b")") + 2:][:1]
        if state == b"Z":
            raise Stalled("the command ended before its workload did")
        if state != b"S":
            return None
        pending = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]
        if pending or select.select([self.master], [], [], 0)[0]:
            return None
        return runs if self._runs() == runs else None

    def settle(self, confirmed):
        """Waits until the reader has run since it was last seen idle and
        is idle again, and where `confirmed` stays so for CONFIRM seconds.
        Returns the moment it was first seen idle."""
        deadline = time.monotonic() + PATIENCE
        wait = LOOK  # for the first output, then none while output comes
        while time.monotonic() < deadline:
            if self._drain(wait):
                wait = 0.0
                continue
            runs = self._idle_since(self.runs)
            if runs is None:
                wait = LOOK
                continue
            seen = time.perf_counter()
            if confirmed and (self._drain(CONFIRM) or self._idle_since(runs - 1) != runs):
                continue
            self.runs = runs
            return seen
        raise Stalled("the command did not come to rest")

    def await_text(self, text):
        """Waits for `text` in the output, then for the reader to be idle."""
        deadline = time.monotonic() + PATIENCE
        while text not in self.output:
            if time.monotonic() > deadline:
                raise Stalled(f"no {text!r} in the output")
            self._drain(0.05)
        self.settle(confirmed=True)

    def _write(self, data):
        """Writes `data` whole, reading what the command writes meanwhile."""
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.master, view):]
            except BlockingIOError:
                self._drain(0.001)

    def type(self, key):
        """Types `key`: returns the seconds until the reader is idle again,
        and what the command wrote meanwhile."""
        before = len(self.output)
        start = time.perf_counter()
        self._write(key)
        return self.settle(confirmed=False) - start, bytes(self.output[before:])

    def paste(self, data):
        """Writes `data` at once: returns the seconds until the reader is
        idle again, and how many bytes the command wrote meanwhile."""
        before = len(self.output)
        start = time.perf_counter()
        self._write(data)
        return self.settle(confirmed=True) - start, len(self.output) - before

    def end(self):
        """Ends the command by SIGTERM, on which the programs measured put
        their terminal back, and SIGKILL after PATIENCE seconds; returns its
        resource usage."""
        os.kill(self.reader, signal.SIGTERM)
        deadline = time.monotonic() + PATIENCE
        pid = 0
        while not pid and time.monotonic() < deadline:
            self._drain(0.001)  # what it writes as it ends, which it may wait to write
            pid, _, usage = os.wait4(self.pid, os.WNOHANG)
        for fd in (self.stat, self.schedstat, self.master, self.slave):
            os.close(fd)
        if not pid:
            for process in {self.reader, self.pid}:
                os.kill(process, signal.SIGKILL)
            os.waitpid(self.pid, 0)
            raise Stalled("the command did not end on SIGTERM")
        return usage
