"""The Windows build of the program under Wine on a private X display with
no window manager and no virtual desktop, as a person would use it there:
the X window is then the whole Windows window, frame included.

What a person sees is read two ways: from X (window ids, places, pictures)
and from inside the Windows session by window_probe.exe, which lists the
visible windows and their controls with texts and states.

The .exe, the probe and the prefix come from prepare.py (CTest's set-up);
Wine's own fonts are in the prefix and nothing stands in for them.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from harness.wine_session import copy_prefix, remove_server_folder

TITLE = "Оценка уровня общительности (тест Н.Ю.Варгунцева)"
INTRO_START = "Вашему вниманию предлагается несколько простых вопросов."
FIRST_QUESTION_START = "Теряете ли Вы душевное равновесие"
TOOLS = ["wine", "wineserver", "Xvfb", "xdotool", "xwininfo", "import"]

options = None


def run(command, timeout, **kwargs):
    return subprocess.run(command, check=True, timeout=timeout, **kwargs)


def wait_for(what, probe, timeout, step=0.25):
    """Returns probe()'s first true answer, or fails after timeout seconds.

    A look that does not come back within its own limit is no answer yet:
    the first Wine process started in a fresh prefix waits for Wine's own
    services to come up, which on a loaded machine outlasts one look."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            answer = probe()
        except subprocess.TimeoutExpired:
            answer = None
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(step)


class Session:
    """A private X display and Wine prefix, and everything started in them."""

    def __init__(self, work):
        self.work = work
        self.home = tempfile.mkdtemp(prefix="wine-session-")
        self.processes = []
        self.env = None

    def start_display(self):
        read_end, write_end = os.pipe()
        # -noreset: see start_xvfb in tests/harness/processes.py.
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = wait_for("the X display", lambda: announced.readline().strip(), 20)
        self.env = dict(os.environ, DISPLAY=f":{number}",
                        WINEPREFIX=os.path.join(self.home, "prefix"),
                        WINEDEBUG="-all", WINEARCH="win64",
                        # No Mono or Gecko installer may pop up in the prefix.
                        WINEDLLOVERRIDES="mscoree,mshtml=",
                        HOME=self.home, XDG_CACHE_HOME=os.path.join(self.home, "cache"))

    def prepare_prefix(self):
        copy_prefix(Path(os.environ["WIN32_TEMPLATE"]), Path(self.env["WINEPREFIX"]))
        # Wine draws the frames itself: the X window is then the whole
        # Windows window, caption and menu bar included.
        run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Decorated", "/d", "N",
             "/f"], 60, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def start(self, program):
        process = subprocess.Popen(["wine", program], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def probe(self, request=b"report\n"):
        """The visible windows, each with its controls; hidden ones too when
        the request says "hidden"."""
        output = run(["wine", os.environ["WIN32_PROBE"]], 30, env=self.env, input=request,
                     capture_output=True).stdout.decode("utf-8")
        windows = {}
        for line in output.splitlines():
            if line.strip() == "end":
                break
            entry = json.loads(line)
            if entry["kind"] == "window":
                windows[entry["id"]] = dict(entry, controls=[])
            elif entry["kind"] == "control" and entry["top"] in windows:
                windows[entry["top"]]["controls"].append(entry)
        return list(windows.values())

    def x(self, *command):
        return run(list(command), 20, env=self.env, capture_output=True).stdout.decode()

    def x_windows_named(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                f"^{re.escape(name)}$"],
                               env=self.env, capture_output=True, timeout=20)
        return found.stdout.decode().split()

    def x_geometry(self, window):
        info = self.x("xwininfo", "-id", window)
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(fields[key]) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def screenshot(self, frame, path):
        left, top, right, bottom = frame
        self.x("import", "-window", "root", "-crop",
               f"{right - left}x{bottom - top}+{left}+{top}", path)

    def close(self):
        try:
            for process in reversed(self.processes[1:]):
                if process.poll() is None:
                    process.kill()
                    process.wait(10)
            if self.env is not None:
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self.processes:
                display = self.processes[0]
                display.send_signal(signal.SIGTERM)
                display.wait(10)
        finally:
            remove_server_folder(Path(self.home, "prefix"))
            shutil.rmtree(self.home, ignore_errors=True)


