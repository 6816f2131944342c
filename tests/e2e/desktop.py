"""A private virtual desktop on which the program is used as a person uses it.

A Session is one X display (Xvfb), a window manager (openbox, so that frames,
close boxes and focus are real), a private D-Bus session and the AT-SPI bus
that a screen reader would use. A Program is one run of the program on that
desktop, with a HOME of its own whose ALSA settings send the start tone into a
file, and a PATH whose `xdg-open` only writes down what it was asked to open.

Everything here acts from outside the program: X input events through
xdotool, window facts through xwininfo/xprop, screenshots through
ImageMagick's `import`, and what a screen reader sees through pyatspi.
Every wait is bounded; every process started here is ended by its id.

Only Debian's /usr/bin/python3 with its standard library and pyatspi is used.
A process holds at most one Session, because pyatspi binds itself to the first
accessibility bus it meets.
"""

from __future__ import annotations

import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Iterator, Optional

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402  (the enums only: no bus is touched)

# Roles and states are compared by their AT-SPI values: their printed names
# change from one at-spi release to the next ("push button", then "button").
Role = Atspi.Role
State = Atspi.StateType

DEFAULT_TIMEOUT = 10.0
COMMAND_TIMEOUT = 15.0


# ---------------------------------------------------------------------------
# Waiting


class WaitTimeout(AssertionError):
    """A condition did not come about within its time."""


def wait_for(what: str, predicate: Callable[[], object], timeout: float = DEFAULT_TIMEOUT,
             interval: float = 0.05):
    """Polls predicate until it returns something true, and returns that.

    Errors raised by the predicate count as "not yet" (an accessible object
    can vanish while it is read); the last one is named if time runs out.
    """
    deadline = time.monotonic() + timeout
    last_error: Optional[BaseException] = None
    last_value: object = None
    while True:
        try:
            last_value = predicate()
            if last_value:
                return last_value
            last_error = None
        except WaitTimeout:
            raise
        except Exception as error:  # noqa: BLE001 - reported below
            last_error = error
        if time.monotonic() >= deadline:
            detail = (f"; last error: {last_error!r}" if last_error
                      else f"; last value: {last_value!r}")
            raise WaitTimeout(f"timed out after {timeout:.1f} s waiting for {what}{detail}")
        time.sleep(interval)


def holds_throughout(predicate: Callable[[], bool], duration: float, interval: float = 0.1) -> bool:
    """Checks predicate again and again for `duration` seconds; False at its first failure.

    This is how "nothing happens" is observed: a bounded watch, not a blind sleep.
    """
    deadline = time.monotonic() + duration
    while True:
        if not predicate():
            return False
        if time.monotonic() >= deadline:
            return True
        time.sleep(interval)


# ---------------------------------------------------------------------------
# Geometry


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    w: int
    h: int

    @property
    def right(self) -> int:
        return self.x + self.w

    @property
    def bottom(self) -> int:
        return self.y + self.h

    @property
    def center(self) -> tuple[int, int]:
        return (self.x + self.w // 2, self.y + self.h // 2)

    def moved(self, dx: int, dy: int) -> "Rect":
        return Rect(self.x + dx, self.y + dy, self.w, self.h)

    def grown(self, by: int) -> "Rect":
        return Rect(self.x - by, self.y - by, self.w + 2 * by, self.h + 2 * by)

    def contains_point(self, px: int, py: int) -> bool:
        return self.x <= px < self.right and self.y <= py < self.bottom

    def contains(self, other: "Rect") -> bool:
        return (self.x <= other.x and self.y <= other.y and other.right <= self.right
                and other.bottom <= self.bottom)

    def relative_to(self, origin: tuple[int, int]) -> "Rect":
        return Rect(self.x - origin[0], self.y - origin[1], self.w, self.h)

    def __str__(self) -> str:
        return f"({self.x},{self.y} {self.w}x{self.h})"


# ---------------------------------------------------------------------------
# Running commands


def _run(argv: list[str], env: dict[str, str], check: bool = True,
         timeout: float = COMMAND_TIMEOUT) -> subprocess.CompletedProcess:
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed with {result.returncode}: "
                           f"{result.stderr.decode(errors='replace').strip()}")
    return result


