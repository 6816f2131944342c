"""Leaving the program mid-pass: File > Exit, the main window's close box and
Alt+F4 end it at once with status 0, showing nothing on the way out."""

import time
import unittest

from harness.accessibility import Role
from harness.processes import WaitTimeout
from harness.design import TITLE
from harness.person import ProgramTestCase, is_about, is_message_box

# How the program is left, at which question (from 1), with which answer chosen.
CASES = (
    ("File > Exit", 1, None),
    ("File > Exit", 6, "Иногда"),
    ("close box", 1, None),
    ("close box", 9, "Да"),
    ("alt+F4", 2, "Нет"),
)
# Keys that leave the program, beyond the close box and the menu by mouse.
KEYS = {"alt+F4": ("alt+F4",)}


class Leaving(ProgramTestCase):
    cases = CASES

    def test_exit_and_close_box_end_the_program(self):
        for how, number, chosen in self.cases:
            with self.subTest(how=how, question=number, chosen=chosen):
                user = self.person(f"{how.split()[0].lower().strip(',')}-at-{number}")
                user.begin()
                for n in range(1, number):
                    user.answer(n, ("Нет",), "mouse")
                if chosen:
                    user.click_answer(chosen)
                main = user.main

                if how == "close box":
                    user.session.click(*main.close_box())
                elif how in KEYS:
                    user.focus_main()
                    user.session.key(*KEYS[how])
                else:
                    user.choose_exit()

                # Watch until the process ends: no box may come up meanwhile.
                shown = set()
                deadline = time.monotonic() + 10
                while user.program.running and time.monotonic() < deadline:
                    try:
                        for node in user.tops():
                            if is_message_box(node) or is_about(node):
                                shown.add(node.name)
                            if node.name == TITLE and node.find(Role.LABEL) is not None:
                                shown.add("a box with a text")
                    except Exception:  # noqa: BLE001 - the program is going away
                        pass
                    try:
                        for window in user.program.windows():
                            if window.id != main.id and not window.is_menu:
                                shown.add(window.title or f"window {window.id:#x}")
                    except Exception:  # noqa: BLE001
                        pass
                try:
                    status = user.program.wait_exit(1.0)
                except WaitTimeout:
                    self.fail(f"{how} at question {number} did not end the program")
                self.assertEqual(status, 0, f"exit status after {how}")
                self.assertEqual(shown, set(), "nothing is shown on the way out")
                self.assertEqual(user.wait_tones(1), 1.0, "no new pass was begun")


if __name__ == "__main__":
    unittest.main()
