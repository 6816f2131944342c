"""The person of the end-to-end scenarios, at the web build in Chromium.

The scenarios (harness/person.py, and the test files of tests/e2e) read the screen
as a tree of accessible objects. Here the same tree is made from Chromium's
accessibility tree (page_tree.py), so that each scenario is written once and
runs on the desktop through AT-SPI and on the web through the browser. Input
is a person's: trusted mouse, touch and key events (browser.py).
"""

from __future__ import annotations

import shutil
import time
import unittest
from pathlib import Path
from typing import Optional


from .browser import SiteServer, engine_name, new_browser, new_workdir, site_dir
from .accessibility import Node, Role
from .pictures import Rect
from .sound_server import SoundServer
from .processes import DEFAULT_TIMEOUT, WaitTimeout, wait_for
from .dom_tree import page_tree
from .page_tree import PageTree
from .design import (ANSWER_GROUP, NEXT_BUTTON, NEXT_CAPTION,
                            QUESTION_BOX, TONE_HZ, TONE_SECONDS, shots_dir)
from .person import (MainState, Person, ProgramTestCase, is_about, is_main,
                            is_message_box)

TONE_RECORDER = (Path(__file__).resolve().parent / "tone_recorder.js").read_text(encoding="utf-8")
# Every refusal of the page's Content-Security-Policy, written down before the
# page runs: the real page must cause none.
VIOLATION_RECORDER = """
Object.defineProperty(window, "__violations", {value: []});
document.addEventListener("securitypolicyviolation", e => window.__violations.push(
    {directive: e.effectiveDirective || e.violatedDirective, blocked: e.blockedURI}));
"""

# What a sighted person still sees of the main window while a modal dialog
# makes it inert, and so leaves it out of the accessibility tree.
_READ_INERT_MAIN = """
const main = [...document.querySelectorAll("section, [role=region]")]
    .find(s => s.querySelector("[role=menubar]"));
if (!main) return null;
const box = main.querySelector("textarea, [role=textbox]");
const answers = [...main.querySelectorAll("input[type=radio]")].map(r =>
    [r.labels && r.labels.length ? r.labels[0].textContent.trim() : "", r.checked]);
const next = [...main.querySelectorAll("button")]
    .find(b => b.textContent.trim() === arguments[0]);
return {question: box ? (box.value !== undefined ? box.value : box.textContent) : "",
        checked: answers.filter(a => a[1]).map(a => a[0]),
        nextEnabled: !!next && !next.disabled};
"""


class BrowserProgram:
    """One load of the site in one browser: the part of desktop.Program that the
    scenarios use."""

    def __init__(self, person: "BrowserPerson"):
        self.person = person
        self.browser = person.session
        self.started = False

    def start(self) -> None:
        self.browser.start()
        self.browser.on_new_document(TONE_RECORDER)
        self.browser.on_new_document(VIOLATION_RECORDER)
        self.browser.network()  # what the browser did before the page is no concern
        self.browser.open(self.person.server.url())
        self.started = True

    def stop(self) -> None:
        self.browser.stop()

    @property
    def running(self) -> bool:
        return self.browser.driver is not None

    def output(self) -> str:
        if self.browser.driver is None:
            return ""
        return "\n".join(f"{c.get('level')}: {c.get('message')}" for c in self.browser.console())

    def opened(self) -> list[list[str]]:
        return []

    def ui(self) -> Node:
        return page_tree(self.browser).root

    def tones(self) -> list[dict]:
        return self.browser.js("return window.__tones || []")

    def violations(self) -> list[dict]:
        return self.browser.js("return window.__violations || []")


