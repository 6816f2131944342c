"""What the page looks like is the design's, the same in every engine: the
windows' grey (not each engine's own system colour), the focus drawn round
an answer's caption and never an engine's own ring on the radio, no lit item
in the menu bar under an open dialog, at desktop size the result's lines
as the design breaks them, and the program's own icon for the page. Read
back from the page, in its computed style and in its pixels."""

import base64
import runpy

from harness.web_person import WebTestCase, main
from harness.accessibility import Role
from harness.design import (ABOUT_OK_CAPTION, ANSWERS, QUESTION_COUNT, WINDOW_GREY, shots_dir,
                            source_dir)
from harness.pictures import Image, Rect
from harness.processes import wait_for
from harness.person import is_about
from test_web_phone import result_layout

GREY = "rgb({}, {}, {})".format(*WINDOW_GREY)
# A menu item not lit shows the bar's ground through it.
UNLIT = "rgba(0, 0, 0, 0)"

# The computed background of each element a selector finds.
GROUNDS = """
return Array.from(document.querySelectorAll(arguments[0]),
                  (e) => getComputedStyle(e).backgroundColor);
"""

# An element's box on the page, in whole CSS px, and its outline.
BOX = """
const e = document.querySelector(arguments[0]);
const r = e.getBoundingClientRect();
const s = getComputedStyle(e);
return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height),
        s.outlineStyle, s.outlineWidth];
"""


ICON_HREF = "const link = document.querySelector('link[rel~=icon]'); return link && link.href;"
BMP_DATA = "data:image/bmp;base64,"


def page_icon(session):
    """The BMP the page gives as its icon, if it gives one."""
    href = session.js(ICON_HREF) or ""
    return base64.b64decode(href[len(BMP_DATA):]) if href.startswith(BMP_DATA) else None


def designed_icon():
    """The program's 16 x 16 picture, row by row, as AppIcon.cpp draws it."""
    read_picture = runpy.run_path(str(source_dir() / "ui" / "make_icon.py"))["read_picture"]
    source = (source_dir() / "ui" / "AppIcon.cpp").read_text(encoding="utf-8")
    return [[tuple(pixel) for pixel in row] for row in read_picture(source)]


def inked(pixel):
    """Drawn in the text's black, whole or blended half into the grey."""
    return max(pixel) < 180


def box(user, selector):
    x, y, w, h, style, width = user.session.js(BOX, selector)
    return Rect(x, y, w, h), style, width


def band_round(rect, inner, outer):
    """The rows above and below rect, from `inner` to `outer` px off it."""
    return (Rect(rect.x - outer, rect.y - outer, rect.w + 2 * outer, outer - inner),
            Rect(rect.x - outer, rect.bottom + inner, rect.w + 2 * outer, outer - inner))


def ring_round(rect, width):
    """The four sides of a ring `width` px wide just outside rect."""
    above, below = band_round(rect, 0, width)
    return (above, below, Rect(rect.x - width, rect.y, width, rect.h),
            Rect(rect.right, rect.y, width, rect.h))


class Looks(WebTestCase):
    def test_the_windows_are_the_desktops_grey(self):
        user = self.person()
        user.begin()
        for selector in ("section.window", "section.window .client", ".menubar"):
            self.assertEqual(user.session.js(GROUNDS, selector), [GREY], selector)
        client, _, _ = box(user, "section.window .client")
        shot = user.screenshot("grey")
        # The ground left of Next, where nothing is drawn.
        for x, y in ((client.x + 20, client.bottom - 15), (client.right - 20, client.bottom - 5)):
            self.assertEqual(shot.pixel(x, y), WINDOW_GREY, f"the ground at {x}, {y}")
        user.open_about()
        self.assertEqual(user.session.js(GROUNDS, "dialog.window .client"), [GREY], "About")

    def test_the_focus_is_drawn_round_the_caption(self):
        user = self.person()
        user.begin()
        user.session.key("Down")
        wait_for("Down to pick Иногда", lambda: user.state().focused == "Иногда", 3.0)
        radio, radio_style, _ = box(user, "input[type=radio]:checked")
        self.assertEqual(radio_style, "none", "no engine's ring on the radio")
        caption, style, width = box(user, "input[type=radio]:checked + span")
        self.assertEqual((style, width), ("dotted", "1px"))
        unfocused, _, _ = box(user, "input[type=radio]:not(:checked) + span")
        focused_shot = user.screenshot("focused-answer")
        dark = [sum(focused_shot.count(inked, band) for band in band_round(rect, 0, 3))
                for rect in (caption, unfocused)]
        self.assertGreater(dark[0], caption.w // 2, "the dotted frame is drawn")
        self.assertEqual(dark[1], 0, "an answer without the focus has no frame")

        # With the focus elsewhere all round the radio looks the same: no
        # ring was drawn on it. (Within its own box an engine may shade the
        # control as focused: WebKit's dot changes by a pixel or two.)
        self.assertNotIn(user.press_tab().focused, ANSWERS)
        unfocused_shot = user.screenshot("answer-left")
        for side in ring_round(radio, 4):
            self.assertIsNone(unfocused_shot.difference_bbox(focused_shot, side),
                              "round the radio, nothing changes with the focus")
        self.assertIsNotNone(unfocused_shot.difference_bbox(focused_shot, caption.grown(3)),
                             "the frame goes with the focus")

    def test_no_menu_item_is_lit_under_a_dialog(self):
        user = self.person()
        user.begin()
        about_item = user.menu_item("About").rect
        about = user.open_about()  # clicked, the pointer rests on "About"
        self.assertEqual(set(user.session.js(GROUNDS, ".menubar .menu-item")), {UNLIT})
        shot = user.screenshot("about-over-menu")
        self.assertEqual(shot.pixel(about_item.x + 2, about_item.y + 2), WINDOW_GREY)
        user.session.click(*about.find(Role.PUSH_BUTTON, ABOUT_OK_CAPTION).rect.center)
        wait_for("About to close", lambda: user.top(is_about) is None)
        # Without a dialog, the item under the pointer is lit.
        user.session.move(*about_item.center)
        wait_for("the item under the pointer to be lit",
                 lambda: set(user.session.js(GROUNDS, ".menubar .menu-item")) != {UNLIT}, 3.0)

    def test_the_result_keeps_its_designed_lines_at_desktop_size(self):
        user = self.person()
        user.begin()
        choices = [("Нет",)] * QUESTION_COUNT
        user.do_pass(choices, "mouse")
        laid, designed = result_layout(user, choices)
        self.assertEqual(laid["text"].replace("\r\n", "\n"), designed)
        self.assertEqual(len(laid["lines"]), len(designed.split("\n")),
                         "each designed line is one line on the page")

    def test_the_page_has_the_programs_icon(self):
        user = self.person()
        user.begin()
        # The page has it from its first byte; it is kept beside the
        # screenshots, and read back as they are.
        path = shots_dir() / f"web-{user.name}-page-icon.bmp"
        icon_bytes = page_icon(user.session)
        self.assertIsNotNone(icon_bytes, "the page gives no BMP as its icon")
        path.write_bytes(icon_bytes)
        icon = Image.load(path)
        self.assertEqual([[icon.pixel(x, y) for x in range(icon.width)] for y in range(icon.height)],
                         designed_icon())


if __name__ == "__main__":
    main()
