"""A private Wayland desktop: sway, headless, with XWayland, a private D-Bus
session and the AT-SPI bus, on which the program runs either natively (Qt's
Wayland plugin) or as an X11 client of XWayland.

Everything acts from outside the program, as on X11: keys through `wtype`
(a virtual keyboard), the pointer through `swaymsg seat - cursor`,
screenshots through `grim`, window facts from sway's tree. sway refuses to
run as root, so a root test run starts it as a dedicated unprivileged user
made for the tests; any other user runs it as themself.

Under Wayland the compositor, not the program, places the windows, and a
native Wayland client does not know where on the screen it is: what such a
program reports over AT-SPI is relative to its own window, so the program
here turns it into screen positions with sway's placement of that window.
"""

from __future__ import annotations

import json
import os
import pwd
import shutil
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

from .accessibility import Node, Role
from .design import program_path
from .person import Person
from .pictures import Image, Rect
from .processes import DEFAULT_TIMEOUT, run_command, wait_for
from .program import Program
from .wayland_pointer import VirtualPointer
from .x11 import Session, Window, x_pointer

# The programs this desktop needs, and the Debian package of each, so that a
# machine without one fails with what to install.
TOOLS = {"sway": "sway", "swaymsg": "sway", "wtype": "wtype", "grim": "grim",
         "Xwayland": "xwayland", "xhost": "x11-xserver-utils", "dbus-daemon": "dbus",
         "setpriv": "util-linux"}
QT_WAYLAND_PLUGIN = "libqwayland-generic.so"
QT_PLUGIN_DIRS = ("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms",
                  "/usr/lib/qt6/plugins/platforms")
# The user sway runs as when the tests run as root, and what makes it (a
# root's PATH may leave out the sbin folders).
COMPOSITOR_USER = "sociability-wayland"
USERADD = shutil.which("useradd", path=f"{os.environ.get('PATH', '')}:/usr/sbin:/sbin")

MODES = ("native", "xwayland")
X11_SOCKETS = Path("/tmp/.X11-unix")

# How sway frames a window, written into its configuration so that the
# desktop can tell from the screen where a window is drawn (these are
# sway's own defaults). Per state: the colours of the border, the title's
# ground, the title, the split indicator and the border round the window.
BORDER = "default_border normal 2\ndefault_floating_border normal 2\n"
FRAME_COLOURS = {"focused": ("#4c7899", "#285577", "#ffffff", "#2e9ef4", "#285577"),
                 "focused_inactive": ("#333333", "#5f676a", "#ffffff", "#484e50", "#5f676a"),
                 "unfocused": ("#333333", "#222222", "#888888", "#292d2e", "#222222"),
                 "urgent": ("#2f343a", "#900000", "#ffffff", "#900000", "#900000")}
# sway's ground where no window is: it clears the screen to a quarter white.
GROUND = (64, 64, 64)


def _rgb(colour: str) -> tuple[int, int, int]:
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


WINDOW_BORDERS = {_rgb(colours[4]) for colours in FRAME_COLOURS.values()}
assert GROUND not in WINDOW_BORDERS


def missing_tools() -> list[str]:
    """What this machine lacks for a Wayland session, each with its package."""
    missing = [f"{tool} (package {package})" for tool, package in TOOLS.items()
               if shutil.which(tool) is None]
    if not any(Path(d, QT_WAYLAND_PLUGIN).exists() for d in QT_PLUGIN_DIRS):
        missing.append(f"Qt's Wayland plugin {QT_WAYLAND_PLUGIN} (package qt6-wayland)")
    if os.getuid() == 0 and USERADD is None:
        missing.append("useradd (package passwd), to make the user sway runs as")
    return missing