class BrowserPerson(Person):
    """Person, with the screen read from Chromium's accessibility tree."""

    server: Optional[SiteServer] = None  # given by the test case before start()
    sound: Optional[SoundServer] = None  # where the browser plays, when the test hears it

    def new_program(self, name: str) -> BrowserProgram:
        return BrowserProgram(self)

    # -- looking

    def tree(self, with_rects: bool = True) -> PageTree:
        return page_tree(self.session, with_rects)

    def tops(self) -> list[Node]:
        return self.tree().tops()

    def main_node(self) -> Node:
        return self.wait_top("the main window in the accessibility tree", is_main)

    def state(self) -> MainState:
        main = next((t for t in self.tree(with_rects=False).tops() if is_main(t)), None)
        if main is None:
            inert = self.session.js(_READ_INERT_MAIN, NEXT_CAPTION)
            assert inert is not None, "the page shows no main window"
            checked = inert["checked"]
            return MainState(question=inert["question"],
                             checked=checked[0] if len(checked) == 1 else
                             ("/".join(checked) or None),
                             next_enabled=inert["nextEnabled"], focused=None)
        return MainState.of_tree(main)

    def message_box(self, timeout: float = DEFAULT_TIMEOUT) -> Node:
        return self.wait_top("a message box", is_message_box, timeout)

    def no_dialog(self) -> bool:
        return not any(is_message_box(n) or is_about(n) for n in self.tops())

    def on_screen(self, client_rect: Rect) -> Rect:
        """Where the page draws the control the design places at `client_rect`:
        the page lays its window out itself."""
        main = self.main_node()
        found = {QUESTION_BOX: main.find(Role.TEXT),
                 NEXT_BUTTON: main.find(Role.PUSH_BUTTON, NEXT_CAPTION),
                 ANSWER_GROUP: main.find(Role.PANEL, where=lambda n: n.name.startswith("Вопрос"))}
        node = found.get(client_rect)
        if node is None or node.rect is None:
            return super().on_screen(client_rect)
        return node.rect

    def screenshot(self, moment: str):
        path = shots_dir() / f"web-{self.name}-{moment}.png"
        image = self.session.screenshot(path)
        self.shots.append(path)
        return image

    def tones(self) -> list[dict]:
        return self.program.tones()

    def wait_tones(self, count: int) -> float:
        """The tones begun so far, once no more come; each must be the start tone."""
        def enough():
            return len(self.tones()) >= count
        try:
            wait_for(f"{count} start tone(s)", enough, DEFAULT_TIMEOUT)
        except WaitTimeout:
            pass
        time.sleep(TONE_SECONDS + 0.2)
        heard = self.tones()
        for tone in heard:
            assert tone["frequencies"] and all(abs(f - TONE_HZ) < 0.5
                                               for f in tone["frequencies"]), heard
            assert tone["stop"] is not None and \
                abs(tone["stop"] - tone["start"] - TONE_SECONDS) < 0.02, heard
        return float(len(heard))

    # -- start-up

    def dismiss_box(self, how: str = "click") -> None:
        box = self.message_box()
        if how == "click":
            self.session.click(*box.find(Role.PUSH_BUTTON, "OK").rect.center)
        else:
            self.session.key(how)
        wait_for("the message box to go", lambda: self.top(is_message_box) is None)

    def wait_main_window(self) -> Node:
        self.main = self.main_node()
        wait_for("the main window to show its first question",
                 lambda: self.state().question == self.questions[0])
        return self.main

    # -- answering

    def click_next(self) -> None:
        self.session.click(*self.on_screen(NEXT_BUTTON).center)

    def focus_main(self) -> None:
        # The page's tab has the keyboard already: a key goes to the focused control.
        pass

    def open_about(self) -> Node:
        self.session.click(*self.menu_item("About").rect.center)
        return self.wait_top("the About dialog", is_about)

    def about_node(self) -> Optional[Node]:
        return self.top(is_about)


class WebTestCase(ProgramTestCase):
    """A scenario of tests/e2e, with its person at the site in Chromium."""

    phone = False  # a test of the phone's screen, touched, sets it
    hears = False  # a test of what the page plays sets it
    forced_colors = False  # a test of a high-contrast system sets it
    _server: Optional[SiteServer] = None

    @classmethod
    def server(cls) -> SiteServer:
        if WebTestCase._server is None:
            WebTestCase._server = SiteServer(site_dir()).start()
        return WebTestCase._server

    def new_person(self, label: str) -> BrowserPerson:
        workdir = new_workdir(f"web-{label}-")
        self.addCleanup(shutil.rmtree, workdir, True)
        options = {}
        sound = None
        if self.hears and engine_name() == "firefox":
            # With no sound device Firefox's audio clock never runs: a
            # server of the test's own gives it one, and records it.
            sound = SoundServer(workdir / "sound").start()
            self.addCleanup(sound.remove)
            options["env"] = sound.env
        if self.forced_colors:
            options["forced_colors"] = True
        browser = new_browser(workdir, phone=self.phone, **options)
        # Named after its engine too: its screenshots lie beside the others'.
        person = BrowserPerson(browser, f"{browser.engine}-{label}")
        person.sound = sound
        person.server = self.server()
        return person


def main() -> None:
    unittest.main(module="__main__")
