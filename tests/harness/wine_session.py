"""A private Windows session under Wine on a private X display, and a way to
read what it shows.

Two set-ups, as a person might run the program:
- "desktop": Wine's virtual desktop, set in the prefix's registry (so that
  wine64 hands back the program's own exit status), no window manager;
- "openbox": each Windows window a managed X window with openbox's frame.

Both use Wine's own fonts (fonts-wine), as `apt-get install wine` brings them,
with nothing replaced. What the windows show is read from inside the session
by window_probe.exe, kept running and asked for a report whenever needed.

Settings come from CTest: WIN32_PROGRAM (the .exe), WIN32_PROBE
(window_probe.exe), WIN32_TEMPLATE (a prefix made once by wineboot),
E2E_SHOTS_DIR.
"""

from __future__ import annotations

import json
import os
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path
from typing import Optional


from .pictures import Rect
from .processes import Processes, run_command, start_xvfb, wait_for
from .x11 import Window as XWindow

WINE = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
SCREEN = (1024, 768)
# Who the shell hands addresses to: a stand-in that notes what it was given.
FAKE_OPENER = """#!/bin/sh
exec /usr/bin/python3 -c '
import json, os, sys
with open(os.environ["OPENED_LOG"], "a") as log:
    log.write(json.dumps(sys.argv[1:]) + "\\n")' "$@"
"""


def setting(name: str) -> str:
    value = os.environ.get(name)
    if not value:
        raise RuntimeError(f"{name} must be set (CTest sets it)")
    return value


def reg_file(entries: dict[str, dict[str, object]]) -> str:
    """A REGEDIT4 file: strings and dwords."""
    lines = ["REGEDIT4", ""]
    for key, values in entries.items():
        lines.append(f"[{key}]")
        for name, value in values.items():
            if isinstance(value, int):
                lines.append(f'"{name}"=dword:{value:08x}')
            else:
                lines.append(f'"{name}"="{value}"')
        lines.append("")
    return "\n".join(lines) + "\n"


WINE_FONTS = Path("/usr/share/wine/fonts")


def make_prefix(prefix: Path, env: dict[str, str]) -> None:
    """A fresh prefix, made by wineboot and left with no Wine process, with Wine's
    own fonts (fonts-wine) in its Windows font folder.

    Debian's Wine 8 does not look for them where fonts-wine puts them; a
    Windows keeps its classic fonts, the bitmap "MS Sans Serif" among them, in
    that folder, which Wine reads at every start.
    """
    env = dict(env, WINEPREFIX=str(prefix))
    run_command([WINE, "wineboot", "--init"], env, timeout=240)
    run_command(["wineserver", "-w"], env, timeout=60)
    fonts = prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for font in sorted(WINE_FONTS.iterdir()):
        shutil.copy2(font, fonts / font.name)


def copy_prefix(template: Path, prefix: Path) -> None:
    """A private copy of the prepared prefix, every file its own: /tmp may be
    a tmpfs, where no hard link to the build tree can be made, and a Wine
    that writes to a shared file would change the template for every test."""
    shutil.copytree(template, prefix, symlinks=True)


def remove_server_folder(prefix: Path) -> None:
    """Removes the folder the wineserver of a prefix kept its socket in, named
    after the prefix's device and inode: Wine leaves it in /tmp, in
    /tmp/.wine-UID (Wine 8) or /tmp/wine-XXXXXX (Debian's Wine 10), when the
    server ends. Call it once the server is stopped, before the prefix goes."""
    try:
        info = prefix.stat()
    except OSError:
        return
    name = f"server-{info.st_dev:x}-{info.st_ino:x}"
    temp = Path(tempfile.gettempdir())
    for folder in [*temp.glob(f".wine-*/{name}"), *temp.glob(f"wine-*/{name}")]:
        shutil.rmtree(folder, ignore_errors=True)


