"""The program on a screen of twice the usual density, as a desktop sets it
up for a HiDPI screen: the X resource Xft.dpi at 192. Qt then scales the
designed layout by two, and draws the text at that size from the face
itself, as sharp as at 96, not a small picture blown up.

Xvfb runs with -noreset (see harness/x11.py): without it the resource would be
gone when the last client leaves, before the program connects."""

import subprocess
import unittest

from harness.design import ABOUT_CLIENT_SIZE, ABOUT_TITLE, MAIN_CLIENT_SIZE
from harness.person import ProgramTestCase, is_about, session
from harness.pictures import Image, Rect


def set_dpi(dpi: int) -> None:
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True,
                   env=session().env, check=True, timeout=10)


def ink_of(image: Image, rect: Rect) -> tuple[int, float]:
    """How many pixels of rect carry text, and what share of them are at the
    text's full strength: a blown-up picture's strokes are all blurred edge."""
    inked = image.count(lambda p: max(p) < 160, rect)
    solid = image.count(lambda p: max(p) < 60, rect)
    return inked, solid / max(inked, 1)


class HighDpi(ProgramTestCase):

    def first_question(self, dpi: int, moment: str):
        set_dpi(dpi)
        user = self.person(f"at-{dpi}")
        # By keyboard: Qt 6 gives the screen reader's bus its unscaled
        # coordinates, half the drawn ones, so a click there would miss.
        window = user.begin("Return")
        return user, window.rect, user.screenshot(moment)

    def test_windows_and_text_scale_twice_and_stay_sharp(self):
        self.addCleanup(set_dpi, 96)
        user_96, rect_96, image_96 = self.first_question(96, "question-96dpi")
        ink_96, solid_96 = ink_of(image_96, rect_96)
        user_96.stop()

        user, rect, image = self.first_question(192, "question-192dpi")
        width, height = MAIN_CLIENT_SIZE
        self.assertEqual(rect.w, 2 * width, f"the main window is {rect}")
        # The menu bar above the client area grows with its text.
        self.assertGreaterEqual(rect.h, 2 * height + (rect_96.h - height) * 3 // 2)
        ink, solid = ink_of(image, rect)
        self.assertTrue(3.0 * ink_96 <= ink <= 5.0 * ink_96,
                        f"{ink} pixels of text at 192 dpi, {ink_96} at 96: not drawn twice as big")
        self.assertGreaterEqual(solid, solid_96 - 0.05,
                                f"{solid:.0%} of the text's pixels at full strength, {solid_96:.0%} "
                                "at 96 dpi: the text is blurred")

        user.session.key("alt")
        user.session.key("Right")
        user.session.key("Return")
        user.wait_top("the About dialog", is_about)
        about = user.program.wait_window("the About window", lambda w: w.title == ABOUT_TITLE)
        user.screenshot("about-192dpi")
        self.assertEqual((about.rect.w, about.rect.h), tuple(2 * v for v in ABOUT_CLIENT_SIZE))


if __name__ == "__main__":
    unittest.main()
