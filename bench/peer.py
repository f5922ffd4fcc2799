"""The line editor against a peer, GNU readline (bash's `read -e`), each
on a pseudo-terminal of the same size, fed the same bytes.

quadrato is started, its first screen awaited, "i" typed and the prompt
awaited; bash is started with --norc --noprofile on a `read -e` whose
prompt takes the same columns as the program's prompt row. Then each
workload, on a line of 4,000 bytes: digits, or mixed characters of 1 to
4 bytes (1, é, 日 and 🚀: about 1,600 characters, since the program's
line holds 4,095 bytes), in an order picked at random:

- typing: the line typed one character at a time;
- paste: the line in one write;
- moving: on the pasted line, 1,000 ←, Home, End, then Ctrl+A and Ctrl+E
  99 times each, one at a time (1,200 keys);
- editing: on the pasted line, the cursor brought to its middle, a
  character inserted and taken back by Backspace 500 times, one key at a
  time (1,000 keys).

A key is typed once the one before it is shown and the program is idle
(pseudo_terminal.py). Each figure is the median of RUNS sessions, the two
programs alternating, and a ratio of times the median of the runs'
ratios: processor time (user and system) from the
session's rusage, less that of a session that only starts, takes what
comes before the workload and ends; wall time of the workload; the bytes
written to the terminal during it; and, in sessions of their own so that
counting weighs on no timing, its system calls (perf or strace). The
terminal answers the program's cursor position reports, as terminals do
(pseudo_terminal.py)."""

import os
import random
import shutil
import statistics
import subprocess
import time
import unicodedata

from pseudo_terminal import REQUEST, Terminal, erase_key
from screen import Screen

RUNS = 5
# Rows enough for readline to show the whole line at 30 columns: on a
# line taller than its window it leaves some moves undrawn.
ROWS = 150
WIDTHS = (80, 30)
LINE_BYTES = 4000
CHARACTERS = {"digits": "0123456789", "mixed": "1\u00e9\u65e5\U0001f680"}
# The program's prompt row, and the same columns for readline, which
# counts a tab in its prompt as one column.
PROMPT_ROW = "\tinserisci il nuovo lato : "
PEER_PROMPT = " " * 8 + PROMPT_ROW[1:]
PEER_SCRIPT = 'read -e -r -p "$QUADRATO_PEER_PROMPT" line'

LEFT, HOME, END = b"\x1b[D", b"\x1b[H", b"\x1b[F"
START_OF_LINE, END_OF_LINE = b"\x01", b"\x05"


class Program:
    """A program measured: its command and environment, the text that
    shows it started, and the keys that bring it to its line."""

    def __init__(self, name, command, env, ready, then=b""):
        self.name, self.command, self.env, self.ready, self.then = name, command, env, ready, then

    def start(self, columns, counter=None):
        """The program at its line, on a terminal of `columns`; under
        `counter` (SystemCalls), counted."""
        if counter is None:
            terminal = Terminal(self.command, ROWS, columns, self.env)
        else:
            terminal = Terminal(counter.command(self.command), ROWS, columns, self.env,
                                reader=self.command[0])
        terminal.await_text(self.ready)
        if self.then:
            terminal.type(self.then)
        return terminal


def programs(quadrato, menu):
    """quadrato, brought to its prompt from the menu (the end of whose
    line is `menu`), and bash's readline at its own prompt."""
    return (Program("quadrato", [quadrato], {}, menu, b"i"),
            Program("readline", ["bash", "--norc", "--noprofile", "-c", PEER_SCRIPT],
                    {"QUADRATO_PEER_PROMPT": PEER_PROMPT}, PEER_PROMPT.encode()))


def line_of(characters):
    """LINE_BYTES of `characters` in an order picked at random, the same
    each time, so that no stretch of the line looks like another and a
    scroll shows; made up to the length with the first, of one byte."""
    pick = random.Random(LINE_BYTES)
    line, size = [], 0
    while True:
        c = pick.choice(characters)
        if size + len(c.encode()) > LINE_BYTES:
            return "".join(line) + characters[0] * (LINE_BYTES - size)
        line.append(c)
        size += len(c.encode())