class Window:
    """A top-level window as the probe saw it, with its controls."""

    def __init__(self, session: "WineSession", entry: dict):
        self.session = session
        self.__dict__.update(entry)
        self.controls: list[dict] = []
        self.menu: list[dict] = []

    @property
    def rect(self) -> Rect:
        """The client area on the screen."""
        return Rect(self.origin[0], self.origin[1], self.client[0], self.client[1])

    @property
    def frame(self) -> Rect:
        left, top, right, bottom = self.frame_box
        return Rect(left, top, right - left, bottom - top)

    @property
    def is_menu(self) -> bool:
        return self.cls == "#32768"

    def close_box(self) -> tuple[int, int]:
        """The centre of the close button: openbox's in its frame, or the one Wine
        draws at the right end of its own title bar, a square as tall as the bar
        less its margins."""
        if self.session.setup == "openbox":
            found = run_command(["xdotool", "search", "--onlyvisible", "--name",
                                 f"^{re.escape(self.title)}$"], self.session.env).stdout.split()
            return XWindow(self.session, int(found[0])).close_box()
        left, top, right, bottom = self.title_bar
        return (right - (bottom - top) // 2 - 2, (top + bottom) // 2)

    def control(self, text: str, kind: Optional[str] = None) -> dict:
        found = [c for c in self.controls
                 if c["text"] == text and (kind is None or c["class"] == kind)]
        if len(found) != 1:
            raise AssertionError(f"{len(found)} controls {text!r} in {self.title!r}: "
                                 f"{[c['text'] for c in self.controls]}")
        return found[0]

    def of_class(self, kind: str) -> list[dict]:
        return [c for c in self.controls if c["class"] == kind]

    def __repr__(self) -> str:
        return f"<window {self.cls!r} {self.title!r} {self.frame_box}>"


def screen_rect(control: dict) -> Rect:
    left, top, right, bottom = control["screen"]
    return Rect(left, top, right - left, bottom - top)


class WineSession:
    """One X display, optionally openbox, one prefix, and the probe."""

    def __init__(self, setup: str = "desktop", dpi: int = 96, name: str = "wine",
                 template: Optional[Path] = None):
        """template: the prefix to copy, if not WIN32_TEMPLATE's."""
        if setup not in ("desktop", "openbox"):
            raise ValueError(setup)
        self.setup = setup
        self.dpi = dpi
        self.name = name
        self.template = template
        self.workdir = Path(tempfile.mkdtemp(prefix=f"wine-{name}-"))
        self.processes = Processes()
        self.env: dict[str, str] = {}
        self.display = ""
        self._probe: Optional[subprocess.Popen] = None
        self.opened_log = self.workdir / "opened.log"
        self.read_fonts = False  # whether reports give each control's font

    # -- life

    def __enter__(self) -> "WineSession":
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        home = self.workdir / "home"
        bin_dir = self.workdir / "bin"
        for folder in (home, bin_dir):
            folder.mkdir()
        opener = bin_dir / "xdg-open"
        opener.write_text(FAKE_OPENER)
        opener.chmod(0o755)
        base = {k: v for k, v in os.environ.items()
                if not k.startswith(("DISPLAY", "WINE", "XDG_", "DBUS_", "WAYLAND"))}
        base.update(HOME=str(home), XDG_CACHE_HOME=str(home / "cache"),
                    PATH=f"{bin_dir}:{os.environ.get('PATH', '/usr/bin:/bin')}",
                    OPENED_LOG=str(self.opened_log), WINEDEBUG="-all",
                    WINEPREFIX=str(self.workdir / "prefix"),
                    # No Mono or Gecko installer may pop up in the prefix.
                    WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8")
        base = self.processes.marked(base)

        width, height = SCREEN
        self.display = start_xvfb(self.processes, f"{width}x{height}x24", base,
                                  self.workdir / "xvfb.log", 30)
        base["DISPLAY"] = self.display
        self.env = base
        if self.setup == "openbox":
            self.processes.start("openbox", ["openbox", "--sm-disable"], base,
                                 self.workdir / "openbox.log")
            wait_for("the window manager", lambda: b"window id #" in run_command(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], base, check=False).stdout, 30)
        self._prepare_prefix()
        # Windows is up before a person starts a program on it: the probe's
        # first look starts Wine's services (and the virtual desktop), which a
        # fresh prefix takes long to do on a loaded machine, here rather than
        # inside a test's first wait, which is for the program alone.
        self.windows()

    def _prepare_prefix(self) -> None:
        prefix = Path(self.env["WINEPREFIX"])
        template = self.template or os.environ.get("WIN32_TEMPLATE")
        if template and (Path(template) / "system.reg").exists():
            copy_prefix(Path(template), prefix)
        else:
            make_prefix(prefix, self.env)
        entries: dict[str, dict[str, object]] = {
            # mailto: goes to /usr/bin/open by full path unless told otherwise.
            r"HKEY_CURRENT_USER\Software\Wine\WineBrowser": {"Mailers": "xdg-open",
                                                              "Browsers": "xdg-open"},
            # The start tone is silent under Wine: a relay trace of this one
            # call shows it made.
            r"HKEY_CURRENT_USER\Software\Wine\Debug": {
                "RelayInclude": "kernel32.Beep;kernelbase.Beep"},
            r"HKEY_CURRENT_USER\Control Panel\Desktop": {"LogPixels": self.dpi},
            r"HKEY_CURRENT_CONFIG\Software\Fonts": {"LogPixels": self.dpi},
        }
        if self.setup == "desktop":
            entries[r"HKEY_CURRENT_USER\Software\Wine\Explorer"] = {"Desktop": "Default"}
            entries[r"HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops"] = {
                "Default": f"{SCREEN[0]}x{SCREEN[1]}"}
        settings = self.workdir / "settings.reg"
        settings.write_text(reg_file(entries))
        run_command([WINE, "regedit", "/S", str(settings)], self.env, timeout=120)
        run_command(["wineserver", "-w"], self.env, timeout=60)

    def stop(self) -> None:
        if self._probe is not None:
            try:
                self._probe.stdin.close()
            except OSError:
                pass
            self._probe = None
        try:
            if self.env:
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            try:
                self.processes.end_all()
            finally:
                remove_server_folder(self.workdir / "prefix")
                shutil.rmtree(self.workdir, ignore_errors=True)

    def settle(self) -> None:
        """Ends the probe and waits until every Wine process, and with them the
        Wine server, has ended: the server writes the registry into the
        prefix's files as it ends. The next look starts the probe again."""
        if self._probe is not None:
            self._probe.stdin.close()
            self._probe.wait(30)
            self._probe.stdout.close()
            self._probe = None
        run_command(["wineserver", "-w"], self.env, timeout=60)

    # -- the program

    def start_program(self, relay: bool = False,
                      program: Optional[str] = None) -> subprocess.Popen:
        """Starts WIN32_PROGRAM, or program (a Linux or a Windows path)."""
        env = dict(self.env)
        if relay:
            env["WINEDEBUG"] = "-all,+relay"
        log = self.workdir / f"program-{time.monotonic_ns()}.log"
        process = self.processes.start("program", [WINE, program or setting("WIN32_PROGRAM")],
                                       env, log)
        process.log = log
        return process

    @staticmethod
    def beeps(process: subprocess.Popen) -> list[str]:
        """The Beep calls of the program, as the relay trace shows them."""
        text = Path(process.log).read_text(errors="replace")
        return [line.split("Call ", 1)[1].split(")")[0] + ")"
                for line in text.splitlines() if ":Call " in line and ".Beep(" in line]

    def opened(self) -> list[list[str]]:
        """The arguments of each call of the opener."""
        if not self.opened_log.exists():
            return []
        return [json.loads(line) for line in self.opened_log.read_text().splitlines()]

    # -- reading the screen

    def windows(self) -> list[Window]:
        """The visible top-level windows, read now."""
        if self._probe is not None and self._probe.poll() is not None:
            # The probe keeps Wine's desktop in use. Were it started again, the
            # desktop, left without users, would close under the programs
            # started next, and each would die on its missing window.
            raise RuntimeError(f"the probe ended with status {self._probe.returncode} "
                               f"between two looks; {self._probe_log_tail()}")
        if self._probe is None:
            # The probe's pipes are made here: Processes gives it no stdin. Its
            # errors, and those of Wine's desktop, which it starts, go to a log.
            with open(self.workdir / "probe.log", "ab") as log:
                env = dict(self.env, WINEDEBUG="-all,err+all")
                self._probe = subprocess.Popen([WINE, setting("WIN32_PROBE")], env=env,
                                               stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                               stderr=log, start_new_session=True)
            self.processes.adopt("probe", self._probe)
        self._probe.stdin.write(b"report fonts\n" if self.read_fonts else b"report\n")
        self._probe.stdin.flush()
        found: dict[int, Window] = {}
        while True:
            line = self._probe.stdout.readline()
            if not line:
                raise RuntimeError(f"the probe ended; {self._probe_log_tail()}")
            line = line.decode("utf-8").strip()
            if line == "end":
                break
            entry = json.loads(line)
            kind = entry.pop("kind")
            if kind == "window":
                entry["cls"] = entry.pop("class")
                entry["frame_box"] = entry.pop("frame")
                found[entry["id"]] = Window(self, entry)
            elif entry["top"] in found:
                window = found[entry["top"]]
                if kind == "menu":
                    window.menu = entry["items"]
                else:
                    window.controls.append(entry)
        return list(found.values())

    def _probe_log_tail(self) -> str:
        try:
            text = (self.workdir / "probe.log").read_text(errors="replace").strip()
        except OSError:
            text = ""
        return f"what it and Wine's desktop wrote last: {text[-2000:]!r}"

    def wait_window(self, what: str, predicate, timeout: float = 30.0) -> Window:
        def find():
            for window in self.windows():
                if predicate(window):
                    return window
            return None
        return wait_for(what, find, timeout, 0.05)

    def screenshot(self, path: Path) -> Path:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        run_command(["import", "-display", self.display, "-window", "root", str(path)], self.env)
        return path

    # -- input, as from a person: X events. Wine's virtual desktop, and each
    # window under openbox, lie on the X screen at Windows' own coordinates.

    def xdotool(self, *args: str) -> str:
        return run_command(["xdotool", *args], self.env).stdout.decode().strip()

    def move(self, x: int, y: int) -> None:
        self.xdotool("mousemove", str(x), str(y))

    def click(self, x: int, y: int, repeat: int = 1, button: int = 1) -> None:
        self.xdotool("mousemove", str(x), str(y), "click",
                     "--repeat", str(repeat), "--delay", "60", str(button))

    def key(self, *keys: str) -> None:
        self.xdotool("key", "--delay", "40", *keys)