def compositor_user() -> Optional[str]:
    """The user to run sway as: as root, a dedicated one, made on first use."""
    if os.getuid() != 0:
        return None

    def exists() -> bool:
        try:
            pwd.getpwnam(COMPOSITOR_USER)
            return True
        except KeyError:
            # Another test file may be making it at the same moment; useradd
            # then fails on the lock or the name, and the next look finds it.
            run_command([USERADD, "--system", "--no-create-home", "--home-dir", "/nonexistent",
                         "--shell", "/usr/sbin/nologin", COMPOSITOR_USER], dict(os.environ),
                        check=False)
            return False
    wait_for(f"the user {COMPOSITOR_USER}", exists, DEFAULT_TIMEOUT, 0.2)
    return COMPOSITOR_USER


# xdotool's names of the modifiers, as wtype names them.
MODIFIERS = {"shift": "shift", "ctrl": "ctrl", "control": "ctrl", "alt": "alt", "super": "logo"}


def wtype_arguments(keys: tuple[str, ...], delay_ms: int = 30) -> list[str]:
    """wtype's arguments for keys spelled as for xdotool ("Return", "shift+Tab").

    wtype makes a new virtual keyboard at every call, and sway passes its
    keymap on to the focused client only after a moment: a key sent at once
    is lost, so each call waits first."""
    argv = ["-s", "250"]
    for key in keys:
        *mods, name = key.split("+")
        mods = [MODIFIERS[m.lower()] for m in mods]
        for mod in mods:
            argv += ["-M", mod]
        argv += ["-k", name]
        for mod in reversed(mods):
            argv += ["-m", mod]
        argv += ["-s", str(delay_ms)]
    return argv


