"""The display going away under the program, with the main window, a result
box, About or the menu up: the program ends promptly with a message and a
non-zero status, never by a crash. Each moment runs in a process of its
own, since each ends its desktop."""

import os
import signal
import unittest

from faults import FaultTestCase, signal_name  # first: it finds the desktop's modules

from harness.processes import WaitTimeout  # noqa: E402

PROMPT_S = 5.0


# Leak checking belongs to a normal exit; here the program ends where Qt
# stops it, with its windows still up.
NO_LEAK_CHECK = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}


class DisplayLost(FaultTestCase):
    def lose_display(self, user) -> None:
        _, xvfb = user.session.processes.started("Xvfb")[0]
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
        user = self.person_with("main", env=NO_LEAK_CHECK)
        user.begin()
        user.click_answer("Да")
        self.lose_display(user)

    def test_with_a_result_box(self):
        user = self.person_with("result", env=NO_LEAK_CHECK)
        user.begin()
        user.do_pass([("Иногда",)] * 16, "mouse")
        self.lose_display(user)

    def test_with_about(self):
        user = self.person_with("about", env=NO_LEAK_CHECK)
        user.begin()
        user.open_about()
        self.lose_display(user)

    def test_with_the_menu(self):
        user = self.person_with("menu", env=NO_LEAK_CHECK)
        user.begin()
        user.session.click(*user.menu_item("File").rect.center)
        user.showing_menu_item("Exit")
        self.lose_display(user)


if __name__ == "__main__":
    unittest.main()
