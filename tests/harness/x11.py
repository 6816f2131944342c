"""A private X11 desktop: a virtual X display (Xvfb), a window manager
(openbox, so that frames, close boxes and focus are real), a private D-Bus
session and the AT-SPI bus that a screen reader would use.

Everything here acts from outside the program: X input events through
xdotool, window facts through xwininfo/xprop, screenshots through
ImageMagick's `import`. A process holds at most one desktop session, because
pyatspi binds itself to the first accessibility bus it meets.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from .accessibility import load_pyatspi
from .pictures import Image, Rect
from .processes import (DEFAULT_TIMEOUT, Processes, process_state, run_command,
                        start_session_bus, start_xvfb, wait_for)

@dataclass
class Window:
    """A mapped top-level client window, as X and the window manager see it."""

    session: "Session"
    id: int

    def _info(self) -> dict[str, str]:
        out = run_command(["xwininfo", "-id", str(self.id)], self.session.env).stdout.decode()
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
        out = run_command(["xprop", "-id", str(self.id), name], self.session.env, check=False)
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
        out = run_command(["xprop", "-id", str(self.id), "WM_NORMAL_HINTS"], self.session.env,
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
            out = run_command(["xwininfo", "-tree", "-id", str(frame_id)], env).stdout.decode()
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1)
            if parent == root:
                break
            frame_id = int(parent, 16)
        frame = self.frame
        title_height = self.frame_extents[2]
        out = run_command(["xwininfo", "-tree", "-id", str(frame_id)], env).stdout.decode()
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



def x_pointer(env: dict[str, str]) -> tuple[int, int]:
    """Where the X server of env's DISPLAY has the pointer."""
    out = run_command(["xdotool", "getmouselocation"], env).stdout.decode()
    found = dict(part.split(":", 1) for part in out.split() if ":" in part)
    return (int(found["x"]), int(found["y"]))


def x_window_tree(env: dict[str, str]) -> str:
    """Every window the X server of env's DISPLAY holds, as xwininfo lays the
    tree out: for a report of a window that a search did not find."""
    return run_command(["xwininfo", "-root", "-tree"], env).stdout.decode(errors="replace")


def x_map_states(env: dict[str, str]) -> str:
    """Each named window right under the root, with whether it is mapped: a
    window a client asked to map that stays unmapped there is one the
    window manager has not taken."""
    tree = run_command(["xwininfo", "-root", "-children"], env).stdout.decode(errors="replace")
    lines = []
    for window, name in re.findall(r'^\s+(0x[0-9a-f]+) (".*?"):', tree, re.M):
        info = run_command(["xwininfo", "-id", window], env, check=False).stdout.decode(
            errors="replace")
        state = re.search(r"Map State: (\w+)", info)
        lines.append(f"{window} {name}: {state.group(1) if state else 'gone'}")
    return "\n".join(lines)


def desktop_report(env: dict[str, str], processes: Processes, workdir: Path,
                   program: Optional[subprocess.Popen]) -> str:
    """The windows as the X server has them, whether each is mapped, where
    the window manager and the program wait, and what the window manager
    logged: a window the program showed that no search finds may be one
    the window manager never mapped, or one the program never asked for."""
    parts = []
    try:
        parts += [f"X windows:\n{x_window_tree(env)}", f"mapped or not:\n{x_map_states(env)}"]
    except Exception as error:  # noqa: BLE001 - a report, not a check
        parts.append(f"no X windows: {error!r}")
    for name, process in [*processes.started("openbox"), ("the program", program)]:
        if process is not None and process.poll() is None:
            parts.append(f"{name} ({process.pid}): {process_state(process.pid)}")
    log = Path(workdir) / "openbox.log"
    if log.exists():
        parts.append(f"openbox's log:\n{log.read_text(errors='replace')[-3000:]}")
    return "\n".join(parts)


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

    def _base_env(self) -> dict[str, str]:
        """The desktop's environment, with nothing of the caller's own desktop."""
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
        return self.processes.marked(base)

    def _start(self) -> None:
        base = self._base_env()
        self.display = start_xvfb(self.processes, self.screen, base, self.workdir / "xvfb.log",
                                  DEFAULT_TIMEOUT)
        base["DISPLAY"] = self.display
        self._start_buses(base)
        if self.window_manager:
            self.processes.start("openbox", ["openbox", "--sm-disable"], self.env,
                                 self.workdir / "openbox.log")
            wait_for("the window manager", self._wm_ready)
        self._bind_accessibility()

    def _start_buses(self, base: dict[str, str]) -> None:
        """The session bus and the accessibility bus; self.env is then complete."""
        address = start_session_bus(self.processes, base, self.workdir / "dbus.log",
                                    DEFAULT_TIMEOUT)
        base["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = base

        self.processes.start("at-spi-bus-launcher",
                             ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                             base, self.workdir / "at-spi.log")
        wait_for("the accessibility bus", self._a11y_bus_ready)

    def _bind_accessibility(self) -> None:
        # pyatspi reads these when it is first imported.
        os.environ["DISPLAY"] = self.display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        load_pyatspi()

    def _a11y_bus_ready(self) -> bool:
        out = run_command(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                           "/org/a11y/bus", "org.a11y.Bus.GetAddress"], self.env, check=False)
        return out.returncode == 0 and b"unix:" in out.stdout

    def _wm_ready(self) -> bool:
        out = run_command(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False)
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
        run_command(["import", "-display", self.display, "-window", "root", str(path)], self.env)
        return Image.load(path)

    # -- input, as from a person at the keyboard and mouse

    def xdotool(self, *args: str) -> str:
        return run_command(["xdotool", *args], self.env).stdout.decode().strip()

    def pointer(self) -> tuple[int, int]:
        return x_pointer(self.env)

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
        out = run_command(["xdotool", "getactivewindow"], self.env, check=False)
        text = out.stdout.decode().strip()
        return int(text) if out.returncode == 0 and text.isdigit() else None

    def activate(self, window: Window, timeout: float = 5.0) -> None:
        """Brings a window to the front with the focus, as a click on its title would."""
        if self.active_window() == window.id:
            return
        run_command(["xdotool", "windowactivate", str(window.id)], self.env, check=False)
        wait_for(f"window {window.id:#x} to become active",
                 lambda: self.active_window() == window.id, timeout)

