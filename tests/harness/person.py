"""The program as a person at the screen meets it: the steps a person takes,
by mouse or by keyboard, and what the main window shows at each moment, read
through the accessibility tree as a screen reader reads it; and the test case
that gives each test such a person at a fresh run of the program.
"""

from __future__ import annotations

import unittest
from dataclasses import dataclass
from pathlib import Path
from typing import Optional, Sequence

from .accessibility import Node, Role, State, lines, states_of, text_of
from .design import (ABOUT_TITLE, ANSWERS, NEXT_BUTTON, NEXT_CAPTION, QUESTION_COUNT, TITLE,
                     TONE_SECONDS, program_path, questions, shots_dir)
from .pictures import Rect
from .processes import DEFAULT_TIMEOUT, WaitTimeout, holds_throughout, wait_for
from .program import Program
from .x11 import Session, Window, desktop_report

# ---------------------------------------------------------------------------
# Reading what is on screen through the accessibility tree


def message_text(box: Node) -> str:
    """The whole text of a message box, as a screen reader would read it."""
    label = box.find(Role.LABEL)
    if label is None:
        return ""
    return lines(label.text or label.name)


def is_main(node: Node) -> bool:
    return node.name == TITLE and node.find(Role.MENU_BAR) is not None


def is_message_box(node: Node) -> bool:
    return (node.name == TITLE and node.find(Role.MENU_BAR) is None
            and node.find(Role.PUSH_BUTTON, "OK") is not None)


def is_about(node: Node) -> bool:
    return node.name == ABOUT_TITLE


@dataclass
class MainState:
    """What the main window shows at one moment."""

    question: str
    checked: Optional[str]
    next_enabled: bool
    focused: Optional[str]

    @property
    def of_pass(self) -> tuple[str, Optional[str], bool]:
        """What the pass stands at: the question, the answer chosen, Next's state (the
        focus leaves the window while another one is active)."""
        return (self.question, self.checked, self.next_enabled)

    @classmethod
    def of_tree(cls, main: Node) -> "MainState":
        """What the main window's tree, read whole, shows: for the drivers that
        build the tree themselves (the Windows probe, the browser's own tree)."""
        question = main.find(Role.TEXT)
        next_button = main.find(Role.PUSH_BUTTON, NEXT_CAPTION)
        radios = {a: main.find(Role.RADIO_BUTTON, a) for a in ANSWERS}
        assert question is not None and next_button is not None and all(radios.values()), \
            main.outline()
        checked = [a for a in ANSWERS if radios[a].has(State.CHECKED)]
        focused = [a for a in ANSWERS if radios[a].has(State.FOCUSED)]
        if next_button.has(State.FOCUSED):
            focused.append(NEXT_CAPTION)
        if question.has(State.FOCUSED):
            focused.append("text")
        return cls(question=question.text or "",
                   checked=checked[0] if len(checked) == 1 else ("/".join(checked) or None),
                   next_enabled=next_button.has(State.ENABLED),
                   focused=focused[0] if focused else None)


# ---------------------------------------------------------------------------
# A person at the program