class Workload:
    """What is sent before the workload (`setup`, in one write), then the
    workload: `keys`, one at a time, or `paste`, in one write."""

    def __init__(self, name, setup=b"", keys=(), paste=b""):
        self.name, self.setup, self.keys, self.paste = name, setup, list(keys), paste

    def key_count(self):
        """The keys, a paste counting as one."""
        return len(self.keys) if self.keys else 1


def workloads(characters, erase):
    """The four workloads on a line of `characters`; `erase` is Backspace."""
    line = line_of(characters)
    text = line.encode()
    moves = [LEFT] * 1000 + [HOME, END] + [START_OF_LINE, END_OF_LINE] * 99
    middle = LEFT * (len(line) // 2)
    inserted = [characters[n % len(characters)].encode() for n in range(500)]
    return [Workload("typing", keys=[c.encode() for c in line]),
            Workload("paste", paste=text),
            Workload("moving", setup=text, keys=moves),
            Workload("editing", setup=text + middle,
                     keys=[key for c in inserted for key in (c, erase)])]


class Figures:
    """One session's figures: processor seconds (user and system), wall
    seconds and bytes written of the workload; what was written before
    it, and what each of its keys wrote."""

    def __init__(self, usage, wall, written, before, per_key):
        self.cpu = usage.ru_utime + usage.ru_stime
        self.wall, self.written, self.before, self.per_key = wall, written, before, per_key


def session(program, columns, workload, counter=None, only_setup=False):
    """One session of `program` with `workload`, or with its setup only."""
    terminal = program.start(columns, counter)
    if workload.setup:
        terminal.paste(workload.setup)
    wall, written, per_key = 0.0, 0, []
    before = bytes(terminal.output)
    if not only_setup:
        if workload.paste:
            wall, written = terminal.paste(workload.paste)
        for key in workload.keys:
            seconds, shown = terminal.type(key)
            wall += seconds
            written += len(shown)
            per_key.append(shown)
    return Figures(terminal.end(), wall, written, before, per_key)


class SystemCalls:
    """Counts the system calls of a command and all it starts: in the
    kernel by perf, where perf may count the raw_syscalls tracepoint here,
    else by strace, which takes far longer but counts the same."""

    def __init__(self, work):
        self.summary = os.path.join(work, "peer-calls")
        self.perf = shutil.which("perf") is not None
        if self.perf:
            probe = subprocess.run(self.command(["true"]), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            self.perf = probe.returncode == 0 and bool(self._counted())

    def command(self, command):
        """`command`, counted into the summary."""
        if self.perf:
            return ["perf", "stat", "-x,", "-e", "raw_syscalls:sys_enter", "-o", self.summary,
                    "--", *command]
        return ["strace", "-f", "-c", "-o", self.summary, *command]

    def _counted(self):
        with open(self.summary) as f:
            for line in f:
                if self.perf:
                    fields = line.strip().split(",")
                    if len(fields) > 2 and fields[2] == "raw_syscalls:sys_enter":
                        return int(fields[0]) if fields[0].isdigit() else None
                else:
                    fields = line.split()
                    if fields and fields[-1] == "total":
                        return int(fields[3])
        return None

    def of(self, program, columns, workload, only_setup=False):
        """The system calls of one session: the fewest of RUNS, since what
        the machine adds (a read woken early, a key split over two reads)
        only ever adds calls."""
        counts = []
        for _ in range(RUNS):
            session(program, columns, workload, self, only_setup)
            counts.append(self._counted())
        return min(counts)


class Row:
    """A workload at one width with one kind of characters, for both
    programs."""

    def __init__(self, workload, columns, characters):
        self.workload, self.columns, self.characters = workload, columns, characters
        self.sessions = {}  # program name: [Figures]
        self.baseline = {}  # program name: [Figures] of sessions without the workload
        self.calls = {}  # program name: the system calls of the workload

    def _workload_cpu(self, name):
        """Each session's processor seconds, less the baseline's median."""
        base = statistics.median(f.cpu for f in self.baseline[name])
        return [f.cpu - base for f in self.sessions[name]]

    def cpu(self, name):
        return statistics.median(self._workload_cpu(name))

    def median(self, name, part):
        return statistics.median(getattr(f, part) for f in self.sessions[name])

    def paired(self, names, part):
        """The median over runs of the ratio of the first program's `part`
        (cpu or wall) to the second's, each run's two sessions taken one
        after the other: what the machine's changing pace does to both
        sessions of a run is the same."""
        if part == "cpu":
            ours, theirs = (self._workload_cpu(name) for name in names)
        else:
            ours, theirs = ([getattr(f, part) for f in self.sessions[name]] for name in names)
        return statistics.median(ratio(a, b) for a, b in zip(ours, theirs))

    def calls_a_key(self, name):
        return self.calls[name] / self.workload.key_count()

    def answers(self, name):
        """How often the terminal answered what the program asked it, in
        `name`'s first session: the answers to the two requests around a
        cluster come in one read."""
        figures = self.sessions[name][0]
        return sum(shown.count(REQUEST) for shown in figures.per_key) // 2


def measure(pair, work):
    """Every workload at every width with both kinds of characters, RUNS
    times over, the programs taking turns to go first; then the system
    calls, counted."""
    erase = erase_key()
    rows = [Row(workload, columns, characters) for columns in WIDTHS
            for characters, text in CHARACTERS.items() for workload in workloads(text, erase)]
    nothing = Workload("none")
    for columns in WIDTHS:
        here = [row for row in rows if row.columns == columns]
        started = {program.name: [] for program in pair}
        for run in range(RUNS):
            order = pair if run % 2 == 0 else pair[::-1]
            for row in here:
                for program in order:
                    row.sessions.setdefault(program.name, []).append(
                        session(program, columns, row.workload))
                    if row.workload.setup:
                        row.baseline.setdefault(program.name, []).append(
                            session(program, columns, row.workload, only_setup=True))
            for program in order:
                started[program.name].append(session(program, columns, nothing))
        for row in here:
            if not row.workload.setup:
                row.baseline = started
    calls = SystemCalls(work)
    for columns in WIDTHS:
        calls_started = {program.name: calls.of(program, columns, nothing, True)
                         for program in pair}
        for row in (row for row in rows if row.columns == columns):
            for program in pair:
                base = (calls.of(program, columns, row.workload, True)
                        if row.workload.setup else calls_started[program.name])
                row.calls[program.name] = calls.of(program, columns, row.workload) - base
    return rows


def ratio(ours, theirs):
    return ours / theirs if theirs else float("inf")


def table(rows, names):
    """One line a workload, width and kind of characters: processor time,
    wall time, bytes written and system calls a key (a paste is one key),
    each program's median and the ratio (of times, Row.paired)."""
    columns = (("cpu ms", lambda row, name: row.cpu(name) * 1e3, "cpu", ".0f"),
               ("wall ms", lambda row, name: row.median(name, "wall") * 1e3, "wall", ".0f"),
               ("bytes", lambda row, name: row.median(name, "written"), None, ".0f"),
               ("calls a key", Row.calls_a_key, None, ".1f"))
    print(f"{'':22}" + "".join(f"{head:>27}" for head, _, _, _ in columns))
    print(f"{'':22}" + f"{names[0]:>10}{names[1]:>10}{'ratio':>7}" * len(columns))
    for row in rows:
        line = f"{row.workload.name}, {row.columns}, {row.characters}".ljust(22)
        for _, figure, paired, form in columns:
            ours, theirs = figure(row, names[0]), figure(row, names[1])
            both = row.paired(names, paired) if paired else ratio(ours, theirs)
            line += f"{ours:10{form}}{theirs:10{form}}{both:7.2f}"
        print(line)


def row_bytes(line, columns):
    """The bytes of a row of `columns` filled with the line's characters."""
    used = size = 0
    for c in line:
        used += 2 if unicodedata.east_asian_width(c) in "WF" else 1
        if used > columns:
            break
        size += len(c.encode())
    return size


def moves(row, name):
    """On the screen of `name`'s first session of the moving workload, the
    bytes of each ← that stayed within its row (the cursor moved, the
    row's text did not), and of each other key: a scroll, a move to
    another row or a jump."""
    figures = row.sessions[name][0]
    screen = Screen(ROWS, row.columns)
    screen.write(figures.before)
    within, others = [], []
    for key, shown in zip(row.workload.keys, figures.per_key):
        cursor_row = screen.cursor()[0]
        text = screen.row(cursor_row)
        screen.write(shown)
        stayed = key == LEFT and screen.cursor()[0] == cursor_row and screen.row(cursor_row) == text
        (within if stayed else others).append(len(shown))
    return within, others


def moving_targets(row, name, report):
    """A ← within the row at most 4 bytes, a scroll or a jump at most a
    row's bytes and the two moves that put the cursor in it (to the row's
    start, and back from its end to where the scroll leaves the cursor,
    CSI n D or CSI n C each: a row written whole can take no fewer), 20 a
    key on average; readline's (rl) beside."""
    (within, others), (peer_within, peer_others) = moves(row, "quadrato"), moves(row, "readline")
    most = max(within, default=0)
    report(f"{name}: a ← within the row, bytes",
           f"<= {most} ({len(within)} keys), rl {max(peer_within, default=0)}", "<= 4",
           most <= 4)
    moves_bytes = 2 * len(f"\x1b[{row.columns}C")
    most = max(others)
    full_row = row_bytes(line_of(CHARACTERS[row.characters]), row.columns) + moves_bytes
    report(f"{name}: a scroll or a jump, bytes",
           f"<= {most} ({len(others)} keys), rl {max(peer_others)}", f"<= {full_row}",
           most <= full_row)
    average = row.median("quadrato", "written") / len(row.workload.keys)
    report(f"{name}: bytes a key", f"{average:.1f}", "<= 20", average <= 20)


def targets(rows, report):
    """The program's targets against readline, each row's."""
    for row in rows:
        kind = row.workload.name
        name = f"peer, {kind}, {row.columns} columns, {row.characters}"
        cpu = row.paired(("quadrato", "readline"), "cpu")
        report(f"{name}: cpu / readline's", f"{cpu:.2f}", "<= 0.8", cpu <= 0.8)
        calls = row.calls_a_key("quadrato")
        if kind == "paste":
            wall = row.paired(("quadrato", "readline"), "wall")
            report(f"{name}: wall / readline's", f"{wall:.2f}", "<= 1", wall <= 1)
            report(f"{name}: system calls", f"{calls:.0f}", "<= 50", calls <= 50)
        else:
            # An answer is no key: its wait, its read and the row drawn by it.
            answers = row.answers("quadrato")
            most = 3 + 3 * answers / row.workload.key_count()
            report(f"{name}: system calls a key", f"{calls:.3f} ({answers} answers)",
                   f"<= {most:.3f}", calls <= most)
        if kind == "moving":
            moving_targets(row, name, report)
        else:
            written = ratio(row.median("quadrato", "written"), row.median("readline", "written"))
            most = 4 if kind == "typing" else 1
            report(f"{name}: bytes / readline's", f"{written:.2f}", f"<= {most}",
                   written <= most)


def run(quadrato, menu, work, report):
    """Measures both programs, prints the table and reports the targets."""
    start = time.monotonic()
    pair = programs(quadrato, menu)
    rows = measure(pair, work)
    table(rows, [program.name for program in pair])
    targets(rows, report)
    print(f"peer: {time.monotonic() - start:.0f} s, load average {os.getloadavg()[0]:.1f}")
