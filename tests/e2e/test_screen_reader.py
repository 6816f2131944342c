"""The test taken with a real screen reader: Debian's Orca, started before the
program as a blind person's desktop has it, and what it says, read from its
debug transcript (one `SPEECH OUTPUT: '...'` line for every utterance).

The person uses the keyboard: every question must be heard whole as it
appears, with its place in the test, the result must be heard, the restart
must say so, and About's links must be reached by Tab, heard as links and
followed by Return and Space. The questions and results are read from the
program's sources."""

from __future__ import annotations

import os
import re
import shutil
import unittest
from pathlib import Path
from typing import Callable

from harness.processes import holds_throughout, wait_for
from harness.design import (ABOUT_TITLE, ANSWERS, DEVELOPER_MAIL, DEVELOPER_NAME, NEXT_CAPTION,
                            QUESTION_COUNT, SITE_HOST, TITLE, band_of, result_texts, score_of,
                            shots_dir)
from harness.person import ProgramTestCase, is_about, session

# Orca's launcher names its process "orca" and refuses to start while another
# process of its user has that name, anywhere on the machine: two test runs
# side by side (or CI's two Debians, whose roots share one process table)
# would stop each other's Orca. Each test runs a copy of it under a name of
# its own, on a desktop of its own.
ORCA_LAUNCHER = Path("/usr/bin/orca")
ORCA_NAME = "orca-under-test"
# Long enough for a loaded machine; each wait ends as soon as the words come.
SPEECH_TIMEOUT = 30.0

