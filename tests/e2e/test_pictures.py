"""Screenshots of the program's main moments, each checked against the layout
it should have: what is drawn where, measured from the pixels at the
controls' rectangles (no stored pictures are compared).

One run goes through the moments: the instruction box, the first question,
a chosen answer, the result box of a pass, the About dialog. The pictures are
kept in the build tree (E2E_SHOTS_DIR) for a person to look at."""

import unittest

from harness.accessibility import Role
from harness.faces import about_line_labels, is_strong_blue
from harness.pictures import Image, Rect, is_dark, is_link_blue, is_white
from harness.design import (ABOUT_CLIENT_SIZE, ABOUT_OK, ANSWER_GROUP, NEXT_BUTTON, QUESTION_BOX,
                            QUESTION_COUNT)
from harness.person import Person, is_about, message_text, session


def near(a: Rect, b: Rect, tolerance: int = 1) -> bool:
    return all(abs(p - q) <= tolerance for p, q in
               ((a.x, b.x), (a.y, b.y), (a.right, b.right), (a.bottom, b.bottom)))


def centred(rect: Rect, screen: tuple[int, int], tolerance: int = 2) -> bool:
    cx, cy = rect.x + rect.w / 2, rect.y + rect.h / 2
    return abs(cx - screen[0] / 2) <= tolerance and abs(cy - screen[1] / 2) <= tolerance


def ink_rows(image: Image, rect: Rect, min_gap: int = 2) -> int:
    """How many lines of text are drawn in rect: bands of rows with dark ink, apart
    by at least `min_gap` blank rows (a single blank row parts an accent from its
    letter, not two lines)."""
    bands, blank = 0, min_gap
    for y in range(rect.y, rect.bottom):
        if image.count(is_dark, Rect(rect.x, y, rect.w, 1)):
            if blank >= min_gap:
                bands += 1
            blank = 0
        else:
            blank += 1
    return bands


