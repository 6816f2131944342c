"""What a Windows screen reader is given by the Windows build, checked under
Wine as far as Wine lets a client read it back.

accessible_probe.exe, run in the same Wine session, lists every control of
the program's visible forms with the keyboard focus and with the name, role
and description that AccessibleObjectFromWindow's object reports. Wine's
oleacc gives no accessible object for another process's controls
(E_NOINTERFACE), so names and roles are checked only where it does; the
focus, which a screen reader follows, is checked always.

It runs on the release .exe that the win32.prepare set-up makes (CTest's
WIN32_* settings).
"""
import json
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from harness.wine_session import WINE, WineSession, setting
from harness.processes import wait_for

ROLE_SYSTEM_LINK = 0x1E
QUESTION_COUNT = 16
TITLE_DEFINITION = "#define TITLE_TEXT "
MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
HERE = Path(__file__).resolve().parent


def title() -> str:
    header = Path(setting("E2E_SOURCE_DIR"), "ui", "title.h").read_text(encoding="utf-8")
    line = next(line for line in header.splitlines() if line.startswith(TITLE_DEFINITION))
    return line[len(TITLE_DEFINITION):].strip().strip('"')


class AccessibleUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="wine-accessible-"))
        # Class cleanups run even when this set-up fails half-way.
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.probe_exe = cls.work / "accessible_probe.exe"
        subprocess.run([MINGW_CXX, "-std=c++20", "-O1", "-static", "-o", str(cls.probe_exe),
                        str(HERE / "accessible_probe.cpp"),
                        "-loleacc", "-lole32", "-loleaut32", "-luuid"],
                       check=True, timeout=180)
        cls.session = WineSession("desktop", name="accessible")
        cls.session.__enter__()
        cls.addClassCleanup(cls.session.stop)

    def controls(self):
        output = subprocess.run([WINE, str(self.probe_exe)], env=self.session.env, check=True,
                                capture_output=True, timeout=30).stdout.decode("utf-8")
        return [json.loads(line) for line in output.splitlines() if line.strip()]

    def focused(self):
        return [c for c in self.controls() if c["focused"]]

    def wait_focus_on(self, text, what):
        return wait_for(what, lambda: [c for c in self.focused() if c["text"] == text], 30)

    def key(self, *keys):
        self.session.xdotool("key", "--delay", "100", *keys)

    def test_the_focus_is_on_the_answers_whenever_a_question_is_shown(self):
        self.session.start_program()
        self.session.wait_window("the instruction box", lambda w: w.title == title(), 90)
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
        host = setting("E2E_SITE_HOST")
        for text in ("Ludrevan", host, "Ok"):
            self.key("Tab")
            focused = self.wait_focus_on(text, f"Tab to bring the focus to {text!r}")
            self.assertIn(focused[0]["class"], ("Static", "Button"))
        self.key("shift+Tab")
        self.wait_focus_on(host, "Shift+Tab to bring the focus back to the site")
        # A focused link is pressed by Space and by Enter as by a click; the
        # web address reaches the opener with the slash Wine's shell adds.
        self.key("space")
        wait_for("Space on the site link to reach the opener",
                 lambda: self.session.opened() == [[f"http://{host}/"]], 20)
        self.key("shift+Tab")
        self.wait_focus_on("Ludrevan", "Shift+Tab to bring the focus back to the name")
        self.key("Return")
        mail = setting("E2E_DEVELOPER_MAIL")
        wait_for("Enter on the name to reach the opener",
                 lambda: self.session.opened()[1:] == [[f"mailto:{mail}"]], 20)
        self.wait_focus_on("Ludrevan", "the focus to stay on the name: About stays open")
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


if __name__ == "__main__":
    unittest.main()