# Written by the timestamped lines of Orca's debug file.
_RECORD_START = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.MULTILINE)
# The words in quotes, then Orca's own note on the voice: {...} or [{...}].
_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\[?\{'", re.DOTALL)
# What Orca reads on by itself (Say All, which Orca 43 starts when a page has
# loaded) is written piece by piece instead: the object, then the words.
_SAY_ALL = re.compile(r"SAY ALL: .*? '(.*?)' \(\d+-\d+, current: \d+\)", re.DOTALL)


def spoken(text: str) -> str:
    """A text as compared with speech: its blanks and line breaks in one form."""
    return " ".join(text.split())


def heard_question(number: int, question: str, new_pass: bool = False) -> str:
    """What the program gives the screen reader to say of a question."""
    prefix = "Тест начат заново. " if new_pass else ""
    return f"{prefix}Вопрос {number} из {QUESTION_COUNT}: {question}"


class Orca:
    """One run of Orca on the desktop, with a private speech set-up and its
    transcript."""

    def __init__(self, desktop) -> None:
        self.desktop = desktop
        self.dir = desktop.workdir / "orca"
        self.transcript = self.dir / "debug.out"

    def start(self) -> None:
        prefs, config, bin_dir = self.dir / "prefs", self.dir / "config", self.dir / "bin"
        for d in (prefs, config / "speech-dispatcher", bin_dir):
            d.mkdir(parents=True, exist_ok=True)
        # Speech goes to ALSA's null device: no sound server is looked for,
        # which would leave speech-dispatcher, and Orca with it, hanging.
        (config / "speech-dispatcher" / "speechd.conf").write_text(
            'AudioOutputMethod "alsa"\nAudioALSADevice "null"\n')
        # The copy writes its transcript a line at a time (block-buffered,
        # the last words would reach the file only with later ones), and
        # names its process as ORCA_NAME says.
        source = ORCA_LAUNCHER.read_text(encoding="utf-8")
        edits = {"open(args.debug_file, 'w')": "open(args.debug_file, 'w', buffering=1)",
                 "setProcessName('orca')": f"setProcessName('{ORCA_NAME}')"}
        for old, new in edits.items():
            if old not in source:
                raise RuntimeError(f"{ORCA_LAUNCHER} no longer holds {old}")
            source = source.replace(old, new)
        launcher = bin_dir / ORCA_NAME
        launcher.write_text(source, encoding="utf-8")
        launcher.chmod(0o755)
        env = dict(self.desktop.env, XDG_CONFIG_HOME=str(config))
        self.desktop.processes.start(
            "orca", [str(launcher), "--debug-file", str(self.transcript), "-u", str(prefs)],
            env, self.dir / "orca.log")
        self.wait_said("Orca to come up", lambda said: said == "Screen reader on.", 0, 60.0)

    def mark(self) -> int:
        """Where the transcript ends now; later waits look only past it."""
        return len(self.utterances(0))

    def utterances(self, since: int) -> list[str]:
        """Every utterance from the `since`-th on, its blanks in one form."""
        if not self.transcript.exists():
            return []
        text = self.transcript.read_text(encoding="utf-8", errors="replace")
        found = []
        starts = [m.start() for m in _RECORD_START.finditer(text)] + [len(text)]
        for begin, end in zip(starts, starts[1:]):
            said = _SPEECH.search(text, begin, end) or _SAY_ALL.search(text, begin, end)
            if said is None:
                continue
            found.append(spoken(said.group(1)))
        return found[since:]

    def wait_said(self, what: str, predicate: Callable[[str], bool], since: int,
                  timeout: float = SPEECH_TIMEOUT) -> str:
        """Waits for an utterance past `since` that the predicate holds for."""
        return self._wait(what, lambda: next(
            (u for u in self.utterances(since) if predicate(u)), None), since, timeout)

    def wait_saying(self, words: str, since: int, timeout: float = SPEECH_TIMEOUT) -> None:
        """Waits for `words` said whole, in one utterance or in several in a
        row: Orca reading a page as it loads says a paragraph line by line."""
        words = spoken(words)
        self._wait(repr(words), lambda: words in " ".join(self.utterances(since)), since,
                   timeout)

    def _wait(self, what: str, find: Callable[[], object], since: int, timeout: float):
        try:
            return wait_for(f"Orca to say {what}", find, timeout)
        except AssertionError as error:
            heard = "\n".join(self.utterances(since)) or "(nothing)"
            raise AssertionError(f"{error}\nOrca said:\n{heard}\n"
                                 f"Orca's debug file: {self.keep_debug_file()}") from None

    def keep_debug_file(self) -> Path:
        """A copy of Orca's whole debug file beside the screenshots, where it
        outlives the desktop: the events Orca was sent and what it made of
        each, for a silence that the words alone do not explain."""
        kept = shots_dir() / f"orca-debug-{os.getpid()}.out"
        shutil.copyfile(self.transcript, kept)
        return kept

    def wait_hearing_button(self, caption: str, since: int) -> str:
        """Waits for a button to be named with its role, in the words of either
        Orca: 43 says "push button", 48 says "button"."""
        heard = re.compile(rf"{re.escape(spoken(caption))} (push )?button\b")
        return self.wait_said(f"the button {caption!r}", lambda said: heard.search(said), since,
                              SPEECH_TIMEOUT)


_orca: Orca | None = None


def setUpModule() -> None:
    global _orca
    _orca = Orca(session())
    _orca.start()


class ScreenReaderUser(ProgramTestCase):
    @property
    def orca(self) -> Orca:
        assert _orca is not None
        return _orca

    def wait_focus_on_answers(self, user, number: int) -> None:
        wait_for(f"the focus on the first answer at question {number}",
                 lambda: user.state().focused == ANSWERS[0], 10.0)

    def test_a_whole_pass_is_heard_question_by_question(self):
        since = self.orca.mark()
        user = self.person()
        user.wait_instruction()
        user.dismiss_box("Return")
        user.wait_main_window()
        questions = user.questions
        self.orca.wait_saying(heard_question(1, questions[0]), since)

        # Next is pressed by Return and by Space in turn, by a person who
        # hears where the focus is before pressing. (Orca drops the focus
        # events that come in one burst, such as a click on Next: it then
        # takes the focus for still inside the group and names no question.)
        ways = ("Return", "space")
        choices = [(ANSWERS[n % 3],) for n in range(QUESTION_COUNT)]
        for number in range(1, QUESTION_COUNT + 1):
            self.wait_focus_on_answers(user, number)
            user.key_answer(choices[number - 1][0])
            mark = self.orca.mark()
            user.tab_until(NEXT_CAPTION, lambda s: s.focused == NEXT_CAPTION)
            self.orca.wait_hearing_button(NEXT_CAPTION, mark)
            mark = self.orca.mark()
            user.session.key(ways[number % 2])
            if number < QUESTION_COUNT:
                self.orca.wait_saying(heard_question(number + 1, questions[number]), mark)

        _, _, result = result_texts()[band_of(score_of(choices))]
        self.orca.wait_saying(result, mark)
        user.message_box()
        mark = self.orca.mark()
        user.dismiss_box("Return")
        self.orca.wait_saying(heard_question(1, questions[0], new_pass=True), mark)
        self.wait_focus_on_answers(user, 1)

        # The whole pass as it was heard, for a person to read.
        (shots_dir() / "orca-pass.txt").write_text(
            "\n".join(self.orca.utterances(since)) + "\n", encoding="utf-8")

    def test_about_is_heard_and_its_links_are_followed_from_the_keyboard(self):
        user = self.person()
        user.begin()
        since = self.orca.mark()
        user.open_about()
        sentence = f"Разработал {DEVELOPER_NAME}, специально для сайта {SITE_HOST}"
        self.orca.wait_saying(sentence, since)
        self.orca.wait_hearing_button("Ok", since)

        # Flat review (Orca's desktop layout: keypad 7, the line above) sees
        # every label of the first line: the sentence and both links.
        mark = self.orca.mark()
        user.session.key("KP_Home")
        self.orca.wait_saying(f"{sentence} {DEVELOPER_NAME} {SITE_HOST}", mark)

        steps = (("Tab", DEVELOPER_NAME), ("Tab", SITE_HOST), ("shift+Tab", DEVELOPER_NAME))
        for key, link in steps:
            with self.subTest(key=key, link=link):
                mark = self.orca.mark()
                user.session.key(key)
                self.orca.wait_saying(f"{link} link", mark)

        # The name has the focus: Space follows it; then Return on the host.
        user.session.key("space")
        wait_for("the mail program to be asked", lambda: len(user.program.opened()) == 1)
        mark = self.orca.mark()
        user.session.key("Tab")
        self.orca.wait_saying(f"{SITE_HOST} link", mark)
        user.session.key("Return")
        wait_for("the browser to be asked", lambda: len(user.program.opened()) == 2)
        self.assertEqual(user.program.opened(),
                         [[f"mailto:{DEVELOPER_MAIL}"], [f"http://{SITE_HOST}"]])

        user.session.key("Escape")
        self.assertTrue(holds_throughout(lambda: user.top(is_about) is not None, 1.0),
                        "Escape closed About")
        self.assertTrue(any(name == ABOUT_TITLE for _, name in user.program.showing_tops()))
        self.assertTrue(any(name == TITLE for _, name in user.program.showing_tops()))


if __name__ == "__main__":
    unittest.main()