def _read_line_from_fd(fd: int, timeout: float, what: str) -> str:
    """Reads one line that a starting process writes to a pipe, within timeout."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise WaitTimeout(f"timed out after {timeout:.1f} s waiting for {what}")
        ready, _, _ = select.select([fd], [], [], remaining)
        if ready:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            data += chunk
    line = data.split(b"\n", 1)[0].decode().strip()
    if not line:
        raise RuntimeError(f"{what}: the process closed its pipe without an answer")
    return line


def start_xvfb(processes: "Processes", screen: str, env: dict, log: Path, timeout: float) -> str:
    """Starts a private X server of the given WIDTHxHEIGHTxDEPTH and returns
    its display name, once the server has chosen its number."""
    read_end, write_end = os.pipe()
    try:
        processes.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                                 "-nolisten", "tcp", "-noreset"],
                        env, log, pass_fds=(write_end,))
        os.close(write_end)
        write_end = -1
        number = _read_line_from_fd(read_end, timeout, "Xvfb to name its display")
    finally:
        os.close(read_end)
        if write_end >= 0:
            os.close(write_end)
    return f":{number}"


PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


def _prctl(option: int, value: int) -> None:
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def _die_with_parent() -> None:
    """In the child: end when the process that started it ends, however it ends."""
    _prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _adopted_children() -> list[int]:
    """Processes whose parent is this one: those started here, and the orphans of
    their helpers that this process took in as their reaper."""
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[1] == me:
            found.append(int(entry))
    return found


class Processes:
    """The processes one desktop started, each the leader of its own group.

    Each is asked to end (SIGTERM to it alone, so that it can end its own
    helpers, such as the accessibility bus's dbus-daemon), then its whole
    group is ended by the group's id. Helpers orphaned on the way come to
    this process, which reaps them, so that none is left behind as a zombie.
    """

    def __init__(self) -> None:
        self._started: list[tuple[str, subprocess.Popen]] = []
        _prctl(PR_SET_CHILD_SUBREAPER, 1)

    def start(self, name: str, argv: list[str], env: dict[str, str], log: Path,
              pass_fds: tuple[int, ...] = (), stdout: Optional[Path] = None) -> subprocess.Popen:
        out = open(stdout or log, "ab")
        err = open(log, "ab") if stdout else subprocess.STDOUT
        try:
            process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=err, pass_fds=pass_fds, start_new_session=True,
                                       preexec_fn=_die_with_parent)
        finally:
            out.close()
            if stdout:
                err.close()
        self._started.append((name, process))
        return process

    @staticmethod
    def end(process: subprocess.Popen, timeout: float = 5.0) -> None:
        if process.poll() is None:
            try:
                process.send_signal(signal.SIGTERM)
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                pass
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(timeout)
            except subprocess.TimeoutExpired:
                continue

    def end_all(self) -> None:
        started = {p.pid for _, p in self._started}
        while self._started:
            _, process = self._started.pop()
            self.end(process)
        self.reap_orphans(exclude=started)

    @staticmethod
    def reap_orphans(exclude: set[int], timeout: float = 3.0) -> None:
        """Ends and reaps the helpers that were orphaned to this process."""
        deadline = time.monotonic() + timeout
        while True:
            orphans = [pid for pid in _adopted_children() if pid not in exclude]
            for pid in orphans:
                try:
                    done, _ = os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    continue
                if done == 0 and time.monotonic() >= deadline:
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
            if not orphans or time.monotonic() >= deadline + 1:
                return
            time.sleep(0.05)


# ---------------------------------------------------------------------------
# Pictures


class Image:
    """An RGB picture read through ImageMagick as binary PPM."""

    def __init__(self, width: int, height: int, data: bytes, path: Optional[Path] = None):
        self.width = width
        self.height = height
        self.data = data
        self.path = path

    @classmethod
    def load(cls, path: Path) -> "Image":
        convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
        ppm = subprocess.run([convert, str(path), "-depth", "8", "ppm:-"], capture_output=True,
                             check=True, timeout=COMMAND_TIMEOUT).stdout
        fields: list[bytes] = []
        position = 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            if ppm[position:position + 1] == b"#":
                position = ppm.index(b"\n", position) + 1
                continue
            end = position
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[position:end])
            position = end
        position += 1  # the single blank after the maximum value
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, ppm[position:position + width * height * 3], path)

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        i = (y * self.width + x) * 3
        return (self.data[i], self.data[i + 1], self.data[i + 2])

    def _clip(self, rect: Optional[Rect]) -> Rect:
        r = rect or Rect(0, 0, self.width, self.height)
        x0, y0 = max(r.x, 0), max(r.y, 0)
        x1, y1 = min(r.right, self.width), min(r.bottom, self.height)
        return Rect(x0, y0, max(x1 - x0, 0), max(y1 - y0, 0))

    def points(self, predicate: Callable[[tuple[int, int, int]], bool],
               within: Optional[Rect] = None) -> Iterator[tuple[int, int]]:
        r = self._clip(within)
        for y in range(r.y, r.bottom):
            row = self.data[(y * self.width + r.x) * 3:(y * self.width + r.right) * 3]
            for i in range(0, len(row), 3):
                if predicate((row[i], row[i + 1], row[i + 2])):
                    yield (r.x + i // 3, y)

    def count(self, predicate, within: Optional[Rect] = None) -> int:
        return sum(1 for _ in self.points(predicate, within))

    def bbox(self, predicate, within: Optional[Rect] = None) -> Optional[Rect]:
        xs: list[int] = []
        ys: list[int] = []
        for x, y in self.points(predicate, within):
            xs.append(x)
            ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def nonblack_bbox(self) -> Optional[Rect]:
        """The smallest rectangle that holds every pixel that is not pure black."""
        top = bottom = None
        left, right = self.width, -1
        stride = self.width * 3
        for y in range(self.height):
            row = self.data[y * stride:(y + 1) * stride]
            stripped_left = row.lstrip(b"\0")
            if not stripped_left:
                continue
            first = (len(row) - len(stripped_left)) // 3
            last = (len(row.rstrip(b"\0")) - 1) // 3
            left, right = min(left, first), max(right, last)
            top = y if top is None else top
            bottom = y
        if top is None:
            return None
        return Rect(left, top, right - left + 1, bottom - top + 1)

    def difference_bbox(self, other: "Image", within: Optional[Rect] = None,
                        threshold: int = 24) -> Optional[Rect]:
        """Where this picture and another of the same size differ noticeably."""
        r = self._clip(within)
        xs: list[int] = []
        ys: list[int] = []
        for y in range(r.y, r.bottom):
            a = self.data[(y * self.width + r.x) * 3:(y * self.width + r.right) * 3]
            b = other.data[(y * other.width + r.x) * 3:(y * other.width + r.right) * 3]
            if a == b:
                continue
            for i in range(0, len(a), 3):
                if (abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
                        > threshold):
                    xs.append(r.x + i // 3)
                    ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def is_dark(p: tuple[int, int, int]) -> bool:
    """Text and outlines: clearly darker than any face colour."""
    return max(p) < 110


def is_link_blue(p: tuple[int, int, int]) -> bool:
    """The link colour, pure blue as drawn, with the antialiased blend towards it."""
    r, g, b = p
    return b >= 150 and b - r >= 80 and b - g >= 80


def is_white(p: tuple[int, int, int]) -> bool:
    return min(p) >= 250


# ---------------------------------------------------------------------------
# Windows


@dataclass
class Window:
    """A mapped top-level client window, as X and the window manager see it."""

    session: "Session"
    id: int

    def _info(self) -> dict[str, str]:
        out = _run(["xwininfo", "-id", str(self.id)], self.session.env).stdout.decode()
        info = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                info[key.strip()] = value.strip()
        return info

    @property
    def rect(self) -> Rect:
        """The client window on the screen (what the program draws, menu bar included)."""
        info = self._info()
        return Rect(int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                    int(info["Width"]), int(info["Height"]))

    @property
    def mapped(self) -> bool:
        try:
            return self._info().get("Map State") == "IsViewable"
        except RuntimeError:
            return False

    def prop(self, name: str) -> Optional[str]:
        out = _run(["xprop", "-id", str(self.id), name], self.session.env, check=False)
        text = out.stdout.decode(errors="replace").strip()
        if out.returncode != 0 or "not found" in text or "no such atom" in text:
            return None
        return text.split("=", 1)[1].strip() if "=" in text else None

    @property
    def title(self) -> str:
        value = self.prop("_NET_WM_NAME") or ""
        match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', value)
        if not match:
            return ""
        return re.sub(r"\\(.)", r"\1", match.group(1))

    @property
    def types(self) -> set[str]:
        """_NET_WM_WINDOW_TYPE: what kind of window the program says this is."""
        value = self.prop("_NET_WM_WINDOW_TYPE") or ""
        return {t.strip().replace("_NET_WM_WINDOW_TYPE_", "")
                for t in value.split(",") if t.strip()}

    @property
    def is_menu(self) -> bool:
        return bool(self.types & {"POPUP_MENU", "DROPDOWN_MENU", "MENU"})

    @property
    def frame_extents(self) -> tuple[int, int, int, int]:
        """left, right, top, bottom, as the window manager reports them."""
        value = self.prop("_NET_FRAME_EXTENTS")
        if not value:
            return (0, 0, 0, 0)
        left, right, top, bottom = (int(v) for v in value.split(","))
        return (left, right, top, bottom)

    @property
    def frame(self) -> Rect:
        r = self.rect
        left, right, top, bottom = self.frame_extents
        return Rect(r.x - left, r.y - top, r.w + left + right, r.h + top + bottom)

    @property
    def allowed_actions(self) -> set[str]:
        value = self.prop("_NET_WM_ALLOWED_ACTIONS") or ""
        return {a.strip() for a in value.split(",") if a.strip()}

    @property
    def motif_hints(self) -> Optional[tuple[int, ...]]:
        value = self.prop("_MOTIF_WM_HINTS")
        if not value:
            return None
        return tuple(int(v, 16) if v.strip().startswith("0x") else int(v) for v in value.split(","))

    def size_hints(self) -> dict[str, tuple[int, int]]:
        out = _run(["xprop", "-id", str(self.id), "WM_NORMAL_HINTS"], self.session.env,
                   check=False).stdout.decode()
        hints = {}
        for line in out.splitlines():
            match = re.match(r"\s*program specified (minimum|maximum) size: (\d+) by (\d+)", line)
            if match:
                hints[match.group(1)] = (int(match.group(2)), int(match.group(3)))
        return hints

    def close_box(self) -> tuple[int, int]:
        """The centre of the close button in the frame's title bar.

        openbox draws each title-bar button as a small square window of its
        frame; the close button is the rightmost of those shown (the default
        layout puts it last).
        """
        env = self.session.env
        frame_id = self.id
        while True:
            out = _run(["xwininfo", "-tree", "-id", str(frame_id)], env).stdout.decode()
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1)
            if parent == root:
                break
            frame_id = int(parent, 16)
        frame = self.frame
        title_height = self.frame_extents[2]
        out = _run(["xwininfo", "-tree", "-id", str(frame_id)], env).stdout.decode()
        candidates = []
        # "  0x4002e6 (has no name): ()  12x12+402+3  +594+91": id, size, place on screen
        line = re.compile(r"^\s*(0x[0-9a-f]+) .*?\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$",
                          re.MULTILINE)
        for match in line.finditer(out):
            wid, w, h, ax, ay = match.groups()
            w, h, ax, ay = int(w), int(h), int(ax), int(ay)
            if w == h and 6 <= w <= 32 and frame.y <= ay and ay + h <= frame.y + title_height:
                candidates.append((ax, ay, w, int(wid, 16)))
        for ax, ay, w, wid in sorted(candidates, reverse=True):
            if Window(self.session, wid).mapped:
                return (ax + w // 2, ay + w // 2)
        raise RuntimeError(f"no close button found in the frame of window {self.id:#x}")

    def __repr__(self) -> str:
        return f"Window({self.id:#x})"


# ---------------------------------------------------------------------------
# What a screen reader sees


@dataclass
class Node:
    """One accessible object, read at one moment."""

    role: Role
    name: str
    states: frozenset[State]
    text: Optional[str]
    rect: Optional[Rect]
    children: list["Node"] = field(default_factory=list)
    # The live object, to read it again later without walking the tree.
    acc: object = field(default=None, repr=False, compare=False)

    def walk(self) -> Iterator["Node"]:
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role: Optional[Role] = None, name: Optional[str] = None,
                 where: Optional[Callable[["Node"], bool]] = None) -> list["Node"]:
        return [n for n in self.walk()
                if (role is None or n.role == role) and (name is None or n.name == name)
                and (where is None or where(n))]

    def find(self, role: Optional[Role] = None, name: Optional[str] = None,
             where: Optional[Callable[["Node"], bool]] = None) -> Optional["Node"]:
        found = self.find_all(role, name, where)
        return found[0] if found else None

    @property
    def showing(self) -> bool:
        return State.SHOWING in self.states

    def has(self, *states: State) -> bool:
        return all(s in self.states for s in states)

    def outline(self, depth: int = 0) -> str:
        line = (f"{'  ' * depth}{_spelled(self.role)} {self.name!r} {self.rect or ''} "
                f"[{', '.join(sorted(_spelled(s) for s in self.states))}]")
        if self.text:
            line += f" text={self.text[:40]!r}"
        return "\n".join([line] + [c.outline(depth + 1) for c in self.children])


def _spelled(value) -> str:
    """A role or state as this at-spi release prints it, for a person to read.
    (The Windows probe's nodes, in ../win32, carry plain names instead.)"""
    return getattr(value, "value_nick", str(value))


_pyatspi = None


def _atspi():
    global _pyatspi
    if _pyatspi is None:
        import warnings
        # pyatspi's own calls into older names are no concern of these tests.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi(\.|$)")
        warnings.filterwarnings("ignore", category=ImportWarning)
        import pyatspi  # needs DISPLAY and the session bus in the environment first
        _pyatspi = pyatspi
    return _pyatspi


def states_of(acc) -> frozenset[State]:
    """The states of one live accessible object, read now."""
    _atspi()  # gives the live objects pyatspi's names, getState among them
    return frozenset(State(s) for s in acc.getState().getStates())


def text_of(acc) -> Optional[str]:
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def _read_node(acc, skip_hidden: bool) -> Optional[Node]:
    pyatspi = _atspi()
    states = states_of(acc)
    role = Role(acc.getRole())
    if skip_hidden and State.SHOWING not in states and role != Role.APPLICATION:
        return None
    text = text_of(acc)
    rect = None
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rect = Rect(e.x, e.y, e.width, e.height)
    except NotImplementedError:
        pass
    node = Node(role, acc.name or "", states, text, rect, acc=acc)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        read = _read_node(child, skip_hidden)
        if read is not None:
            node.children.append(read)
    return node


# ---------------------------------------------------------------------------
# The desktop


OPENER = """#!/bin/sh
# Stands in for the desktop's opener: writes down its arguments, one call a line.
exec /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], "a") as log:
    log.write(json.dumps(sys.argv[2:]) + "\\n")' "{log}" "$@"
"""


class Session:
    """One virtual desktop: X display, window manager, D-Bus and AT-SPI buses."""

    _live: Optional["Session"] = None

    def __init__(self, workdir: Optional[Path] = None, screen: str = "1280x1024x24",
                 window_manager: bool = True):
        self.screen = screen
        self.window_manager = window_manager
        self._own_workdir = workdir is None
        self.workdir = Path(workdir or tempfile.mkdtemp(prefix="desktop-"))
        self.workdir.mkdir(parents=True, exist_ok=True)
        self.processes = Processes()
        self.env: dict[str, str] = {}
        self.display = ""

    # -- life

    def __enter__(self) -> "Session":
        self.start()
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        if Session._live is not None:
            raise RuntimeError("one desktop session per process: pyatspi keeps to its first bus")
        Session._live = self
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self) -> None:
        home = self.workdir / "session-home"
        runtime = self.workdir / "session-runtime"
        for d in (home, runtime):
            d.mkdir(parents=True, exist_ok=True)
        runtime.chmod(0o700)
        base = {k: v for k, v in os.environ.items()
                if not (k.startswith(("DISPLAY", "WAYLAND", "DBUS_", "AT_SPI", "XDG_", "QT_",
                                      "XAUTHORITY", "SESSION_MANAGER")))}
        base.update(HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                    XDG_CONFIG_HOME=str(home / ".config"), LANG="C.UTF-8", LC_ALL="C.UTF-8")

        self.display = start_xvfb(self.processes, self.screen, base, self.workdir / "xvfb.log",
                                  DEFAULT_TIMEOUT)
        base["DISPLAY"] = self.display

        read_end, write_end = os.pipe()
        try:
            self.processes.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork",
                                                 f"--print-address={write_end}"],
                                 base, self.workdir / "dbus.log", pass_fds=(write_end,))
            os.close(write_end)
            write_end = -1
            address = _read_line_from_fd(read_end, DEFAULT_TIMEOUT, "the session bus address")
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        base["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = base

        self.processes.start("at-spi-bus-launcher",
                             ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                             base, self.workdir / "at-spi.log")
        wait_for("the accessibility bus", self._a11y_bus_ready)

        if self.window_manager:
            self.processes.start("openbox", ["openbox", "--sm-disable"], base,
                                 self.workdir / "openbox.log")
            wait_for("the window manager", self._wm_ready)

        # pyatspi reads these when it is first imported.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        _atspi()

    def _a11y_bus_ready(self) -> bool:
        out = _run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], self.env, check=False)
        return out.returncode == 0 and b"unix:" in out.stdout

    def _wm_ready(self) -> bool:
        out = _run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False)
        return b"window id #" in out.stdout

    def stop(self) -> None:
        self.processes.end_all()
        if Session._live is self:
            Session._live = None
        if self._own_workdir:
            shutil.rmtree(self.workdir, ignore_errors=True)

    # -- the screen

    def screen_size(self) -> tuple[int, int]:
        w, h, _ = self.screen.split("x")
        return (int(w), int(h))

    def screenshot(self, path: Path) -> Image:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        _run(["import", "-display", self.display, "-window", "root", str(path)], self.env)
        return Image.load(path)

    # -- input, as from a person at the keyboard and mouse

    def xdotool(self, *args: str) -> str:
        return _run(["xdotool", *args], self.env).stdout.decode().strip()

    def pointer(self) -> tuple[int, int]:
        out = self.xdotool("getmouselocation")
        found = dict(part.split(":", 1) for part in out.split() if ":" in part)
        return (int(found["x"]), int(found["y"]))

    def move(self, x: int, y: int) -> None:
        # xdotool's own --sync waits for ever when the pointer is already there.
        self.xdotool("mousemove", str(x), str(y))
        wait_for(f"the pointer at {x},{y}", lambda: self.pointer() == (x, y), 5.0, 0.02)

    def click(self, x: int, y: int, repeat: int = 1, button: int = 1) -> None:
        # One connection to the X server: the press comes after the move, there.
        self.xdotool("mousemove", str(x), str(y), "click", "--repeat", str(repeat),
                     "--delay", "60", str(button))

    def key(self, *keys: str) -> None:
        """Keys typed on the keyboard: they go where the focus is."""
        self.xdotool("key", "--delay", "30", *keys)

    def active_window(self) -> Optional[int]:
        out = _run(["xdotool", "getactivewindow"], self.env, check=False)
        text = out.stdout.decode().strip()
        return int(text) if out.returncode == 0 and text.isdigit() else None

    def activate(self, window: Window, timeout: float = 5.0) -> None:
        """Brings a window to the front with the focus, as a click on its title would."""
        if self.active_window() == window.id:
            return
        _run(["xdotool", "windowactivate", str(window.id)], self.env, check=False)
        wait_for(f"window {window.id:#x} to become active",
                 lambda: self.active_window() == window.id, timeout)