class Person:
    """One person using one run of the program, by mouse and keyboard only."""

    def __init__(self, session: Session, name: str):
        self.session = session
        self.name = name
        self.program = self.new_program(name)
        self.questions = questions()
        self.shots: list[Path] = []
        self.main: Optional[Window] = None
        self._main_acc = None
        self._control_accs: Optional[dict] = None
        self._origin: Optional[tuple[int, int]] = None

    def new_program(self, name: str):
        """The run of the program this person uses: on Linux, the built program."""
        return Program(self.session, program_path(), name)

    # -- life

    def start(self) -> "Person":
        self.program.start()
        return self

    def stop(self) -> None:
        self.program.stop()

    def __enter__(self) -> "Person":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.stop()

    # -- looking

    def tops(self) -> list[Node]:
        """Every top-level window of the program on the accessibility bus, read in full."""
        return self.program.top_levels()

    def top(self, predicate) -> Optional[Node]:
        for node in self.tops():
            if predicate(node):
                return node
        return None

    def wait_top(self, what: str, predicate, timeout: float = DEFAULT_TIMEOUT) -> Node:
        return wait_for(what, lambda: self.top(predicate), timeout)

    def main_node(self) -> Node:
        """The main window, read in full now."""
        if self._main_acc is not None:
            try:
                node = self.program.read(self._main_acc)
                if is_main(node):
                    return node
            except Exception:  # noqa: BLE001 - gone; look for it afresh
                pass
        node = self.wait_top("the main window on the accessibility bus", is_main)
        self._main_acc = node.acc
        return node

    def _controls(self) -> dict:
        if self._control_accs is None:
            main = self.main_node()
            controls = {"question": main.find(Role.TEXT),
                        "next": main.find(Role.PUSH_BUTTON, NEXT_CAPTION)}
            for answer in ANSWERS:
                controls[answer] = main.find(Role.RADIO_BUTTON, answer)
            missing = [k for k, v in controls.items() if v is None]
            assert not missing, f"the main window shows no {missing}:\n{main.outline()}"
            self._control_accs = {k: v.acc for k, v in controls.items()}
        return self._control_accs

    def state(self) -> MainState:
        """What the main window's controls show now.

        The controls are found once and then read directly, which is quick
        enough to poll; if they went away, they are looked for again.
        """
        for attempt in (0, 1):
            try:
                accs = self._controls()
                states = {k: states_of(acc) for k, acc in accs.items()}
                question = text_of(accs["question"]) or ""
                break
            except Exception:  # noqa: BLE001
                if attempt:
                    raise
                self._control_accs = None
                self._main_acc = None
        checked = [a for a in ANSWERS if State.CHECKED in states[a]]
        focused = [k for k in (*ANSWERS, "next", "question") if State.FOCUSED in states[k]]
        names = {"next": NEXT_CAPTION, "question": "text"}
        return MainState(
            question=question,
            checked=checked[0] if len(checked) == 1 else ("/".join(checked) or None),
            next_enabled=State.ENABLED in states["next"],
            focused=names.get(focused[0], focused[0]) if focused else None,
        )

    def _showing_box(self):
        """The message box on screen, if any: a showing top level with the title that is
        not the main window."""
        self._controls()
        for acc, name in self.program.showing_tops():
            if name == TITLE and acc != self._main_acc:
                return acc
        return None

    def message_box(self, timeout: float = DEFAULT_TIMEOUT) -> Node:
        """Waits for a message box and reads it in full."""
        if self._main_acc is None:
            return self.wait_top("a message box", is_message_box, timeout)
        acc = wait_for("a message box", self._showing_box, timeout)

        def readable():
            node = self.program.read(acc)
            return node if is_message_box(node) else None
        return wait_for("the message box to be readable", readable, timeout)

    def no_dialog(self) -> bool:
        """Neither a message box nor the About dialog is showing."""
        if self._main_acc is None:
            return not any(is_message_box(n) or is_about(n) for n in self.tops())
        return not any(name in (TITLE, ABOUT_TITLE) and acc != self._main_acc
                       for acc, name in self.program.showing_tops())

    def client_origin(self) -> tuple[int, int]:
        """The top-left of the main window's client area: right under its menu bar.

        Read once: the window stays where it is (the start-up tests check where).
        """
        if self._origin is None:
            bar = self.main_node().find(Role.MENU_BAR)
            assert bar is not None and bar.rect is not None
            self._origin = (bar.rect.x, bar.rect.bottom)
        return self._origin

    def on_screen(self, client_rect: Rect) -> Rect:
        ox, oy = self.client_origin()
        return client_rect.moved(ox, oy)

    def screenshot(self, moment: str):
        path = shots_dir() / f"{self.name}-{moment}.png"
        image = self.session.screenshot(path)
        self.shots.append(path)
        return image

    def wait_tones(self, count: int) -> float:
        return self.program.wait_tone_seconds(count * TONE_SECONDS) / TONE_SECONDS

    # -- start-up

    def wait_instruction(self) -> Node:
        return self.wait_top("the instruction box", is_message_box)

    def dismiss_box(self, how: str = "click") -> None:
        """Dismisses the message box on screen: by clicking OK, or by a key."""
        box = self.box_in_front()
        if how == "click":
            ok = box.find(Role.PUSH_BUTTON, "OK")
            self.session.click(*ok.rect.center)
        else:
            self.session.move(*box.rect.center)
            self.session.key(how)
        if self._main_acc is not None:
            wait_for("the message box to go", lambda: self._showing_box() is None)
        else:
            wait_for("the message box to go", lambda: self.top(is_message_box) is None)

    def box_in_front(self) -> Node:
        """The message box once it is up and in front with the keyboard focus, as a
        person waits for it before clicking or typing at it; brought to the front,
        as a click on its frame would, where it does not come there by itself."""
        def focused() -> Optional[Node]:
            box = self.message_box()
            return box if box.has(State.ACTIVE) else None
        try:
            # A box that has not the focus within a few seconds is brought to
            # the front by its window. Its window is not looked for first:
            # twice, on a loaded machine, no search by the program's pid found
            # a box that was on screen and had the focus.
            return wait_for("the message box to have the focus", focused, 3.0)
        except WaitTimeout:
            self.bring_box_to_front()
            return wait_for("the message box to have the focus", focused)

    def bring_box_to_front(self) -> None:
        """Gives the message box's window the focus, as a click on its frame would."""
        main_id = self.main.id if self.main is not None else None
        window = self.program.wait_window("the message box's window",
                                          lambda w: w.id != main_id and not w.is_menu)
        self.session.activate(window)

    def wait_main_window(self) -> Window:
        self.main = self.program.wait_window(
            "the main window to be mapped",
            lambda w: w.title == TITLE and not w.types & {"DIALOG", "POPUP_MENU", "DROPDOWN_MENU"})
        wait_for("the main window to show its first question",
                 lambda: self.state().question == self.questions[0])
        return self.main

    def begin(self, how: str = "click") -> Window:
        """Starts the program and gets past the instruction to question 1."""
        self.wait_instruction()
        self.dismiss_box(how)
        return self.wait_main_window()

    # -- answering by mouse

    def radio(self, answer: str) -> Node:
        node = self.main_node().find(Role.RADIO_BUTTON, answer)
        assert node is not None, f"no radio button {answer!r}"
        return node

    def click_answer(self, answer: str) -> None:
        self.session.click(*self.radio(answer).rect.center)
        wait_for(f"{answer!r} to be chosen", lambda: self.state().checked == answer)

    def click_next(self) -> None:
        self.session.click(*self.on_screen(NEXT_BUTTON).center)

    # -- answering by keyboard

    def focus_main(self) -> None:
        assert self.main is not None
        self.session.move(*self.main.rect.center)
        self.session.activate(self.main)

    def press_tab(self, key: str = "Tab") -> MainState:
        """Presses Tab (or another key that moves the focus) and waits for the focus to
        move on; returns what the window shows then."""
        previous = self.state().focused
        self.session.key(key)

        def moved():
            state = self.state()
            return state if state.focused != previous else None
        return wait_for(f"Tab to move the focus from {previous!r}", moved, 3.0)

    def tab_until(self, what: str, predicate, presses: int = 4) -> MainState:
        """Presses Tab until the focus sits where predicate wants it."""
        state = self.state()
        for _ in range(presses):
            if predicate(state):
                return state
            state = self.press_tab()
        if predicate(state):
            return state
        raise AssertionError(f"Tab did not bring the focus to {what}; it is on {state.focused!r}")

    def key_answer(self, answer: str) -> None:
        """Picks an answer with the keyboard: Tab to the answers, arrows, Space."""
        state = self.tab_until("an answer", lambda s: s.focused in ANSWERS)
        here, target = ANSWERS.index(state.focused), ANSWERS.index(answer)
        step = "Down" if target > here else "Up"
        for _ in range(abs(target - here)):
            self.session.key(step)
        wait_for(f"the focus on {answer!r}", lambda: self.state().focused == answer, 3.0)
        if self.state().checked != answer:
            self.session.key("space")
        wait_for(f"{answer!r} to be chosen", lambda: self.state().checked == answer)

    def key_next(self, key: str = "Return") -> None:
        self.tab_until(f"Next ({NEXT_CAPTION})", lambda s: s.focused == NEXT_CAPTION)
        self.session.key(key)

    # -- whole passes

    def answer(self, number: int, picked: Sequence[str], by: str, next_key: str = "Return") -> None:
        """Answers question `number` (from 1): each pick in turn, then Next."""
        for answer in picked:
            if by == "mouse":
                self.click_answer(answer)
            else:
                self.key_answer(answer)
        if by == "mouse":
            self.click_next()
        else:
            self.key_next(next_key)
        if number < QUESTION_COUNT:
            expected = self.questions[number]
            wait_for(f"question {number + 1}", lambda: self.state().question == expected)
        else:
            self.message_box()

    def do_pass(self, choices: Sequence[Sequence[str]], by: str) -> Node:
        """Answers all sixteen questions; returns the result box."""
        assert len(choices) == QUESTION_COUNT
        if by == "keyboard":
            self.focus_main()
        keys = ("Return", "space")
        for number, picked in enumerate(choices, start=1):
            assert self.state().question == self.questions[number - 1], f"not at question {number}"
            self.answer(number, picked, by, next_key=keys[number % 2])
        return self.message_box()

    # -- menus and About

    def menu_item(self, caption: str, timeout: float = DEFAULT_TIMEOUT) -> Node:
        return wait_for(f"menu item {caption!r} on screen",
                        lambda: self.main_node().find(Role.MENU_ITEM, caption, lambda n: n.showing),
                        timeout)

    def showing_menu_item(self, caption: str, timeout: float = DEFAULT_TIMEOUT) -> Node:
        def find():
            for top in self.tops():
                item = top.find(Role.MENU_ITEM, caption,
                                lambda n: n.showing and n.rect is not None and n.rect.w > 0)
                if item is not None:
                    return item
            return None
        return wait_for(f"menu item {caption!r} on screen", find, timeout)

    def open_about(self) -> Window:
        self.session.click(*self.menu_item("About").rect.center)
        self.wait_top("the About dialog", is_about)
        return self.program.wait_window("the About window", lambda w: w.title == ABOUT_TITLE)

    def choose_exit(self) -> None:
        self.session.click(*self.menu_item("File").rect.center)
        exit_item = self.showing_menu_item("Exit")
        self.session.click(*exit_item.rect.center)


