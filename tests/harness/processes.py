"""The processes of a private desktop, and the waits on them.

Every process a desktop starts is ended by its id, with its helpers; every
wait is bounded, and a condition that must not come about is watched for a
while rather than slept over.
"""

from __future__ import annotations

import itertools
import os
import select
import signal
import subprocess
import time
import weakref
from pathlib import Path
from typing import Callable, Optional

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
# Running commands


def run_command(argv: list[str], env: dict[str, str], check: bool = True,
                timeout: float = COMMAND_TIMEOUT) -> subprocess.CompletedProcess:
    result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed with {result.returncode}: "
                           f"{result.stderr.decode(errors='replace').strip()}")
    return result


def read_line_from_fd(fd: int, timeout: float, what: str) -> str:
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


def start_answering(processes: "Processes", name: str, argv: Callable[[int], list[str]],
                    env: dict, log: Path, timeout: float, what: str) -> str:
    """Starts a process that writes one line (a display, an address) to the
    descriptor it is given, argv(fd) naming that descriptor; returns the line."""
    read_end, write_end = os.pipe()
    try:
        processes.start(name, argv(write_end), env, log, pass_fds=(write_end,))
        os.close(write_end)
        write_end = -1
        return read_line_from_fd(read_end, timeout, what)
    finally:
        os.close(read_end)
        if write_end >= 0:
            os.close(write_end)


def start_xvfb(processes: "Processes", screen: str, env: dict, log: Path, timeout: float) -> str:
    """Starts a private X server of the given WIDTHxHEIGHTxDEPTH and returns
    its display name, once the server has chosen its number.

    -noreset: by default the server starts afresh whenever its last client
    leaves, and closes every connection it holds, one a new client has just
    opened and not yet set up among them; on a busy machine that client may
    be the next program, which then finds no display."""
    number = start_answering(
        processes, "Xvfb",
        lambda fd: ["Xvfb", "-displayfd", str(fd), "-screen", "0", screen, "-nolisten", "tcp",
                    "-noreset"],
        env, log, timeout, "Xvfb to name its display")
    display = f":{number}"
    # The tests type on XTEST's keyboard, which becomes the server's keyboard
    # at its first key; the server then tells every client that the keyboard
    # changed, and openbox answers by ungrabbing all its key bindings and
    # grabbing them again, one round trip each. A window manager's key that
    # is the first of a session (Alt+F4 in the exit test) can come while the
    # bindings are away, on a loaded machine, and reach the program instead,
    # which does nothing with it. A person's keyboard is the server's from the
    # start: one key typed before any client connects makes XTEST's so.
    run_command(["xdotool", "key", "Shift_L"], dict(env, DISPLAY=display))
    return display


def start_session_bus(processes: "Processes", env: dict, log: Path, timeout: float) -> str:
    """Starts a private D-Bus session bus and returns its address."""
    return start_answering(
        processes, "dbus-daemon",
        lambda fd: ["dbus-daemon", "--session", "--nofork", f"--print-address={fd}"],
        env, log, timeout, "the session bus address")


PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36


def process_state(pid: int) -> str:
    """What a process is doing, for a report: each thread's name, its state
    (R runs, S sleeps, D waits on a device, T is stopped) and the kernel
    call it waits in."""
    threads = []
    for task in sorted(Path(f"/proc/{pid}/task").glob("*")):
        try:
            stat = task.joinpath("stat").read_text()
            wchan = task.joinpath("wchan").read_text().strip() or "-"
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        state = stat[stat.rindex(")") + 1:].split()[0]
        threads.append(f"{task.name} {name} {state} {wchan}")
    return "; ".join(threads) or "gone"


def _prctl(option: int, value: int) -> None:
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def _die_with_parent() -> None:
    """In the child: end when the process that started it ends, however it ends."""
    _prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


# The variable that names, in the environment of every process a desktop
# starts and so of every helper those leave, the desktop it belongs to.
DESKTOP_MARK = "E2E_DESKTOP"
_desktops = itertools.count(1)
# Every desktop of this process: what each has started and not yet ended is
# waited for by that desktop, never reaped as an orphan by another.
_live: "weakref.WeakSet[Processes]" = weakref.WeakSet()


def _started_anywhere() -> set[int]:
    return {process.pid for desktop in _live for _, process in desktop._started}


def _desktop_of(pid: int) -> Optional[str]:
    """The desktop a process belongs to, by its environment: "" for none, and
    None for a process that has ended and waits to be reaped (its
    environment is gone)."""
    try:
        with open(f"/proc/{pid}/environ", "rb") as environ:
            entries = environ.read().split(b"\0")
    except OSError:
        return None
    if entries == [b""]:
        return None
    prefix = f"{DESKTOP_MARK}=".encode()
    return next((e[len(prefix):].decode() for e in entries if e.startswith(prefix)), "")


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
    this process, which reaps them, so that none is left behind as a zombie:
    only this desktop's, known by its mark, which the desktop puts in the
    environment it hands on (`mark`), since a test may have other desktops,
    a Wine session for each face say, in use beside it.
    """

    def __init__(self) -> None:
        self._started: list[tuple[str, subprocess.Popen]] = []
        self.mark = f"{os.getpid()}.{next(_desktops)}"
        _live.add(self)
        _prctl(PR_SET_CHILD_SUBREAPER, 1)

    def marked(self, env: dict[str, str]) -> dict[str, str]:
        """An environment for this desktop's processes."""
        return dict(env, **{DESKTOP_MARK: self.mark})

    def start(self, name: str, argv: list[str], env: dict[str, str], log: Path,
              pass_fds: tuple[int, ...] = (), stdout: Optional[Path] = None) -> subprocess.Popen:
        out = open(stdout or log, "ab")
        err = open(log, "ab") if stdout else subprocess.STDOUT
        try:
            process = subprocess.Popen(argv, env=self.marked(env), stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err, pass_fds=pass_fds,
                                       start_new_session=True, preexec_fn=_die_with_parent)
        finally:
            out.close()
            if stdout:
                err.close()
        self.adopt(name, process)
        return process

    def adopt(self, name: str, process: subprocess.Popen) -> None:
        """A process started elsewhere that this desktop ends with its own."""
        self._started.append((name, process))

    def started(self, name: str) -> list[tuple[str, subprocess.Popen]]:
        """The processes this desktop started under that name."""
        return [entry for entry in self._started if entry[0] == name]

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
        while self._started:
            _, process = self._started.pop()
            self.end(process)
        self.reap_orphans()

    def reap_orphans(self, timeout: float = 3.0) -> None:
        """Ends and reaps this desktop's helpers that were orphaned to this
        process, and reaps any orphan that has ended."""
        deadline = time.monotonic() + timeout
        while True:
            started = _started_anywhere()
            orphans = [pid for pid in _adopted_children()
                       if pid not in started and _desktop_of(pid) in (self.mark, None)]
            for pid in orphans:
                try:
                    done, _ = os.waitpid(pid, os.WNOHANG)
                except ChildProcessError:
                    continue
                if done == 0 and time.monotonic() >= deadline and _desktop_of(pid) == self.mark:
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
            if not orphans or time.monotonic() >= deadline + 1:
                return
            time.sleep(0.05)

