"""The person of the end-to-end scenarios, at the Windows build under Wine.

The scenarios (harness/person.py, and the test files of tests/e2e) read the
screen as a tree of accessible objects. Here the same tree is made from what
window_probe.exe reports from inside the Windows session, so that each
scenario is written once and runs on Linux through AT-SPI and on Windows
through the probe. Input is the same in both: X events from xdotool.
"""

from __future__ import annotations

import subprocess
import sys
import time
import unittest
from pathlib import Path
from typing import Optional

from .accessibility import Node, Role, State, lines
from .pictures import Image
from .processes import WaitTimeout, wait_for
from .design import ABOUT_TITLE, TITLE, shots_dir
from .person import MainState, Person, ProgramTestCase, is_main, is_message_box
from .wine_session import WineSession, Window, screen_rect

# What each window class of the program reads as.
ROLES = {"ToolkitForm": Role.FRAME, "ToolkitMessage": Role.DIALOG, "#32768": Role.MENU}
# The tone the program asks for at the start of every pass: 100 Hz, 300 ms.
START_TONE = ".Beep(00000064,0000012c)"


def control_node(control: dict) -> Node:
    kind = control["class"]
    if kind == "Edit":
        role = Role.TEXT
    elif kind == "Static":
        role = Role.LABEL
    elif kind == "Button" and control["radio"]:
        role = Role.RADIO_BUTTON
    elif kind == "Button" and control["text"]:
        role = Role.PUSH_BUTTON
    else:
        role = Role.PANEL
    states = {State.SHOWING} if control["visible"] else set()
    for name, state in (("enabled", State.ENABLED), ("focused", State.FOCUSED),
                        ("checked", State.CHECKED)):
        if control[name]:
            states.add(state)
    text = lines(control["text"])
    return Node(role, text if role != Role.TEXT else "", frozenset(states), text,
                screen_rect(control), acc=control)


def window_node(window: Window) -> Node:
    states = {State.SHOWING} | ({State.ACTIVE} if window.active else set())
    node = Node(ROLES.get(window.cls, Role.WINDOW), window.title, frozenset(states), None,
                window.rect, acc=window)
    if window.menu:
        bar = Node(Role.MENU_BAR, "", frozenset({State.SHOWING}), None, None)
        for item in window.menu:
            bar.children.append(Node(Role.MENU_ITEM, item["text"], frozenset({State.SHOWING}), None,
                                     screen_rect(item)))
        node.children.append(bar)
    node.children.extend(control_node(c) for c in window.controls)
    return node


class WineProgram:
    """One run of the .exe: the part of harness.program.Program that scenarios use."""

    def __init__(self, session: WineSession):
        self.session = session
        self.process: Optional[subprocess.Popen] = None

    def start(self) -> None:
        self.process = self.session.start_program(relay=True)

    def stop(self) -> None:
        if self.process is not None and self.process.poll() is None:
            self.session.processes.end(self.process)

    @property
    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout: float = 10.0) -> int:
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"the program did not end within {timeout:.1f} s") from None

    def output(self) -> str:
        """What the program and Wine wrote, less the relay trace."""
        if self.process is None:
            return ""
        text = Path(self.process.log).read_text(errors="replace")
        return "\n".join(line for line in text.splitlines()
                         if ":Call " not in line and ":Ret " not in line)

    def opened(self) -> list[list[str]]:
        return self.session.opened()

    def windows(self) -> list[Window]:
        """The program's windows on the screen, drop-down menus included."""
        return [w for w in self.session.windows() if w.cls in ROLES]

    def beeps(self) -> list[str]:
        return WineSession.beeps(self.process)

    def ui(self):
        raise RuntimeError("no accessibility tree under Wine; see the probe's report")


