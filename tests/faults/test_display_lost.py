"""The display going away under the program, with the main window, a result
box, About or the menu up: the program ends promptly with a message and a
non-zero status, never by a crash. Each moment runs in a process of its
own, since each ends its desktop."""

import os
import signal
import unittest

from faults import FaultTestCase, signal_name  # first: it finds the desktop's modules

from desktop import WaitTimeout  # noqa: E402

PROMPT_S = 5.0


class DisplayLost(FaultTestCase):
    def lose_display(self, user) -> None:
        xvfb = [p for name, p in user.session.processes._started if name == "Xvfb"][0]
        os.kill(xvfb.pid, signal.SIGKILL)
        xvfb.wait(5)
        try:
            status = user.program.wait_exit(PROMPT_S)
        except WaitTimeout:
            self.fail("the program outlived its display")
        output = user.program.output()
        self.assertGreater(status, 0, f"ended by {signal_name(status)}:\n{output}")
        self.assertIn("X11 connection broke", output)
        self.assertNotIn("Segmentation", output)

    def test_with_the_main_window(self):
        user = self.person("main")
        user.begin()
        user.click_answer("Да")
        self.lose_display(user)

    def test_with_a_result_box(self):
        user = self.person("result")
        user.begin()
        user.do_pass([("Иногда",)] * 16, "mouse")
        self.lose_display(user)

    def test_with_about(self):
        user = self.person("about")
        user.begin()
        user.open_about()
        self.lose_display(user)

    def test_with_the_menu(self):
        user = self.person("menu")
        user.begin()
        user.session.click(*user.menu_item("File").rect.center)
        user.showing_menu_item("Exit")
        self.lose_display(user)


if __name__ == "__main__":
    unittest.main()