class Moments(unittest.TestCase):
    """Checks of the pictures taken in one walk through the program."""

    maxDiff = None

    @classmethod
    def setUpClass(cls):
        user = Person(session(), "pictures")
        cls.user = user
        user.start()
        cls.addClassCleanup(user.stop)
        cls.screen = user.session.screen_size()

        cls.intro_node = user.wait_instruction()
        window = user.program.wait_window("the instruction's window", lambda w: True)
        cls.intro_rect, cls.intro_frame = window.rect, window.frame
        cls.intro = user.screenshot("1-instruction")

        user.dismiss_box("Return")
        user.wait_main_window()
        cls.origin = user.client_origin()
        cls.main_node = user.main_node()
        cls.question = user.screenshot("2-question")

        cls.chosen_answer = "Нет"
        user.click_answer(cls.chosen_answer)
        cls.chosen_node = user.main_node()
        cls.chosen = user.screenshot("3-answer-chosen")

        # One line per 65 characters at most, so the box keeps each given break.
        cls.result_node = user.do_pass([[cls.chosen_answer]] * QUESTION_COUNT, "mouse")
        window = user.program.wait_window(
            "the result box's window", lambda w: w.id != user.main.id and not w.is_menu)
        cls.result_rect, cls.result_frame = window.rect, window.frame
        cls.result = user.screenshot("4-result")

        user.dismiss_box("click")
        cls.about_rect = user.open_about().rect
        cls.about_node = user.top(is_about)
        cls.about = user.screenshot("5-about")
        # Where the first line's labels are: as designed in the designed face,
        # moved on where a stand-in face needs it (test_faces.py checks how).
        cls.sentence, cls.developer, cls.site = (
            label.rect for label in about_line_labels(cls.about_node))

    # -- helpers

    def client(self, rect: Rect) -> Rect:
        return rect.moved(*self.origin)

    def about_client(self, rect: Rect) -> Rect:
        return rect.moved(self.about_rect.x, self.about_rect.y)

    # -- the instruction box

    def test_instruction_box_is_alone_and_laid_out(self):
        image, node = self.intro, self.intro_node
        frame = self.intro_frame
        drawn = image.nonblack_bbox()
        self.assertTrue(frame.contains(drawn), f"drawn {drawn} outside the box {frame}")
        label = node.find(Role.LABEL).rect
        ok = node.find(Role.PUSH_BUTTON, "OK").rect
        self.assertTrue(label.bottom <= ok.y, "the OK button sits below the text")
        self.assertIsNotNone(image.bbox(is_dark, label), "the instruction's text is drawn")
        for point in image.points(is_dark, node.rect):
            self.assertTrue(label.grown(1).contains_point(*point) or ok.contains_point(*point),
                            f"dark ink at {point} beyond the text {label} and OK {ok}")
        self.assertEqual(ink_rows(image, label), 1, "the instruction is one line")

    def test_message_boxes_are_centred(self):
        for name, client, frame in (("instruction", self.intro_rect, self.intro_frame),
                                    ("result", self.result_rect, self.result_frame)):
            with self.subTest(box=name):
                self.assertTrue(centred(client, self.screen) or centred(frame, self.screen),
                                f"the {name} box (client {client}, frame {frame}) is not "
                                f"centred on the {self.screen[0]}x{self.screen[1]} screen")

    # -- the first question

    def test_question_box_shows_the_question(self):
        image = self.question
        box = self.client(QUESTION_BOX)
        white = image.bbox(is_white, Rect(box.x, box.y, box.w, box.h - 1))
        self.assertTrue(near(white, box, 3), f"the white of the box {white} is not the box {box}")
        text = image.bbox(is_dark, box)
        self.assertIsNotNone(text, "the question is drawn")
        self.assertTrue(box.contains(text))
        self.assertLessEqual(text.x - box.x, 8, "the text starts at the left")
        self.assertLessEqual(text.y - box.y, 8, "the text starts at the top")
        self.assertEqual(ink_rows(image, box), 2, "the first question wraps onto two lines")

    def test_answers_lie_in_their_group(self):
        image = self.question
        group = self.client(ANSWER_GROUP)
        face = image.pixel(self.origin[0] + 2, self.origin[1] + NEXT_BUTTON.y - 3)
        # Everything drawn between the question box and the Next row is the group.
        band = Rect(self.origin[0], group.y + 2, QUESTION_BOX.w + 1,
                    NEXT_BUTTON.y - ANSWER_GROUP.y - 2)
        drawn = image.bbox(lambda p: p != face, band)
        self.assertTrue(group.contains(drawn), f"drawn {drawn} outside the group {group}")
        self.assertTrue(near(Rect(drawn.x, group.y, drawn.w, group.h), group, 4),
                        f"the group's frame {drawn} is not its rectangle {group}")
        interior = image.pixel(*group.center)
        radios = self.main_node.find_all(Role.RADIO_BUTTON)
        self.assertEqual(len(radios), 3)
        for radio in radios:
            with self.subTest(answer=radio.name):
                r = radio.rect
                self.assertTrue(group.contains(r), f"{radio.name} at {r} is outside {group}")
                circle = Rect(r.x, r.y, min(r.h, r.w), r.h)
                self.assertGreater(image.count(lambda p: p != interior, circle), 20,
                                   f"no radio circle drawn at {circle}")
                caption = Rect(circle.right, r.y, r.w - circle.w, r.h)
                self.assertIsNotNone(image.bbox(is_dark, caption),
                                     f"no caption drawn beside the circle of {radio.name}")
        # Nothing else in the group: outside the answers it is plain.
        inner = group.grown(-6)
        for y in range(inner.y, inner.bottom):
            for x in range(inner.x, inner.right):
                if any(r.rect.grown(2).contains_point(x, y) for r in radios):
                    continue
                self.assertEqual(image.pixel(x, y), interior, f"something drawn at {x},{y}")

    def test_next_button_is_drawn_in_its_rectangle_disabled(self):
        image = self.question
        face = image.pixel(self.origin[0] + 2, self.origin[1] + NEXT_BUTTON.y - 3)
        row = Rect(self.origin[0], self.origin[1] + ANSWER_GROUP.bottom,
                   QUESTION_BOX.w + 1, NEXT_BUTTON.bottom + 5 - ANSWER_GROUP.bottom)
        drawn = image.bbox(lambda p: p != face, row)
        self.assertTrue(near(drawn, self.client(NEXT_BUTTON)),
                        f"the Next row shows {drawn}, not the button {self.client(NEXT_BUTTON)}")
        self.assertEqual(image.count(is_dark, self.client(NEXT_BUTTON).grown(-2)), 0,
                         "the disabled Next shows a greyed caption")

    # -- a chosen answer

    def test_choosing_changes_only_the_answer_and_next(self):
        before, after = self.question, self.chosen
        chosen = self.chosen_node.find(Role.RADIO_BUTTON, self.chosen_answer).rect
        client = Rect(self.origin[0], self.origin[1], QUESTION_BOX.w + 1, 286)
        top = Rect(client.x, client.y, client.w, ANSWER_GROUP.y + 2)
        self.assertIsNone(after.difference_bbox(before, top), "the question box changed")
        group = self.client(ANSWER_GROUP)
        changed = after.difference_bbox(before, group)
        self.assertIsNotNone(changed, "the chosen answer looks no different")
        self.assertTrue(chosen.grown(2).contains(changed),
                        f"the group changed at {changed}, outside the answer {chosen}")
        row = Rect(client.x, group.bottom, client.w, client.bottom - group.bottom)
        changed = after.difference_bbox(before, row)
        self.assertIsNotNone(changed, "Next looks no different once an answer is chosen")
        self.assertTrue(self.client(NEXT_BUTTON).contains(changed))
        circle = Rect(chosen.x, chosen.y, chosen.h, chosen.h)
        self.assertGreater(after.count(is_dark, circle), before.count(is_dark, circle) + 3,
                           "the chosen circle shows its dot")
        self.assertGreater(after.count(is_dark, self.client(NEXT_BUTTON).grown(-2)), 10,
                           "the enabled Next shows its caption in full colour")

    # -- the result box

    def test_result_box_keeps_its_lines(self):
        image, node = self.result, self.result_node
        text = message_text(node)
        label = node.find(Role.LABEL).rect
        self.assertLessEqual(label.w, self.screen[0] // 2 + 1, "at most half the screen wide")
        self.assertEqual(ink_rows(image, label), text.count("\n") + 1,
                         "one drawn line for each line of the text")
        dark = image.bbox(is_dark, label.grown(2))
        self.assertTrue(label.grown(1).contains(dark), f"text drawn at {dark} beyond {label}")
        widest = dark.w
        self.assertGreater(widest, label.w * 0.8, "the box is sized to its text")
        ok = node.find(Role.PUSH_BUTTON, "OK").rect
        self.assertTrue(node.rect.contains(ok) and ok.y >= label.bottom)

    # -- the About dialog

    def test_about_links_are_blue_and_underlined_where_they_belong(self):
        image = self.about
        area = self.about_client(Rect(0, 0, *ABOUT_CLIENT_SIZE))
        links = {"developer": self.developer, "site": self.site}
        for point in image.points(is_link_blue, area):
            self.assertTrue(any(r.contains_point(*point) for r in links.values()),
                            f"blue at {point} outside the links {list(links.values())}")
        for name, rect in links.items():
            with self.subTest(link=name):
                blue = image.bbox(is_link_blue, rect)
                self.assertIsNotNone(blue, f"the {name} link is not drawn in blue")
                underline = max(y for _, y in image.points(is_link_blue, rect))
                run = image.count(is_link_blue, Rect(blue.x, underline, blue.w, 1))
                self.assertGreaterEqual(run, blue.w * 0.9, f"the {name} link is not underlined")
                self.assertEqual(image.count(is_dark, rect), 0,
                                 f"black text shows through the {name} link")

    def test_about_text_and_ok_in_their_rectangles(self):
        image = self.about
        area = self.about_client(Rect(0, 0, *ABOUT_CLIENT_SIZE))
        text, ok = self.sentence, self.about_client(ABOUT_OK)
        for point in image.points(is_dark, area):
            self.assertTrue(text.contains_point(*point) or ok.contains_point(*point),
                            f"dark ink at {point} outside the sentence {text} and Ok {ok}")
        face = image.pixel(area.x + 2, area.bottom - 3)
        row = Rect(area.x, ok.y - 4, area.w, area.bottom - ok.y + 4)
        drawn = image.bbox(lambda p: p != face, row)
        self.assertTrue(near(drawn, ok), f"the Ok row shows {drawn}, not the button {ok}")

    def test_about_captions_are_drawn_whole(self):
        """A caption cut by its label runs into the label's last column."""
        image = self.about
        for name, r, ink in (("sentence", self.sentence, is_dark),
                             ("developer", self.developer, is_strong_blue),
                             ("site", self.site, is_strong_blue)):
            with self.subTest(label=name):
                glyphs = Rect(r.x, r.y, r.w, r.h - 2)  # above the underline
                last_column = Rect(r.right - 1, glyphs.y, 1, glyphs.h)
                self.assertIsNotNone(image.bbox(ink, glyphs), f"the {name} caption is not drawn")
                self.assertEqual(image.count(ink, last_column), 0,
                                 f"the {name} caption runs at full strength into the last column "
                                 f"of its label {r}: it is cut off")


if __name__ == "__main__":
    unittest.main()
