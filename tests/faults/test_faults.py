"""Faults of the machine around the program that it must survive: a sound
device that is missing or stuck, a desktop opener that is missing, fails or
hangs, no session bus, no XDG_RUNTIME_DIR, and signals that end it while a
box or the tone holds it."""

import getpass
import os
import signal
import time
import unittest

from faults import (FaultTestCase, blocking_device, no_device, processes_with_home,
                    signal_name)  # first: it finds the desktop's modules

from harness.processes import WaitTimeout, holds_throughout, wait_for  # noqa: E402
from harness.design import ABOUT_OK, DEVELOPER_LINK, SITE_LINK  # noqa: E402
from harness.person import is_about  # noqa: E402

# However the sound device behaves, the program waits for it no longer than
# the tone plus a short grace; the window is up well within this.
SOUND_DEADLINE_S = 3.0
PROMPT_S = 3.0


class StuckOrMissingSound(FaultTestCase):
    def check_usable(self, user) -> None:
        """The instruction, then the main window, a whole pass and the next pass
        come as they should, each within a short deadline."""
        user.wait_instruction()
        user.dismiss_box()
        started = time.monotonic()
        user.wait_main_window()
        self.assertLess(time.monotonic() - started, SOUND_DEADLINE_S,
                        "the main window waited for the sound device")
        user.do_pass([("Нет",)] * 16, "mouse")
        user.dismiss_box()
        wait_for("the first question of the next pass",
                 lambda: user.state().question == user.questions[0], SOUND_DEADLINE_S)
        self.assertTrue(user.program.running)

    def test_no_device(self):
        self.check_usable(self.person_with("no-device", no_device))

    def test_device_whose_writes_block(self):
        self.check_usable(self.person_with("blocking", blocking_device))


def opener(script):
    def setup(program):
        if script is None:
            # Nothing on the PATH at all, so no xdg-open either.
            program.env_changes["PATH"] = str(program.bin_dir)
    return setup


OPENERS = {
    "missing": None,
    "failing": "#!/bin/sh\nexit 1\n",
    "hanging": "#!/bin/sh\nexec sleep 3600\n",
}


class BrokenOpener(FaultTestCase):
    def about_is_up(self, user):
        return user.top(is_about) is not None

    def test_links_never_hold_the_program(self):
        for kind, script in OPENERS.items():
            with self.subTest(opener=kind):
                user = self.person_with(f"opener-{kind}", opener(script))
                path = user.program.bin_dir / "xdg-open"
                if script is None:
                    path.unlink()
                else:
                    path.write_text(script)
                user.begin()
                user.click_answer("Иногда")
                before = user.state()
                about = user.open_about()
                client = about.rect
                for link in (DEVELOPER_LINK, SITE_LINK):
                    user.session.click(client.x + link.x + 12, client.y + link.y + link.h // 2)
                    self.assertTrue(holds_throughout(lambda: self.about_is_up(user), 0.5),
                                    "a click on a link leaves the dialog open")
                user.session.click(client.x + ABOUT_OK.x + ABOUT_OK.w // 2,
                                   client.y + ABOUT_OK.y + ABOUT_OK.h // 2)
                wait_for("About to close on Ok", lambda: not self.about_is_up(user), PROMPT_S)
                self.assertEqual(user.state().of_pass, before.of_pass)
                user.click_answer("Да")
                self.assertTrue(user.program.running)
                user.stop()


class NoSessionBus(FaultTestCase):
    """With no session bus in the environment nothing may start one, nor write
    its files; the program still works."""

    def test_nothing_started_or_left(self):
        user = self.person_with("no-bus", env={"DBUS_SESSION_BUS_ADDRESS": None,
                                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None})
        started = {}

        def alone():
            found = processes_with_home(user.program.home)
            found.pop(user.program.pid, None)
            started.update(found)
            return not found

        def windows(predicate):
            return wait_for("the program's window",
                            lambda: [w for w in user.program.windows() if predicate(w)])

        # No accessibility bus without a session bus: the windows are found
        # through X alone.
        box = windows(lambda w: not w.is_menu)[0]
        user.session.move(*box.rect.center)
        user.session.key("Return")
        main = wait_for("the main window alone",
                        lambda: [w for w in user.program.windows()
                                 if not w.is_menu and w.id != box.id])[0]
        self.assertTrue(holds_throughout(alone, 1.0), f"started: {started}")
        # The menu bar, through the platform theme, was the first user of the
        # bus; About comes from it.
        r = main.rect
        user.session.click(r.x + 60, r.y + 10)
        about = windows(lambda w: w.id not in (main.id, box.id) and not w.is_menu)[0]
        self.assertTrue(holds_throughout(alone, 1.0), f"started: {started}")
        user.session.activate(about)
        user.session.key("Return")
        wait_for("About to close", lambda: not about.mapped)
        self.assertTrue(user.program.running)
        user.stop()
        self.assertEqual(started, {})
        self.assertFalse((user.program.home / ".dbus").exists(), "~/.dbus was written")


class NoRuntimeDir(FaultTestCase):
    def test_no_fallback_folder_left(self):
        def setup(program):
            (program.dir / "tmp").mkdir()
            program.env_changes.update(XDG_RUNTIME_DIR=None, TMPDIR=str(program.dir / "tmp"))
        user = self.person_with("no-runtime", setup)
        user.begin()
        user.open_about()
        user.stop()
        # Qt itself makes its fallback folder while it picks the window
        # system (it looks for a Wayland socket there), before any of the
        # program's code can act. Nothing else may appear, nor inside it.
        tmp = user.program.dir / "tmp"
        self.assertLessEqual(set(os.listdir(tmp)), {f"runtime-{getpass.getuser()}"},
                             "left in TMPDIR")
        for folder in os.listdir(tmp):
            self.assertEqual(os.listdir(tmp / folder), [], f"left in {folder}")


class Signals(FaultTestCase):
    MOMENTS = ("instruction box", "tone", "result box", "About")

    def test_term_and_int_end_the_program_promptly(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            for moment in self.MOMENTS:
                with self.subTest(signal=sig.name, moment=moment):
                    self.check(sig, moment)

    def check(self, sig, moment):
        name = f"{sig.name}-{moment.split()[0]}"
        if moment == "tone":
            user = self.person_with(name, blocking_device)
            user.wait_instruction()
            user.dismiss_box()
            time.sleep(0.2)  # the tone now waits on the stuck device
        else:
            user = self.person_with(name)
            if moment == "instruction box":
                user.wait_instruction()
            elif moment == "result box":
                user.begin()
                user.do_pass([("Да",)] * 16, "mouse")
            else:
                user.begin()
                user.open_about()
        user.program.process.send_signal(sig)
        try:
            status = user.program.wait_exit(PROMPT_S)
        except WaitTimeout:
            self.fail(f"{sig.name} at the {moment} did not end the program")
        self.assertEqual(status, -sig, signal_name(status))


if __name__ == "__main__":
    unittest.main()
