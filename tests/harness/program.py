"""One run of the program on a private desktop, as the tests see it from
outside: its windows, the sound it played, the addresses it handed on and
its accessible tree.

The run has a HOME of its own whose ALSA settings send the start tone into a
file, and a PATH whose `xdg-open` only writes down what it was asked to open.
"""

from __future__ import annotations

import json
import os
import re
import subprocess
import tempfile
from pathlib import Path
from typing import Callable, Optional

from .accessibility import Node, State, load_pyatspi, read_node, states_of
from .processes import DEFAULT_TIMEOUT, Processes, WaitTimeout, run_command, wait_for
from .x11 import Session, Window

OPENER = """#!/bin/sh
# Stands in for the desktop's opener: writes down its arguments, one call a line.
exec /usr/bin/python3 -c '
import json, sys
with open(sys.argv[1], "a") as log:
    log.write(json.dumps(sys.argv[2:]) + "\\n")' "{log}" "$@"
"""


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
        # What the last search for its windows said beside the windows.
        self._search_said = ""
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
        out = run_command(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                          self.session.env, check=False)
        # xdotool ends with 1 and says nothing when no window matches; what
        # it says besides (an X error, say) is kept for a wait that ends
        # without a window, to tell a failed search from a missing window.
        self._search_said = out.stderr.decode(errors="replace").strip()
        ids = [int(line) for line in out.stdout.decode().split() if line.isdigit()]
        return [Window(self.session, i) for i in ids]

    def wait_window(self, what: str, predicate: Callable[[Window], bool],
                    timeout: float = DEFAULT_TIMEOUT) -> Window:
        def find():
            for window in self.windows():
                if predicate(window):
                    return window
            return None
        try:
            return wait_for(what, find, timeout)
        except WaitTimeout as timeout_error:
            if self._search_said:
                raise WaitTimeout(f"{timeout_error}; xdotool search last said: "
                                  f"{self._search_said}") from None
            raise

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
        pyatspi = load_pyatspi()

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            apps = [app for app in map(desktop.getChildAtIndex, range(desktop.childCount))
                    if app is not None and app.get_process_id() == self.pid]
            # Qt's GTK platform theme loads GTK, whose own bridge puts a second,
            # empty application of the same process on the bus, at times
            # before Qt's own: that one is never the program.
            return next((app for app in apps if app.get_toolkit_name() == "Qt"),
                        next((app for app in apps if app.childCount > 0), None))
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
        node = read_node(app, skip_hidden)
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
        node = read_node(acc, skip_hidden)
        assert node is not None, "the object is not showing"
        return node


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
