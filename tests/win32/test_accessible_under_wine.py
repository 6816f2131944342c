"""What a Windows screen reader is given by the Windows build, checked under
Wine as far as Wine lets a client read it back.

accessible_probe.exe, run in the same Wine session, lists every control of
the program's visible forms with the keyboard focus and with the name, role
and description that AccessibleObjectFromWindow's object reports. Wine's
oleacc gives no accessible object for another process's controls
(E_NOINTERFACE), so names and roles are checked only where it does; the
focus, which a screen reader follows, is checked always.

usage: test_accessible_under_wine.py --source DIR --work DIR [-v]
"""
import argparse
import json
import os
import subprocess
import sys
import time
import unittest

import test_under_wine as wine

ROLE_SYSTEM_LINK = 0x1E
QUESTION_COUNT = 16
options = None


class AccessibleUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.join(options.work, "windows")
        wine.run(["cmake", "-S", options.source, "--preset", "windows", "-B", build], 120,
                 stdout=subprocess.DEVNULL)
        wine.run(["cmake", "--build", build], 300, stdout=subprocess.DEVNULL)
        cls.probe_exe = os.path.join(options.work, "accessible_probe.exe")
        wine.run([wine.MINGW_CXX, "-std=c++20", "-O1", "-static", "-o", cls.probe_exe,
                  os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_probe.cpp"),
                  "-loleacc", "-lole32", "-loleaut32", "-luuid"], 120)
        cls.program = os.path.join(build, "ui", "sociability-test.exe")
        cls.session = wine.Session(options.work)
        try:
            cls.session.start_display()
            cls.session.prepare_prefix()
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def controls(self):
        output = wine.run(["wine", self.probe_exe], 30, env=self.session.env,
                          capture_output=True).stdout.decode("utf-8")
        return [json.loads(line) for line in output.splitlines() if line.strip()]

    def focused(self):
        return [c for c in self.controls() if c["focused"]]

    def wait_focus_on(self, text, what):
        return wine.wait_for(what, lambda: [c for c in self.focused() if c["text"] == text], 30)

    def key(self, *keys):
        self.session.x("xdotool", "key", "--delay", "100", *keys)

    def test_the_focus_is_on_the_answers_whenever_a_question_is_shown(self):
        self.session.start(self.program)
        wine.wait_for("the instruction box", lambda: self.session.x_windows_named(wine.TITLE), 90)
        self.key("Return")
        self.wait_focus_on("Да", "the focus on the first answer at question 1")
        for number, next_key in ((2, "Return"), (3, "space"), (4, "Return")):
            # Pick "Иногда" with the arrow, go to Next, press it.
            self.key("Down")
            self.wait_focus_on("Иногда", f"the focus on the second answer at question {number - 1}")
            self.key("Tab")
            self.wait_focus_on("Далее", "the focus on Next")
            self.key(next_key)
            self.wait_focus_on("Да", f"the focus on the first answer at question {number}")

        # About from the menu: Ok has the focus, Tab goes on to the two links
        # and round, and Escape leaves it open.
        self.key("alt", "Right", "Return")
        self.wait_focus_on("Ok", "the focus on About's Ok")
        host = "example.org"  # the windows preset's site
        for text in ("Ludrevan", host, "Ok"):
            self.key("Tab")
            focused = self.wait_focus_on(text, f"Tab to bring the focus to {text!r}")
            self.assertIn(focused[0]["class"], ("Static", "Button"))
        self.key("shift+Tab")
        self.wait_focus_on(host, "Shift+Tab to bring the focus back to the site")
        self.key("Escape")
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            self.assertTrue([c for c in self.controls() if c["text"] == "Ok"], "Escape closed About")

        controls = self.controls()
        readable = [c for c in controls if c["result"] >= 0]
        if readable:  # a Wine whose oleacc serves other processes' controls
            group = [c for c in readable if c["class"] == "Button" and c["text"] == ""]
            self.assertTrue(group and group[0]["name"].startswith(
                f"Вопрос 4 из {QUESTION_COUNT}: "), readable)
        else:
            print("\nWine gave no accessible object for the program's controls "
                  f"(result {controls[0]['result']:#x}); names and roles not read back",
                  file=sys.stderr)


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    options, rest = parser.parse_known_args()
    os.makedirs(options.work, exist_ok=True)
    wine.options = options
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