def titled(windows, title):
    return [window for window in windows if window["title"] == title]


def control(window, text):
    matches = [entry for entry in window["controls"] if entry["text"] == text]
    if len(matches) != 1:
        raise AssertionError(f"expected one control {text!r} in {window['title']!r}")
    return matches[0]


class UnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        missing = [tool for tool in TOOLS if shutil.which(tool) is None]
        if missing:
            raise AssertionError("missing tools (see scripts/packages.sh): " + " ".join(missing))
        cls.program = os.environ["WIN32_PROGRAM"]
        cls.session = Session(options.work)
        try:
            cls.session.start_display()
            cls.session.prepare_prefix()
        except BaseException:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_instruction_first_answer_and_exit(self):
        session = self.session
        program = session.start(self.program)

        # The instruction box comes first, captioned with the title, alone.
        windows = wait_for("the instruction box", lambda: titled(session.probe(), TITLE), 90)
        self.assertEqual([w["class"] for w in windows], ["ToolkitMessage"],
                         "only the instruction box bears the title at start")
        box = windows[0]
        # Not even hidden: the forms make their windows when they first show.
        self.assertEqual([w["title"] for w in session.probe(b"report hidden\n")
                          if w["class"] == "ToolkitForm"],
                         [], "no form of the program is made before the instruction is answered")
        texts = [entry["text"] for entry in box["controls"]]
        self.assertTrue(texts[0].startswith(INTRO_START), texts)
        self.assertTrue(control(box, "OK")["focused"])
        self.assertEqual(len(session.x_windows_named(TITLE)), 1)
        session.screenshot(box["frame"], os.path.join(options.work, "instruction.png"))

        # Enter dismisses it; the main window follows, at its designed place
        # and with its designed client area under the menu bar.
        session.x("xdotool", "key", "Return")
        main = wait_for("the main window",
                        lambda: [w for w in titled(session.probe(), TITLE)
                                 if w["class"] == "ToolkitForm"], 30)[0]
        self.assertEqual(titled(session.probe(), TITLE), [main], "the box has gone")
        self.assertEqual(main["client"], [418, 286])
        self.assertEqual(main["frame"][:2], [192, 107])
        left, top, right, bottom = main["frame"]
        self.assertGreater(main["origin"][1] - top, main["origin"][0] - left,
                           "caption and menu bar lie above the client area")
        x_windows = session.x_windows_named(TITLE)
        self.assertEqual(len(x_windows), 1)
        self.assertEqual(session.x_geometry(x_windows[0]),
                         (left, top, right - left, bottom - top),
                         "the X window is the whole Windows frame")
        memo = [entry for entry in main["controls"] if entry["class"] == "Edit"]
        self.assertEqual(len(memo), 1)
        self.assertTrue(memo[0]["text"].startswith(FIRST_QUESTION_START), memo[0]["text"])
        answers = [control(main, text) for text in ("Да", "Иногда", "Нет")]
        self.assertEqual([a["checked"] for a in answers], [False, False, False])
        self.assertFalse(control(main, "Далее")["enabled"])
        session.screenshot(main["frame"], os.path.join(options.work, "main-window.png"))

        # A click on an answer chooses it and enables Next.
        a_left, a_top, a_right, a_bottom = answers[0]["screen"]
        session.x("xdotool", "mousemove", str((a_left + a_right) // 2),
                  str((a_top + a_bottom) // 2), "click", "1")
        main = wait_for("Next to be enabled",
                        lambda: [w for w in titled(session.probe(), TITLE)
                                 if control(w, "Далее")["enabled"]], 20)[0]
        self.assertEqual([control(main, text)["checked"] for text in ("Да", "Иногда", "Нет")],
                         [True, False, False])

        # File > Exit from the keyboard ends the program, with status 0.
        session.x("xdotool", "key", "alt")
        session.x("xdotool", "key", "Down")
        session.x("xdotool", "key", "Return")
        status = wait_for("the program to end", lambda: program.poll() is not None, 30)
        self.assertTrue(status)
        self.assertEqual(program.returncode, 0)


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", default=os.environ.get("E2E_SHOTS_DIR", tempfile.gettempdir()))
    options, rest = parser.parse_known_args()
    os.makedirs(options.work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
