"""The site on a phone's screen, 360 by 740 CSS pixels, used by touch: a
whole pass in which the page never scrolls sideways, every control lies
inside the screen's width, no text is smaller than the design's, every link
and button is a target of at least 24 by 24 px to a finger, and the result
reads as a paragraph, its lines not broken where the desktop's box breaks
them."""


from harness.web_person import WebTestCase, main
from harness.browser import PHONE_VIEWPORT
from harness.accessibility import Role
from harness.design import (ABOUT_OK_CAPTION, ANSWERS, QUESTION_COUNT, band_of, result_texts,
                            score_of)
from harness.person import is_about

# The design's text is the classic 11-pixel dialog face; nothing on the page
# may be smaller (a phone may make it larger).
DESIGN_TEXT_PX = 11

LAYOUT = """
const small = [];
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
for (let t = walker.nextNode(); t; t = walker.nextNode()) {
  const element = t.parentElement;
  if (!t.textContent.trim() || !element || !element.getClientRects().length) continue;
  const size = parseFloat(getComputedStyle(element).fontSize);
  if (size < arguments[0]) small.push([t.textContent.trim().slice(0, 30), size]);
}
return {innerWidth: innerWidth, scrollWidth: document.documentElement.scrollWidth,
        bodyWidth: document.body.scrollWidth, small: small};
"""

# What a finger can press, a disabled button not (the caption of each that is smaller than 24 by 24
# px round its centre, and where it misses), in the topmost window: a target
# is all that the page's hit-testing gives to it, a link's or button's own
# box and whatever the page adds round it.
SMALL_TARGETS = """
const scope = document.querySelector('dialog[open]') || document.body;
const small = [];
for (const target of scope.querySelectorAll('a[href], button:enabled, .menu-item, .radio-item')) {
  if (!target.getClientRects().length) continue;
  const r = target.getBoundingClientRect();
  const x = r.left + r.width / 2, y = r.top + r.height / 2;
  for (const [dx, dy] of [[-11.5, -11.5], [11.5, -11.5], [-11.5, 11.5], [11.5, 11.5],
                          [0, -11.5], [0, 11.5], [-11.5, 0], [11.5, 0]]) {
    const hit = document.elementFromPoint(x + dx, y + dy);
    if (!hit || !target.contains(hit)) {
      small.push([target.textContent.trim().slice(0, 20), dx, dy]);
      break;
    }
  }
}
return small;
"""

# The result's text in the open box, and its lines as laid out: the left and
# right of each, in CSS px, with the box's own.
RESULT_LINES = """
const text = document.querySelector('dialog[open] .message-text');
const range = document.createRange();
range.selectNodeContents(text);
const lines = [];
for (const r of range.getClientRects()) {
  if (r.width < 1) continue;
  const last = lines[lines.length - 1];
  if (last && Math.abs(last.top - r.top) < r.height / 2) {
    last.left = Math.min(last.left, r.left);
    last.right = Math.max(last.right, r.right);
  } else {
    lines.push({top: r.top, left: r.left, right: r.right});
  }
}
const box = text.getBoundingClientRect();
return {text: text.textContent, left: box.left, right: box.right,
        lines: lines.map((l) => [l.left, l.right])};
"""


def result_layout(user, choices):
    """The result box's lines, and the text the design gives the pass."""
    laid = user.session.js(RESULT_LINES)
    designed = result_texts()[band_of(score_of(choices))][2]
    return laid, designed


class Phone(WebTestCase):
    phone = True

    def assert_fits(self, user, where):
        layout = user.session.js(LAYOUT, DESIGN_TEXT_PX)
        width = PHONE_VIEWPORT[0]
        self.assertEqual(layout["innerWidth"], width,
                         f"{where}: the page is laid out for the phone's width, not zoomed out")
        self.assertLessEqual(max(layout["scrollWidth"], layout["bodyWidth"]), width,
                             f"{where}: the page scrolls sideways")
        self.assertEqual(layout["small"], [], f"{where}: text smaller than {DESIGN_TEXT_PX} px")
        for top in user.tops():
            for node in top.walk():
                if node.role in (Role.PUSH_BUTTON, Role.RADIO_BUTTON, Role.TEXT, Role.LINK) \
                        and node.rect is not None and node.rect.w > 0:
                    self.assertTrue(0 <= node.rect.x and node.rect.right <= width,
                                    f"{where}: {node.name or node.role} at {node.rect}")
        self.assertEqual(user.session.js(SMALL_TARGETS), [],
                         f"{where}: targets smaller than 24 by 24 px to a finger")

    def assert_result_flows(self, user, choices):
        laid, designed = result_layout(user, choices)
        self.assertEqual(laid["text"].replace("\r\n", "\n"), designed,
                         "the result's text is the designed one")
        lines, width = laid["lines"], laid["right"] - laid["left"]
        self.assertGreater(len(lines), 2, laid)
        # A line ends short of the box only where the next word is too long
        # to fit: at most a long word's room, never half the width.
        ragged = [line for line in lines[:-1] if laid["right"] - line[1] > width / 2]
        self.assertEqual(ragged, [], f"lines broken short in a box {width:.0f} px wide")

    def test_a_whole_pass_by_touch(self):
        user = self.person()
        user.wait_instruction()
        self.assert_fits(user, "the instruction")
        user.screenshot("instruction")
        user.dismiss_box("click")
        user.wait_main_window()
        user.screenshot("question-1")
        choices = [(ANSWERS[number % 3],) for number in range(1, QUESTION_COUNT + 1)]
        for number, picked in enumerate(choices, start=1):
            self.assert_fits(user, f"question {number}")
            user.answer(number, picked, "mouse")
        box = user.message_box()
        self.assert_fits(user, "the result")
        self.assert_result_flows(user, choices)
        user.screenshot("result")
        user.session.click(*box.find(Role.PUSH_BUTTON, "OK").rect.center)
        user.wait_main_window()
        self.assertEqual(user.wait_tones(2), 2.0)

        about = user.open_about()
        self.assert_fits(user, "About")
        user.screenshot("about")
        user.session.click(*about.find(Role.PUSH_BUTTON, ABOUT_OK_CAPTION).rect.center)
        user.wait_main_window()
        self.assertIsNone(user.top(is_about))


if __name__ == "__main__":
    main()
