"""The program on a dark desktop: GNOME's dark Adwaita, given to Qt by its GTK
platform theme. The windows take the theme's dark palette, and every text on
them, the links included, stays readable: each caption's ink stands out from
the ground it is drawn on by at least the 4.5 : 1 that WCAG asks of text."""

import unittest
from collections import Counter

from harness.accessibility import Role
from harness.person import ProgramTestCase, is_about
from harness.pictures import Image, Rect

DARK_THEME = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
READABLE = 4.5

# What is read on each window: the roles of the captions and texts.
TEXT_ROLES = (Role.LABEL, Role.LINK, Role.TEXT, Role.RADIO_BUTTON, Role.PUSH_BUTTON,
              Role.MENU_ITEM)


def luminance(p: tuple[int, int, int]) -> float:
    """The relative luminance of an sRGB colour, as WCAG defines it."""
    def linear(c: int) -> float:
        c = c / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in p)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a: tuple[int, int, int], b: tuple[int, int, int]) -> float:
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def ground_and_ink(image: Image, rect: Rect) -> tuple[tuple[int, int, int], tuple[int, int, int]]:
    """The colour most of rect is painted with, and the colour of its text: of
    the colours that stand out from the ground, the one most pixels have (the
    full-strength middle of the strokes, not their smoothed edges)."""
    colours = Counter(image.pixel(x, y) for x in range(rect.x, rect.right)
                      for y in range(rect.y, rect.bottom))
    ground = colours.most_common(1)[0][0]
    most = max(contrast(colour, ground) for colour in colours)
    strokes = [(count, colour) for colour, count in colours.items()
               if colour != ground and contrast(colour, ground) - 1 >= 0.6 * (most - 1)]
    if not strokes:
        return ground, ground
    return ground, max(strokes)[1]


class DarkTheme(ProgramTestCase):

    def new_person(self, label):
        user = super().new_person(label)
        user.program.env_changes.update(DARK_THEME)
        return user

    def assert_readable(self, image: Image, window, what: str) -> None:
        captions = [node for node in window.walk()
                    if node.role in TEXT_ROLES and node.rect and (node.name or node.text)
                    and node.rect.w > 2 and node.rect.h > 2]
        self.assertTrue(captions, f"{what}: no caption found")
        for node in captions:
            rect = node.rect.grown(-2) if node.role == Role.PUSH_BUTTON else node.rect
            ground, ink = ground_and_ink(image, rect)
            with self.subTest(window=what, caption=(node.name or node.text)[:24]):
                self.assertLess(luminance(ground), 0.2, f"{node.role} at {rect} has a light "
                                f"ground {ground}: the dark palette is not used")
                self.assertGreaterEqual(contrast(ground, ink), READABLE,
                                        f"ink {ink} on {ground} at {rect}")

    def test_every_text_is_readable_on_the_dark_palette(self):
        user = self.person()
        box = user.wait_instruction()
        self.assert_readable(user.screenshot("dark-instruction"), box, "instruction")
        user.dismiss_box("Return")
        user.wait_main_window()
        user.click_answer("Иногда")
        main = user.main_node()
        self.assert_readable(user.screenshot("dark-question"), main, "main")
        user.open_about()
        about = user.wait_top("About", is_about)
        self.assert_readable(user.screenshot("dark-about"), about, "About")


if __name__ == "__main__":
    unittest.main()