class Program:
    """One run of the program on a Session."""

    def __init__(self, session: Session, executable: Path, name: str = "program",
                 asoundrc: Optional[str] = None, env: Optional[dict] = None):
        self.session = session
        # Another default sound device than the capturing one, and changes to
        # the environment (a value of None removes the variable).
        self.asoundrc = asoundrc
        self.env_changes = dict(env or {})
        # A command that runs the program, such as a tracer.
        self.command_prefix: list[str] = []
        self.executable = Path(executable)
        self.dir = Path(tempfile.mkdtemp(prefix=f"{name}-", dir=session.workdir))
        self.home = self.dir / "home"
        self.sound_dir = self.dir / "sound"
        self.bin_dir = self.dir / "bin"
        self.opened_log = self.dir / "opened.log"
        self.stdout_path = self.dir / "stdout.txt"
        self.stderr_path = self.dir / "stderr.txt"
        self.process: Optional[subprocess.Popen] = None
        self._app = None

    def __enter__(self) -> "Program":
        self.start()
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        for d in (self.home, self.sound_dir, self.bin_dir, self.dir / "runtime"):
            d.mkdir(parents=True, exist_ok=True)
        (self.dir / "runtime").chmod(0o700)
        (self.home / ".asoundrc").write_text(self.asoundrc or (
            'pcm.!default { type file; slave.pcm "null"; '
            f'file "|cat >> {self.sound_dir}/tone_%r_%f_%c.raw"; format "raw" }}\n'))
        opener = self.bin_dir / "xdg-open"
        opener.write_text(OPENER.format(log=self.opened_log))
        opener.chmod(0o755)
        env = dict(self.session.env)
        env.update(HOME=str(self.home), XDG_RUNTIME_DIR=str(self.dir / "runtime"),
                   XDG_CONFIG_HOME=str(self.home / ".config"),
                   PATH=f"{self.bin_dir}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        for name, value in self.env_changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.process = self.session.processes.start(
            "program", [*self.command_prefix, str(self.executable)], env, self.stderr_path,
            stdout=self.stdout_path)

    def stop(self) -> None:
        if self.process is not None:
            Processes.end(self.process)

    @property
    def pid(self) -> int:
        assert self.process is not None
        return self.process.pid

    @property
    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout: float = DEFAULT_TIMEOUT) -> int:
        assert self.process is not None
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"the program did not end within {timeout:.1f} s") from None

    def output(self) -> str:
        parts = []
        for path in (self.stdout_path, self.stderr_path):
            if path.exists():
                parts.append(path.read_text(errors="replace"))
        return "".join(parts)

    # -- windows

    def windows(self) -> list[Window]:
        """The program's mapped top-level windows (menus that drop down included)."""
        out = _run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                   self.session.env, check=False)
        ids = [int(line) for line in out.stdout.decode().split() if line.isdigit()]
        return [Window(self.session, i) for i in ids]

    def wait_window(self, what: str, predicate: Callable[[Window], bool],
                    timeout: float = DEFAULT_TIMEOUT) -> Window:
        def find():
            for window in self.windows():
                if predicate(window):
                    return window
            return None
        return wait_for(what, find, timeout)

    # -- sound

    SAMPLE_BYTES = {"S8": 1, "U8": 1, "S16_LE": 2, "S16_BE": 2, "U16_LE": 2, "S24_LE": 4,
                    "S32_LE": 4, "FLOAT_LE": 4, "S24_3LE": 3}

    def tone_captures(self) -> list[tuple[int, str, int, bytes]]:
        """Each file of played samples: its rate, sample format, channels and bytes."""
        found = []
        for path in sorted(self.sound_dir.glob("tone_*.raw")):
            match = re.fullmatch(r"tone_(\d+)_(\w+?)_(\d+)\.raw", path.name)
            if match:
                found.append((int(match.group(1)), match.group(2), int(match.group(3)),
                              path.read_bytes()))
        return found

    def tone_seconds(self) -> float:
        """How long, in seconds, everything played so far would sound."""
        total = 0.0
        for rate, fmt, channels, data in self.tone_captures():
            total += len(data) / (self.SAMPLE_BYTES[fmt] * channels * rate)
        return total

    def wait_tone_seconds(self, seconds: float, timeout: float = DEFAULT_TIMEOUT) -> float:
        """Waits until at least `seconds` of sound are captured and the capture is still."""
        wait_for(f"{seconds:.2f} s of captured sound",
                 lambda: self.tone_seconds() >= seconds - 1e-6, timeout)
        previous = [-1.0]

        def settled():
            now = self.tone_seconds()
            still = now == previous[0]
            previous[0] = now
            return still
        wait_for("the captured sound to stop growing", settled, timeout, interval=0.15)
        return self.tone_seconds()

    # -- the opener

    def opened(self) -> list[list[str]]:
        if not self.opened_log.exists():
            return []
        return [json.loads(line) for line in self.opened_log.read_text().splitlines() if line]

    # -- what a screen reader sees

    def accessible_app(self, timeout: float = DEFAULT_TIMEOUT):
        if self._app is not None:
            return self._app
        pyatspi = _atspi()

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid:
                    return app
            return None
        app = wait_for("the program on the accessibility bus", find, timeout)
        # Read everything afresh from the program: this client runs no event
        # loop, so a cache would not follow the program's changes.
        try:
            from gi.repository import Atspi
            app.set_cache_mask(Atspi.Cache.NONE)
        except Exception:  # noqa: BLE001 - an older libatspi without the call
            pass
        self._app = app
        return app

    def ui(self, skip_hidden: bool = True) -> Node:
        """The program's accessible tree, read now; only what is showing, by default."""
        app = self.accessible_app()
        try:
            app.clear_cache()
        except Exception:  # noqa: BLE001
            pass
        node = _read_node(app, skip_hidden)
        assert node is not None
        return node

    def top_levels(self) -> list[Node]:
        return self.ui().children

    def showing_tops(self) -> list[tuple[object, str]]:
        """The program's top-level objects that are showing, with their names, read
        without walking below them."""
        app = self.accessible_app()
        found = []
        for i in range(app.childCount):
            acc = app.getChildAtIndex(i)
            if acc is not None and State.SHOWING in states_of(acc):
                found.append((acc, acc.name or ""))
        return found

    @staticmethod
    def read(acc, skip_hidden: bool = True) -> Node:
        """One accessible object and what lies below it, read now."""
        node = _read_node(acc, skip_hidden)
        assert node is not None, "the object is not showing"
        return node



def lines(text: str) -> str:
    """A text's line breaks in one form, whichever the source wrote."""
    return text.replace("\r\n", "\n")


def decode_samples(fmt: str, channels: int, data: bytes) -> list[float]:
    """The first channel of raw samples, scaled to -1 .. 1."""
    import struct
    codes = {"S16_LE": ("<h", 32768.0, 0.0), "S16_BE": (">h", 32768.0, 0.0),
             "S32_LE": ("<i", 2147483648.0, 0.0), "FLOAT_LE": ("<f", 1.0, 0.0),
             "U8": ("<B", 128.0, 128.0), "S8": ("<b", 128.0, 0.0)}
    code, scale, offset = codes[fmt]
    size = struct.calcsize(code)
    frame = size * channels
    usable = len(data) - len(data) % frame
    values = struct.unpack(f"{code[0]}{usable // size}{code[1]}", data[:usable])
    return [(v - offset) / scale for v in values[::channels]]