class WaylandSession(Session):
    """One Wayland desktop: sway (headless) with XWayland, D-Bus and AT-SPI."""

    def __init__(self, workdir: Optional[Path] = None, screen: str = "1280x1024x24"):
        super().__init__(workdir, screen, window_manager=False)
        self.wayland_display = ""
        self.sway_socket = ""
        self._pointer = (0, 0)
        self._pointer_device: Optional[VirtualPointer] = None

    def _start(self) -> None:
        missing = missing_tools()
        if missing:
            raise RuntimeError("a Wayland session needs what this machine lacks "
                               "(see TEST_PACKAGES in scripts/packages.sh): " + ", ".join(missing))
        base = self._base_env()
        user = compositor_user()
        compositor = self.workdir / "compositor"
        runtime = compositor / "runtime"
        runtime.mkdir(parents=True, exist_ok=True)
        runtime.chmod(0o700)
        if user is not None:
            # The folder of X sockets, as a booted system has it (made by
            # systemd-tmpfiles), where XWayland run as sway's user can add its own.
            X11_SOCKETS.mkdir(exist_ok=True)
            X11_SOCKETS.chmod(0o1777)
            # sway's user must reach its own folders inside this root-owned one.
            self.workdir.chmod(0o711)
            entry = pwd.getpwnam(user)
            for path in (compositor, runtime):
                os.chown(path, entry.pw_uid, entry.pw_gid)
        names = compositor / "names"
        self.sway_socket = str(runtime / "sway-ipc.sock")
        width, height, _ = self.screen.split("x")
        config = self.workdir / "sway.config"
        config.write_text(
            "xwayland enable\n"
            f"output HEADLESS-1 resolution {width}x{height}\n"
            + BORDER
            + "".join(f"client.{state} {' '.join(colours)}\n"
                      for state, colours in FRAME_COLOURS.items()) +
            # XWayland lets in only sway's own user: this one too, then; and
            # which sockets are the displays, as sway tells its clients.
            f"exec sh -c 'xhost +si:localuser:{pwd.getpwuid(os.getuid()).pw_name} && "
            f"echo \"$WAYLAND_DISPLAY $DISPLAY\" > {names}.part && mv {names}.part {names}'\n")
        config.chmod(0o644)
        env = dict(base, HOME=str(compositor), XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(compositor / ".config"), SWAYSOCK=self.sway_socket,
                   WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        become = (["setpriv", f"--reuid={user}", f"--regid={user}", "--init-groups"]
                  if user else [])
        self.processes.start("sway", [*become, "sway", "-c", str(config)], env,
                             self.workdir / "sway.log")
        wayland, display = wait_for("sway to name its displays", lambda: (
            names.exists() and names.read_text().split()), DEFAULT_TIMEOUT)
        self.wayland_display = str(runtime / wayland)
        self.display = display
        self._pointer_device = VirtualPointer(self.wayland_display)
        # A keyboard that stays plugged in, as a person's does: each wtype call
        # types through a keyboard of its own that goes when the call ends, and
        # a seat without any keyboard leaves a native client's window with no
        # keyboard focus to give back when a dialog closes. This wtype types
        # nothing for a day.
        self.processes.start("keyboard", ["wtype", "-s", str(24 * 3600 * 1000)],
                             dict(env, WAYLAND_DISPLAY=self.wayland_display),
                             self.workdir / "keyboard.log")
        base.update(DISPLAY=display, WAYLAND_DISPLAY=self.wayland_display,
                    SWAYSOCK=self.sway_socket, XDG_SESSION_TYPE="wayland")
        self._start_buses(base)
        self._bind_accessibility()

    def stop(self) -> None:
        if self._pointer_device is not None:
            self._pointer_device.close()
            self._pointer_device = None
        if self.sway_socket and os.path.exists(self.sway_socket):
            # Asked to end, sway ends its XWayland too.
            run_command(["swaymsg", "-s", self.sway_socket, "exit"], self.env or dict(os.environ),
                        check=False)
        super().stop()

    # -- the compositor

    def swaymsg(self, *args: str) -> object:
        out = run_command(["swaymsg", "-s", self.sway_socket, "-r", *args], self.env)
        return json.loads(out.stdout or b"null")

    def views(self) -> list[dict]:
        """The windows sway shows, floating or tiled, as its tree gives them."""
        found = []

        def walk(node: dict) -> None:
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                found.append(node)
            for child in (*node.get("nodes", ()), *node.get("floating_nodes", ())):
                walk(child)
        walk(self.swaymsg("-t", "get_tree"))
        return found

    def view(self, con_id: int) -> Optional[dict]:
        return next((v for v in self.views() if v["id"] == con_id), None)

    # -- the screen

    def screenshot(self, path: Path) -> Image:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        run_command(["grim", str(path)], self.env)
        return Image.load(path)

    # -- input, as from a person at the keyboard and mouse

    def xdotool(self, *args: str) -> str:
        raise RuntimeError("no xdotool under Wayland: the compositor takes the input")

    def pointer(self) -> tuple[int, int]:
        # sway does not tell where its cursor is: where it was last put.
        return self._pointer

    def drawn_in_place(self, view: dict) -> bool:
        """Whether the screen shows the window where sway's tree puts it.

        sway's tree gives where a window is going. Until the window has
        answered its move (sway waits up to a fifth of a second for it),
        sway still draws it, and sends the pointer's clicks to it, where it
        was: XWayland's windows, moved to the centre as they appear, are
        caught so on a loaded machine. The window's own border, seen on both
        sides of it (another window may hide part of it), tells that it is
        drawn in its new place."""
        outer, inner = view["rect"], view["window_rect"]
        x, y = outer["x"] + inner["x"], outer["y"] + inner["y"]
        w, h = inner["width"], inner["height"]
        if inner["x"] < 1 or w < 1 or h < 4:
            return True  # no border to see, nothing to go by
        ppm = run_command(["grim", "-t", "ppm", "-g", f"{x - 1},{y} {w + 2}x{h}", "-"],
                          self.env).stdout
        shot = Image.from_ppm(ppm)
        rows = range(h // 4, h - h // 4)
        return all(sum(shot.pixel(column, row) in WINDOW_BORDERS for row in rows) * 4 >= len(rows)
                   for column in (0, shot.width - 1))

    def x_window_in_place(self, view: dict) -> bool:
        """Whether XWayland has an X11 client's window where sway puts it.

        XWayland turns the pointer's place on a window into a place on its
        X screen by where it has that window: a pointer that arrives before
        XWayland has taken in sway's move of the window stays off by the
        move, and a click there lands off the button."""
        try:
            placed = Window(self, view["window"]).rect
        except (RuntimeError, KeyError, ValueError):
            return False  # XWayland has not the window (yet, or any more)
        outer, inner = view["rect"], view["window_rect"]
        # A pixel off is the half pixel of a centred window of odd size.
        return (abs(placed.x - (outer["x"] + inner["x"])) <= 1
                and abs(placed.y - (outer["y"] + inner["y"])) <= 1)

    def wait_in_place_at(self, x: int, y: int) -> Optional[dict]:
        """Waits, as a person's eye does, until the window at a point of the
        screen (the topmost there in sway's tree) is drawn where it is going,
        and for an X11 client, until XWayland has it there too. Gives that
        window's view, if there is one."""
        under = [v["id"] for v in self.views()
                 if Rect(v["rect"]["x"], v["rect"]["y"], v["rect"]["width"],
                         v["rect"]["height"]).contains_point(x, y)]
        if not under:
            return None
        view = {}

        def in_place() -> bool:
            view.clear()
            view.update(self.view(under[-1]) or {})
            return not view or (self.drawn_in_place(view) and (
                view.get("shell") != "xwayland" or self.x_window_in_place(view)))
        wait_for(f"window {under[-1]} to be in place where sway puts it", in_place, 5.0, 0.02)
        return view or None

    def move(self, x: int, y: int) -> None:
        view = self.wait_in_place_at(x, y)
        self.swaymsg(f"seat - cursor set {x} {y}")
        self._pointer = (x, y)
        if view and view.get("shell") == "xwayland":
            # The press must find the pointer where the X11 client sees it.
            # A pointer put down on a window that has just been moved can be
            # taken by XWayland against the window's place before the move
            # (seen under load with sway 1.7). A mouse in a person's hand never
            # rests that way: it moves on, and each motion is taken afresh.
            # sway centres a window of odd size on a half pixel, which each
            # side rounds its own way: a pixel off is where the pointer is.
            def settled() -> bool:
                px, py = x_pointer(self.env)
                if abs(px - x) <= 1 and abs(py - y) <= 1:
                    return True
                self.swaymsg(f"seat - cursor set {x + 1} {y}")
                self.swaymsg(f"seat - cursor set {x} {y}")
                return False
            wait_for(f"XWayland's pointer at {x},{y}", settled, 5.0, 0.05)

    def click(self, x: int, y: int, repeat: int = 1, button: int = 1) -> None:
        self.move(x, y)
        for i in range(repeat):
            if i:
                time.sleep(0.06)
            self.swaymsg(f"seat - cursor press button{button}")
            self.swaymsg(f"seat - cursor release button{button}")

    def key(self, *keys: str) -> None:
        """Keys typed on the keyboard: they go where the focus is."""
        run_command(["wtype", *wtype_arguments(keys)], self.env)

    def active_window(self) -> Optional[int]:
        return next((v["id"] for v in self.views() if v.get("focused")), None)

    def activate(self, window: "WaylandWindow", timeout: float = 5.0) -> None:
        if self.active_window() == window.id:
            return
        self.swaymsg(f"[con_id={window.id}] focus")
        wait_for(f"window {window.id} to become active",
                 lambda: self.active_window() == window.id, timeout)


@dataclass
class WaylandWindow:
    """A window as sway shows it, read afresh from its tree at each look."""

    session: WaylandSession
    id: int

    def _view(self) -> dict:
        view = self.session.view(self.id)
        if view is None:
            raise RuntimeError(f"window {self.id} is gone")
        return view

    @property
    def rect(self) -> Rect:
        """What the program draws, on the screen (its menu bar included)."""
        view = self._view()
        outer, inner = view["rect"], view["window_rect"]
        return Rect(outer["x"] + inner["x"], outer["y"] + inner["y"], inner["width"],
                    inner["height"])

    @property
    def frame(self) -> Rect:
        """The window with sway's border and title bar around it."""
        view = self._view()
        outer, deco = view["rect"], view["deco_rect"]
        return Rect(outer["x"], outer["y"] - deco["height"], outer["width"],
                    outer["height"] + deco["height"])

    @property
    def mapped(self) -> bool:
        return self.session.view(self.id) is not None

    @property
    def title(self) -> str:
        return self._view().get("name") or ""

    @property
    def types(self) -> set[str]:
        """What kind of window an X11 client says this is (native ones say none)."""
        kind = (self._view().get("window_properties") or {}).get("window_type")
        return {kind.upper()} if kind else set()

    @property
    def is_menu(self) -> bool:
        # Menus are popups, which sway keeps out of its tree.
        return False

    @property
    def floating(self) -> bool:
        return self._view()["type"] == "floating_con"

    def close_box(self) -> tuple[int, int]:
        raise RuntimeError("sway's title bars have no close button")

    def __repr__(self) -> str:
        return f"WaylandWindow({self.id})"


class WaylandProgram(Program):
    """One run of the program on the Wayland desktop, in one of the MODES."""

    def __init__(self, session: WaylandSession, executable: Path, name: str, mode: str):
        platform = {"native": "wayland", "xwayland": "xcb"}[mode]
        super().__init__(session, executable, name, env={"QT_QPA_PLATFORM": platform})
        self.mode = mode

    def windows(self) -> list[WaylandWindow]:
        return [WaylandWindow(self.session, v["id"]) for v in self.session.views()
                if v["pid"] == self.pid]

    def ui(self, skip_hidden: bool = True) -> Node:
        node = super().ui(skip_hidden)
        for top in node.children:
            self._place(top)
        return node

    def read(self, acc, skip_hidden: bool = True) -> Node:
        return self._place(Program.read(acc, skip_hidden))

    def _place(self, node: Node) -> Node:
        """The node with its rectangles on the screen. A native client reports
        them relative to its own window (Qt gives a window with no known
        place the origin), so the window's place in sway is added; XWayland's
        X screen is sway's layout, so X11 clients report screen positions."""
        if self.mode != "native" or node.rect is None:
            return node
        top = node.acc
        while top.parent is not None and top.parent.getRole() != Role.APPLICATION:
            top = top.parent
        window = self._window_of(top)
        if window is None:
            return node
        dx, dy = window.rect.x, window.rect.y
        for each in node.walk():
            if each.rect is not None:
                each.rect = each.rect.moved(dx, dy)
        return node

    def _window_of(self, top) -> Optional[WaylandWindow]:
        """The sway window that shows an accessible top level: the one with its
        title and size (the main window and the message boxes share a title)."""
        name = top.name or ""
        extents = top.queryComponent().getExtents(0)
        for window in self.windows():
            rect = window.rect
            if window.title == name and (rect.w, rect.h) == (extents.width, extents.height):
                return window
        return None


class WaylandPerson(Person):
    """Person, at a run of the program on the Wayland desktop."""

    def __init__(self, session: WaylandSession, name: str, mode: str):
        self.mode = mode
        super().__init__(session, name)

    def new_program(self, name: str) -> WaylandProgram:
        return WaylandProgram(self.session, program_path(), name, self.mode)

    def box_in_front(self) -> Node:
        # The accessible state can say the box has the focus before sway has
        # it in its tree to be drawn and clicked: here the box is there once
        # sway lists its window, which is then given the focus.
        box = self.message_box()
        self.bring_box_to_front()
        return box