class WinePerson(Person):
    """Person, with the screen read by the probe instead of AT-SPI."""

    def new_program(self, name: str) -> WineProgram:
        return WineProgram(self.session)

    # -- looking

    def windows(self) -> list[Window]:
        return [w for w in self.session.windows() if w.cls in ROLES]

    def tops(self) -> list[Node]:
        return [window_node(w) for w in self.windows()]

    def main_window(self) -> Window:
        return wait_for("the main window", lambda: next(
            (w for w in self.windows() if w.cls == "ToolkitForm" and w.title == TITLE), None))

    def main_node(self) -> Node:
        return window_node(self.main_window())

    def state(self) -> MainState:
        main = self.main_node()
        return MainState.of_tree(main)

    def message_box(self, timeout: float = 10.0) -> Node:
        return self.wait_top("a message box", is_message_box, timeout)

    def no_dialog(self) -> bool:
        return not any(n.name in (TITLE, ABOUT_TITLE) and not is_main(n) for n in self.tops())

    def client_origin(self) -> tuple[int, int]:
        return tuple(self.main_window().origin)

    def screenshot(self, moment: str) -> Image:
        path = shots_dir() / f"wine-{self.name}-{moment}.png"
        self.session.screenshot(path)
        self.shots.append(path)
        return Image.load(path)

    def wait_tones(self, count: int) -> float:
        """The start tones asked for so far, once no more come: Wine's Beep is silent,
        so its calls are read from the relay trace."""
        def settled():
            heard = self.program.beeps()
            return heard if len(heard) >= count else None
        try:
            wait_for(f"{count} start tone(s)", settled, 10.0)
        except WaitTimeout:
            pass
        time.sleep(0.3)
        heard = self.program.beeps()
        assert all(call.endswith(START_TONE) for call in heard), heard
        return float(len(heard))

    # -- start-up

    def dismiss_box(self, how: str = "click") -> None:
        box = self.message_box()
        if how == "click":
            self.session.click(*box.find(Role.PUSH_BUTTON, "OK").rect.center)
        else:
            self.session.move(*box.rect.center)
            self.session.key(how)
        wait_for("the message box to go", lambda: self.top(is_message_box) is None)

    def wait_main_window(self):
        self.main = self.main_window()
        wait_for("the main window to show its first question",
                 lambda: self.state().question == self.questions[0])
        return self.main

    # -- keyboard and menus

    def focus_main(self) -> None:
        # Wine's desktop gives the keys to the active window, the main one.
        self.session.move(*self.main_window().rect.center)

    def menu_item(self, caption: str, timeout: float = 10.0) -> Node:
        return wait_for(f"menu item {caption!r}",
                        lambda: self.main_node().find(Role.MENU_ITEM, caption), timeout)

    def click_menu(self, item: Node) -> None:
        """A click on a menu bar item, the pointer brought there first: Wine's menu
        bar may miss a press that comes with the pointer's first move onto it."""
        self.session.move(*item.rect.center)
        time.sleep(0.2)
        self.session.click(*item.rect.center)

    def open_about(self) -> Window:
        # As a person would: once the main window is back in front after a
        # dialog, and takes input.
        wait_for("the main window to take input", lambda: (
            lambda w: w.enabled and w.active)(self.main_window()))
        def about():
            return next((w for w in self.windows() if w.title == ABOUT_TITLE), None)
        self.click_menu(self.menu_item("About"))
        try:
            return wait_for("the About window", about, 3.0)
        except WaitTimeout:
            # Under load Wine's menu bar now and then loses a click right
            # after a dialog closed; a person clicks again. Said aloud, so
            # that it is seen if it becomes the rule.
            print(f"[{self.name}] the click on About was lost; clicking again", file=sys.stderr)
        self.click_menu(self.menu_item("About"))
        return wait_for("the About window", about)

    def choose_exit(self) -> None:
        self.click_menu(self.menu_item("File"))
        menu = wait_for("the File menu", lambda: next(
            (w for w in self.windows() if w.cls == "#32768"), None))
        # One item, "Exit", fills the drop-down.
        self.session.click(*menu.frame.center)


class WineTestCase(ProgramTestCase):
    """A scenario of tests/e2e, with its person at the Windows build under Wine."""

    setup = "desktop"
    dpi = 96
    read_fonts = False  # each look at the screen reads every control's font too
    _sessions: dict[tuple[str, int], WineSession] = {}

    def wine(self) -> WineSession:
        key = (self.setup, self.dpi)
        if key not in WineTestCase._sessions:
            session = WineSession(self.setup, self.dpi, name=self.setup)
            session.__enter__()
            WineTestCase._sessions[key] = session
        return WineTestCase._sessions[key]

    def new_person(self, label: str) -> Person:
        session = self.wine()
        session.read_fonts = self.read_fonts
        return WinePerson(session, label)


def close_sessions() -> None:
    while WineTestCase._sessions:
        _, session = WineTestCase._sessions.popitem()
        session.stop()


def main() -> None:
    import atexit
    import signal
    import sys
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    atexit.register(close_sessions)
    unittest.main(module="__main__")

