"""The release .exe started as a user starts it under Wine: with Wine's own
fonts and Debian's fonts installed, openbox managing its windows, no relay
trace, and nothing reading its windows or hooking into it while the pass
runs. The pass is taken by keyboard alone and watched from X: each key must
change the screen. Only once the result box is up is it read back.

Under Wine 10 a program started so died at question 2, when the edit
control shaped the question in the face it was given; started by the other
tests, that fault left the first question standing."""

import re
import subprocess
import sys
import unittest
from pathlib import Path


from harness.processes import WaitTimeout, run_command, wait_for
from harness.design import (BANDS, POINTS, QUESTION_COUNT, TITLE, band_of, questions,
                            result_texts, shots_dir)
from harness.person import is_message_box, message_text
from harness.wine_person import window_node
from harness.wine_session import WineSession
from harness.x11 import desktop_report


class ByHand(unittest.TestCase):
    def setUp(self):
        self.session = WineSession("openbox", name="by-hand")
        self.session.__enter__()
        self.addCleanup(self.session.stop)

    def screen(self) -> bytes:
        return run_command(["import", "-display", self.session.display, "-window", "root",
                            "ppm:-"], self.session.env).stdout

    def titled_windows(self) -> list[str]:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{re.escape(TITLE)}$"],
                               env=self.session.env, capture_output=True, timeout=20)
        return found.stdout.decode().split()

    def report_screen(self, moment: str, process) -> None:
        """The screen, the desktop as X and openbox have it, and the
        program's log, for a step that did not come."""
        path = shots_dir() / f"wine-by-hand-{moment}.png"
        self.session.screenshot(path)
        log = Path(process.log).read_text(errors="replace")[-2000:]
        desktop = desktop_report(self.session.env, self.session.processes,
                                 self.session.workdir, process)
        print(f"screen: {path}\n{desktop}\nthe program's log:\n{log}", file=sys.stderr)

    def press(self, key: str, what: str) -> None:
        """Presses a key and waits for the screen to show something new."""
        before = self.screen()
        self.session.key(key)
        wait_for(what, lambda: self.screen() != before, 10.0, 0.1)

    def test_a_whole_keyboard_pass(self):
        process = self.session.start_program()
        box = wait_for("the instruction box", lambda: self.titled_windows(), 60)[0]
        self.session.xdotool("windowactivate", "--sync", box)
        self.session.key("Return")
        try:
            main = wait_for("the main window after the instruction",
                            lambda: [w for w in self.titled_windows() if w != box], 30)[0]
        except WaitTimeout:
            self.report_screen("instruction-FAILED", process)
            raise
        self.session.xdotool("windowactivate", "--sync", main)

        # The two longest questions fill the box most: their pictures are
        # kept to be looked at.
        texts = questions()
        longest = sorted(range(len(texts)), key=lambda i: len(texts[i]))[-2:]
        # At every question the first answer has the focus and none is
        # chosen: Down picks "Иногда"; Tab goes to Next, Enter presses it.
        for number in range(1, QUESTION_COUNT + 1):
            if number - 1 in longest:
                self.session.screenshot(shots_dir() / f"wine-by-hand-question-{number}.png")
            self.press("Down", f"Down to pick an answer at question {number}")
            self.press("Tab", f"Tab to reach Next at question {number}")
            if number < QUESTION_COUNT:
                self.press("Return", f"question {number + 1}")
            else:
                self.session.key("Return")
        self.session.screenshot(shots_dir() / "wine-by-hand-result.png")
        self.assertIsNone(process.poll(), Path(process.log).read_text(errors="replace")[-2000:])

        score = QUESTION_COUNT * POINTS["Иногда"]
        expected = result_texts()[band_of(score)][2]
        boxes = wait_for("the result box", lambda: [
            node for node in map(window_node, self.session.windows()) if is_message_box(node)],
            30)
        self.assertEqual(message_text(boxes[0]), expected,
                         f"sixteen times 'Иногда' score {score}, band {BANDS[band_of(score)][:2]}")
        self.assertNotIn("Unhandled", Path(process.log).read_text(errors="replace"))


if __name__ == "__main__":
    unittest.main()
