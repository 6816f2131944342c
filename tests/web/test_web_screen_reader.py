"""The site taken with a real screen reader: Debian's Orca on the desktop of
tests/e2e (Xvfb, openbox, the session and accessibility buses), started
first, and the browser of E2E_WEB_ENGINE on that display (not headless)
with its accessibility on, as a blind person's desktop has them. What Orca
says is read from its transcript, as tests/e2e/test_screen_reader.py reads
it for the desktop build: each question whole as it appears, the result,
the restart, and About's sentence and links.

The person types on the X keyboard (xdotool), so that every key passes
through Orca first, as a person's does: Orca keeps the arrows to itself in
its browse mode, to move its reading caret, and lets Space, Tab and Return
through to the page. Only the mouse goes in through the browser's own
input: Orca never sees a click. Orca's transcripts are kept beside the
screenshots."""

import re
import shutil

from harness.web_person import BrowserPerson, WebTestCase, main
from harness.browser import engine_name, new_browser, new_workdir
from harness.processes import wait_for
from harness.design import (ANSWERS, DEVELOPER_NAME, NEXT_CAPTION, QUESTION_COUNT,
                            SITE_HOST, TITLE, band_of, intro_text, result_texts, score_of,
                            shots_dir)
from harness.person import session
from e2e.test_screen_reader import Orca, heard_question, spoken

_orca = None

# The ways a person who hears the page picks an answer, in turn. Orca keeps
# the arrows in its browse mode (a radio button does not take it into focus
# mode): Down moves its reading caret on (to the next answer, which it
# focuses, in Firefox and with Orca 43 in Chromium; with Orca 48 in Chromium
# to the text beside the focused one) and Space picks where the focus is.
# Space alone picks the focused answer; a click any. Each is a way's keys,
# as xdotool names them, or a click. (In Orca's focus mode, Orca+A, Down
# reaches the page and picks as on the desktop, and Orca 43 says so; Orca 48
# takes the arrow for its own caret and drops the focus change, so a person
# hears nothing of that way there.)
CLICK = ()
WAYS = (("Down", "space"), CLICK, ("space",))


def setUpModule() -> None:
    global _orca
    _orca = Orca(session())
    _orca.start()


class XKeyboardBrowser:
    """A browser whose keys are typed on the desktop's X keyboard; all else
    (starting it, the mouse, reading the page) is its own driver's."""

    def __init__(self, browser, desktop):
        self.browser = browser
        self.desktop = desktop

    def __getattr__(self, name: str):
        return getattr(self.browser, name)

    def key(self, *names: str) -> None:
        self.desktop.key(*names)


