"""With the system's colours forced on every page (a high-contrast mode), the
program's windows take them, not the design's grey: the windows' ground, their
text and the focus frame are drawn in the system colours that the engine
names, and every text stands out from its ground by at least the 4.5 : 1 that
WCAG asks. Read from the page's pixels."""

import re

from harness.web_person import WebTestCase, main
from harness.accessibility import Role, State
from harness.design import ANSWERS
from harness.processes import wait_for
from e2e.test_dark_theme import READABLE, TEXT_ROLES, contrast, ground_and_ink
from test_web_looks import GROUNDS, band_round, box

# The system colours as the engine resolves them, read from a probe that is
# taken out again at once, and whether colours are forced.
SYSTEM_COLORS = """
const probe = document.createElement("div");
probe.style.cssText = "position: absolute; background: ButtonFace; color: ButtonText; " +
                      "border: 1px solid Field; outline: 1px solid FieldText";
document.documentElement.append(probe);
const s = getComputedStyle(probe);
const found = {face: s.backgroundColor, text: s.color, field: s.borderTopColor,
               fieldText: s.outlineColor};
probe.remove();
return [matchMedia("(forced-colors: active)").matches, found];
"""
# The texts: on a page an answer's radio is the engine's own round widget,
# its caption a label of its own.
CAPTION_ROLES = tuple(role for role in TEXT_ROLES if role != Role.RADIO_BUTTON)
# A frame round what has the focus stands out as WCAG asks of a control's
# parts (1.4.11).
FRAME_CONTRAST = 3.0


def rgb(css: str) -> tuple[int, int, int]:
    return tuple(int(v) for v in re.findall(r"\d+", css)[:3])


class ForcedColors(WebTestCase):
    forced_colors = True

    def system_colors(self, user) -> dict:
        forced, colors = user.session.js(SYSTEM_COLORS)
        self.assertTrue(forced, "the engine has its colours forced")
        return {name: rgb(value) for name, value in colors.items()}

    def assert_readable(self, shot, window, system, what: str) -> None:
        # A disabled control is drawn in GrayText, which WCAG leaves out of
        # its contrast (an inactive part of the page), and so is its caption.
        disabled = [node.rect for node in window.walk()
                    if node.rect and State.ENABLED not in node.states]
        captions = [node for node in window.walk()
                    if node.role in CAPTION_ROLES and node.rect and (node.name or node.text)
                    and node.rect.w > 2 and node.rect.h > 2
                    and not any(rect.contains(node.rect) for rect in disabled)]
        self.assertTrue(captions, f"{what}: no caption found")
        for node in captions:
            ground, ink = ground_and_ink(shot, node.rect.grown(-1))
            with self.subTest(window=what, caption=(node.name or node.text)[:24]):
                self.assertIn(ground, (system["face"], system["field"]),
                              f"{node.role} at {node.rect}: a ground of the system's")
                self.assertGreaterEqual(contrast(ground, ink), READABLE,
                                        f"ink {ink} on {ground} at {node.rect}")

    def test_the_windows_take_the_systems_colours(self):
        user = self.person()
        user.begin()
        system = self.system_colors(user)
        face = "rgb({}, {}, {})".format(*system["face"])
        for selector in ("section.window", "section.window .client", ".menubar"):
            self.assertEqual(user.session.js(GROUNDS, selector), [face], selector)
        client, _, _ = box(user, "section.window .client")
        shot = user.screenshot("forced-colors")
        # The ground left of Next, where nothing is drawn.
        for x, y in ((client.x + 20, client.bottom - 15), (client.right - 20, client.bottom - 5)):
            self.assertEqual(shot.pixel(x, y), system["face"], f"the ground at {x}, {y}")
        self.assert_readable(shot, user.main_node(), system, "main")

        # The focus frame round the answer's caption, in a colour that stands
        # out from the ground.
        user.session.key("Down")
        wait_for("Down to pick Иногда", lambda: user.state().focused == "Иногда", 3.0)
        caption, style, _ = box(user, "input[type=radio]:checked + span")
        self.assertEqual(style, "dotted")
        focused = user.screenshot("forced-colors-focus")

        def framed(pixel):
            return contrast(pixel, system["face"]) >= FRAME_CONTRAST

        self.assertGreater(sum(focused.count(framed, band) for band in band_round(caption, 0, 3)),
                           caption.w // 2, "the focus frame is drawn and seen")
        self.assertNotIn(user.press_tab().focused, ANSWERS)
        unfocused = user.screenshot("forced-colors-unfocused")
        self.assertEqual(sum(unfocused.count(framed, band) for band in band_round(caption, 0, 3)),
                         0, "and goes with the focus")

        about = user.open_about()
        self.assertEqual(user.session.js(GROUNDS, "dialog.window .client"), [face], "About")
        self.assert_readable(user.screenshot("forced-colors-about"), about, system, "About")


if __name__ == "__main__":
    main()