def nothing_happens(person: Person, before: MainState, duration: float = 1.0) -> bool:
    """The main window stays as it was and no box comes up, for `duration` seconds."""
    return holds_throughout(lambda: person.state() == before and person.no_dialog(), duration)


# ---------------------------------------------------------------------------
# The desktop of one test process, and the test case that uses it

_session: Optional[Session] = None


def session(kind: type = Session) -> Session:
    """The one virtual desktop of this process, of the kind its first use asks for
    (the X11 one unless said), started then and ended when the process ends
    (pyatspi cannot move to a second desktop's bus)."""
    global _session
    if _session is None:
        import atexit
        import signal
        import sys
        # A terminated run still ends everything it started.
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
        _session = kind()
        _session.start()
        atexit.register(close_session)
    return _session


def close_session() -> None:
    global _session
    if _session is not None:
        _session.stop()
        _session = None


class ProgramTestCase(unittest.TestCase):
    """A test that uses the program on the process's virtual desktop."""

    maxDiff = None
    # Whether the windows sit where the program puts them: a window manager on
    # X11 lets them, a Wayland compositor places every window itself.
    program_places_windows = True

    def person(self, name: Optional[str] = None) -> Person:
        """A fresh run of the program, ended after the test whatever happens."""
        label = f"{type(self).__name__}.{name or self._testMethodName}"
        user = self.new_person(label)
        user.start()
        self.addCleanup(user.stop)
        self.addCleanup(self._report_if_failed, user)
        return user

    def new_person(self, label: str) -> Person:
        """The person, at the program on this platform: on Linux, read through AT-SPI
        (the Windows build's tests give one read by their probe)."""
        return Person(session(), label)

    def _failed_so_far(self) -> bool:
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is None:
            return False
        return any(getattr(test, "test_case", test) is self
                   for test, _ in (*result.failures, *result.errors))

    def _report_if_failed(self, user: Person) -> None:
        """On failure: the screen, what the screen reader saw, the program's output."""
        if not self._failed_so_far():
            return
        import sys
        try:
            path = shots_dir() / f"{user.name}-FAILED.png"
            user.session.screenshot(path)
            print(f"\n[{user.name}] screen at the failure: {path}", file=sys.stderr)
        except Exception as error:  # noqa: BLE001 - a report, not a check
            print(f"[{user.name}] no screenshot: {error!r}", file=sys.stderr)
        try:
            if user.program.running:
                print(f"[{user.name}] accessible tree:\n{user.program.ui().outline()}",
                      file=sys.stderr)
        except Exception as error:  # noqa: BLE001
            print(f"[{user.name}] no accessible tree: {error!r}", file=sys.stderr)
        output = user.program.output().strip()
        if output:
            print(f"[{user.name}] program output:\n{output}", file=sys.stderr)
        self._report_windows(user)

    @staticmethod
    def _report_windows(user: Person) -> None:
        import sys
        env = getattr(user.session, "env", None)
        if env is None or "DISPLAY" not in env:
            return
        report = desktop_report(env, user.session.processes, user.session.workdir,
                                user.program.process)
        print(f"[{user.name}] the desktop:\n{report}", file=sys.stderr)
