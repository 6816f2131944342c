"""A storm of random X input at the real program on a desktop: clicks on and
around its windows (boxes, About, menus included) and keys, sent through
xdotool in batches. Between batches the program must still run, with at most
one box beside the main window. Exit and the close box end it with status 0:
it is then started again. After the storm one deterministic pass must give
its band.

    STORM_SEED          seed of the storm (default: a fixed one); printed on failure
    STORM_DESKTOP_EVENTS number of events (default 3000)
"""

import collections
import os
import random
import unittest


from harness.pictures import Rect
from harness.processes import WaitTimeout, wait_for
from harness.design import (ABOUT_OK, ABOUT_TITLE, BANDS, band_of, result_texts,
                            score_of)
from harness.person import ProgramTestCase, is_about, is_message_box, message_text

SEED = int(os.environ.get("STORM_SEED", "20261216"))
EVENTS = int(os.environ.get("STORM_DESKTOP_EVENTS", "3000"))
BATCH = 40
KEYS = ("Tab", "shift+Tab", "Up", "Down", "Left", "Right", "space", "Return", "Escape",
        "alt+f", "F10", "a", "BackSpace", "Home")


class DesktopStorm(ProgramTestCase):
    def setUp(self):
        self.random = random.Random(SEED)
        self.recent = collections.deque(maxlen=40)
        self.restarts = 0

    def failure(self, problem: str) -> str:
        return (f"{problem}\nseed {SEED} (replay: STORM_SEED={SEED} "
                f"STORM_DESKTOP_EVENTS={EVENTS}); the last events:\n  "
                + "\n  ".join(self.recent))

    def windows(self, user) -> list:
        try:
            return [w for w in user.program.windows() if w.mapped]
        except RuntimeError:
            return []  # a window went while it was read

    def event(self, user, rects: list[Rect], frames: list[Rect]) -> list[str]:
        """One random event as xdotool arguments. Clicks land on the program's
        windows or on the empty desktop, never on a window manager's frame,
        whose buttons and menu would iconify or move a window."""
        width, height = user.session.screen_size()
        if self.random.random() < 0.4:
            key = self.random.choice(KEYS)
            self.recent.append(f"key {key}")
            return ["key", key]
        if rects and self.random.random() < 0.85:
            r = self.random.choice(rects)
            x, y = r.x + self.random.randrange(max(r.w, 1)), r.y + self.random.randrange(max(r.h, 1))
        else:
            x, y = self.random.randrange(width), self.random.randrange(height)
            if any(f.contains_point(x, y) for f in frames):
                return []
        self.recent.append(f"click at {x},{y}")
        return ["mousemove", str(x), str(y), "click", "1"]

    def check(self, user):
        """The program after a batch: the same one, or a new one where the
        storm chose Exit or the close box."""
        if not user.program.running:
            status = user.program.wait_exit(1.0)
            self.assertEqual(status, 0, self.failure(f"the program ended with {status}"))
            self.recent.append("(Exit or the close box: started again)")
            self.restarts += 1
            user = self.person(f"storm-{self.restarts}")
            user.begin()
            return user
        boxes = [w for w in self.windows(user) if not w.is_menu and w.id != user.main.id]
        self.assertLessEqual(len(boxes), 1, self.failure(
            f"{len(boxes)} windows beside the main one: {[w.title for w in boxes]}"))
        return user

    def settle(self, user) -> None:
        """Closes whatever the storm left up and runs to the end of the pass."""
        results = [text for _, _, text in result_texts()]
        for _ in range(60):
            if any(w.is_menu for w in self.windows(user)):
                user.session.key("Escape")  # a menu that drops down
                continue
            about = [w for w in self.windows(user) if w.title == ABOUT_TITLE]
            if about:
                r = about[0].rect
                user.session.click(r.x + ABOUT_OK.x + 10, r.y + ABOUT_OK.y + 10)
                wait_for("About to close", lambda: user.top(is_about) is None)
                continue
            box = user.top(is_message_box)
            if box is not None:
                text = message_text(box)
                user.dismiss_box()
                if text in results:
                    wait_for("the first question", lambda: user.state().question
                             == user.questions[0])
                    return
                continue
            user.click_answer("Да")
            user.click_next()
            wait_for("the next question or a box", lambda: user.top(is_message_box)
                     or not user.state().checked)
        self.fail(self.failure("the pass did not come to its end after the storm"))

    def test_storm_then_one_right_pass(self):
        user = self.person("storm")
        user.begin()
        sent = 0
        while sent < EVENTS:
            windows = self.windows(user)
            rects = [w.rect for w in windows]
            frames = [w.frame for w in windows]
            args = []
            for _ in range(min(BATCH, EVENTS - sent)):
                args += self.event(user, rects, frames)
                sent += 1
            try:
                user.session.xdotool(*args)
            except RuntimeError as error:
                self.fail(self.failure(f"xdotool: {error}"))
            user = self.check(user)
        self.assertTrue(user.program.running, self.failure("the program ended"))
        try:
            self.settle(user)
        except WaitTimeout as error:
            self.fail(self.failure(f"after the storm: {error}"))

        choices = [("Нет",)] * 10 + [("Иногда",)] * 3 + [("Да",)] * 3
        box = user.do_pass(choices, "mouse")
        band = band_of(score_of(choices))
        self.assertEqual(message_text(box), result_texts()[band][2],
                         self.failure(f"not the band of {BANDS[band][:2]}"))
        print(f"seed {SEED}: {sent} events, started again {self.restarts} times")


if __name__ == "__main__":
    unittest.main()
