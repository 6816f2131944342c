"""The site taken with a real screen reader: Debian's Orca on the desktop of
tests/e2e (Xvfb, openbox, the session and accessibility buses), started
first, and Chromium on that display (not headless) with its accessibility
on, as a blind person's desktop has them. What Orca says is read from its
transcript, as tests/e2e/test_screen_reader.py reads it for the desktop
build: each question whole as it appears, the result, the restart, and
About's sentence and links."""

import shutil

from harness.web_person import BrowserPerson, WebTestCase, main
from harness.browser import Browser, new_workdir
from harness.processes import wait_for
from harness.design import (ANSWERS, DEVELOPER_NAME, NEXT_CAPTION, QUESTION_COUNT,
                            SITE_HOST, TITLE, band_of, intro_text, result_texts, score_of,
                            shots_dir)
from harness.person import session
from e2e.test_screen_reader import Orca, heard_question

_orca = None


def setUpModule() -> None:
    global _orca
    _orca = Orca(session())
    _orca.start()


class ScreenReaderUser(WebTestCase):
    def new_person(self, label: str) -> BrowserPerson:
        desktop = session()
        workdir = new_workdir(f"web-orca-{label}-")
        self.addCleanup(shutil.rmtree, workdir, True)
        browser = Browser(workdir, display=desktop.display,
                          extra_args=("--force-renderer-accessibility",))
        person = BrowserPerson(browser, label)
        person.server = self.server()
        return person

    def person_hears_the_page(self, since: int) -> None:
        """Waits, as a person does, until Orca has named the page that loaded
        and has gone quiet: what it still works through when a key comes it
        may drop."""
        _orca.wait_saying(TITLE, since)
        count = [-1]

        def quiet():
            now = len(_orca.utterances(since))
            still, count[0] = now == count[0], now
            return still
        wait_for("Orca to go quiet", quiet, 30.0, interval=1.0)

    def wait_focus_on_answers(self, user, number: int) -> None:
        wait_for(f"the focus on the first answer at question {number}",
                 lambda: user.state().focused == ANSWERS[0], 10.0)

    def test_a_whole_pass_is_heard_question_by_question(self):
        orca = _orca
        since = orca.mark()
        user = self.person()
        user.wait_instruction()
        self.person_hears_the_page(since)
        orca.wait_saying(intro_text(), since)
        user.dismiss_box("Return")
        user.wait_main_window()
        questions = user.questions
        orca.wait_saying(heard_question(1, questions[0]), since)

        ways = ("Return", "space")
        choices = [(ANSWERS[n % 3],) for n in range(QUESTION_COUNT)]
        for number in range(1, QUESTION_COUNT + 1):
            self.wait_focus_on_answers(user, number)
            user.key_answer(choices[number - 1][0])
            mark = orca.mark()
            user.tab_until(NEXT_CAPTION, lambda s: s.focused == NEXT_CAPTION)
            orca.wait_hearing_button(NEXT_CAPTION, mark)
            mark = orca.mark()
            user.session.key(ways[number % 2])
            if number < QUESTION_COUNT:
                orca.wait_saying(heard_question(number + 1, questions[number]), mark)

        _, _, result = result_texts()[band_of(score_of(choices))]
        orca.wait_saying(result, mark)
        user.message_box()
        mark = orca.mark()
        user.dismiss_box("Return")
        orca.wait_saying(heard_question(1, questions[0], new_pass=True), mark)
        (shots_dir() / "web-orca-pass.txt").write_text(
            "\n".join(orca.utterances(since)) + "\n", encoding="utf-8")

    def test_about_and_its_links_are_heard(self):
        orca = _orca
        since = orca.mark()
        user = self.person()
        user.wait_instruction()
        self.person_hears_the_page(since)
        user.dismiss_box("Return")
        user.wait_main_window()
        since = orca.mark()
        user.open_about()
        orca.wait_saying(f"Разработал {DEVELOPER_NAME}, специально для сайта {SITE_HOST}", since)
        orca.wait_hearing_button("Ok", since)
        for link in (DEVELOPER_NAME, SITE_HOST):
            mark = orca.mark()
            user.session.key("Tab")
            orca.wait_saying(f"{link} link", mark)


if __name__ == "__main__":
    main()