class ScreenReaderUser(WebTestCase):
    def new_person(self, label: str) -> BrowserPerson:
        workdir = new_workdir(f"web-orca-{label}-")
        self.addCleanup(shutil.rmtree, workdir, True)
        desktop = session()
        browser = new_browser(workdir, display=desktop.display, accessible=True)
        person = BrowserPerson(XKeyboardBrowser(browser, desktop), f"{browser.engine}-{label}")
        person.server = self.server()
        return person

    def keep_transcript(self, what: str, since: int) -> None:
        """What Orca said from `since` on, kept beside the screenshots when the
        test ends, passed or failed, for a person to read."""
        name = f"web-orca-{engine_name()}-{what}.txt"

        def write():
            (shots_dir() / name).write_text("\n".join(_orca.utterances(since)) + "\n",
                                            encoding="utf-8")
        self.addCleanup(write)

    def person_hears_the_page(self, since: int) -> None:
        """Waits, as a person does, until Orca has named the page that loaded
        and has gone quiet: what it still works through when a key comes it
        may drop."""
        _orca.wait_saying(TITLE, since)
        self.wait_quiet(since)

    def wait_quiet(self, since: int) -> None:
        """Waits until Orca has said something past `since` and then nothing
        new, as a person listens before the next key: a key that comes while
        Orca still works through the last one's events may make it drop them."""
        count = [-1]

        def quiet():
            now = len(_orca.utterances(since))
            still, count[0] = now == count[0], now
            return still and now > 0
        wait_for("Orca to go quiet", quiet, 30.0, interval=1.0)

    def wait_focus_on_answers(self, user, number: int) -> None:
        wait_for(f"the focus on the first answer at question {number}",
                 lambda: user.state().focused == ANSWERS[0], 10.0)

    def pick(self, user, way: tuple[str, ...]) -> str:
        """Picks an answer the given way, as a person who hears each key's
        answer before the next; returns the one picked."""
        if way == CLICK:
            user.click_answer(ANSWERS[-1])
            return ANSWERS[-1]
        for key in way:
            mark = _orca.mark()
            user.session.key(key)
            self.wait_quiet(mark)
        return wait_for("an answer to be chosen", lambda: user.state().checked)

    def test_a_whole_pass_is_heard_question_by_question(self):
        orca = _orca
        since = orca.mark()
        self.keep_transcript("pass", since)
        user = self.person()
        user.wait_instruction()
        self.person_hears_the_page(since)
        orca.wait_saying(intro_text(), since)
        user.dismiss_box("Return")
        user.wait_main_window()
        questions = user.questions
        orca.wait_saying(heard_question(1, questions[0]), since)

        next_keys = ("Return", "space")
        choices = []
        for number in range(1, QUESTION_COUNT + 1):
            way = WAYS[(number - 1) % len(WAYS)]
            self.wait_focus_on_answers(user, number)
            choices.append((self.pick(user, way),))
            mark = orca.mark()
            user.tab_until(NEXT_CAPTION, lambda s: s.focused == NEXT_CAPTION)
            orca.wait_hearing_button(NEXT_CAPTION, mark)
            mark = orca.mark()
            user.session.key(next_keys[number % 2])
            if number < QUESTION_COUNT:
                orca.wait_saying(heard_question(number + 1, questions[number]), mark)

        _, _, result = result_texts()[band_of(score_of(choices))]
        orca.wait_saying(result, mark)
        user.message_box()
        # The last answer was picked by Down, which left Orca's reading caret
        # on it. Were the caret still in the page as the box goes, Orca would
        # take its place from it, on the answer about to be renewed, and
        # hear the restart's focus as no move (Orca 43 in Chromium, now and
        # then): the box leaves no caret.
        self.assertEqual(user.session.js("return getSelection().type"), "None",
                         "a reading caret left in the page under the result box")
        mark = orca.mark()
        user.dismiss_box("Return")
        restart = spoken(heard_question(1, questions[0], new_pass=True))
        orca.wait_saying(restart, mark)
        # Between the key and the restart no control of the page is named:
        # none left behind by the box, no Next turning grey as the new pass
        # disables it. Each Orca has its own words for roles and states, so
        # the controls are known by their captions.
        said = orca.utterances(mark)
        before = said[:next(i for i, u in enumerate(said) if restart in u)]
        named = re.compile(r"\b(%s)\b" % "|".join(map(re.escape, (NEXT_CAPTION, "OK", *ANSWERS))))
        self.assertFalse([u for u in before if named.search(u)],
                         "stray words before the restart:\n" + "\n".join(said))

    def test_about_and_its_links_are_heard(self):
        orca = _orca
        since = orca.mark()
        self.keep_transcript("about", since)
        user = self.person()
        user.wait_instruction()
        self.person_hears_the_page(since)
        user.dismiss_box("Return")
        user.wait_main_window()
        mark = orca.mark()
        user.open_about()
        orca.wait_saying(f"Разработал {DEVELOPER_NAME}, специально для сайта {SITE_HOST}", mark)
        orca.wait_hearing_button("Ok", mark)
        for link in (DEVELOPER_NAME, SITE_HOST):
            mark = orca.mark()
            user.session.key("Tab")
            orca.wait_saying(f"{link} link", mark)


if __name__ == "__main__":
    main()
