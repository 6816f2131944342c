"""What the page looks like is the design's, the same in every engine: the
windows' grey (not each engine's own system colour), the focus drawn round
an answer's caption and never an engine's own ring on the radio, no lit item
in the menu bar under an open dialog, and at desktop size the result's lines
as the design breaks them. Read back from the page, in its computed style
and in its pixels."""


from harness.web_person import WebTestCase, main
from harness.accessibility import Role
from harness.design import ABOUT_OK_CAPTION, ANSWERS, QUESTION_COUNT, WINDOW_GREY
from harness.pictures import Rect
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

        # With the focus elsewhere the radio looks the same: the ring was not on it.
        self.assertNotIn(user.press_tab().focused, ANSWERS)
        unfocused_shot = user.screenshot("answer-left")
        self.assertIsNone(unfocused_shot.difference_bbox(focused_shot, radio.grown(4)),
                          "the radio is drawn the same with and without the focus")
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


if __name__ == "__main__":
    main()
