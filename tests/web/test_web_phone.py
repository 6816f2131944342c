"""The site on a phone's screen, 360 by 740 CSS pixels, used by touch: a
whole pass in which the page never scrolls sideways, every control lies
inside the screen's width, and no text is smaller than the design's."""


from harness.web_person import WebTestCase, main
from harness.browser import PHONE_VIEWPORT
from harness.accessibility import Role
from harness.design import ABOUT_OK_CAPTION, ANSWERS, QUESTION_COUNT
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

    def test_a_whole_pass_by_touch(self):
        user = self.person()
        user.wait_instruction()
        self.assert_fits(user, "the instruction")
        user.screenshot("instruction")
        user.dismiss_box("click")
        user.wait_main_window()
        user.screenshot("question-1")
        for number in range(1, QUESTION_COUNT + 1):
            self.assert_fits(user, f"question {number}")
            user.answer(number, (ANSWERS[number % 3],), "mouse")
        box = user.message_box()
        self.assert_fits(user, "the result")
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
