"""The whole passes and the keyboard of tests/e2e/test_passes.py, at the
Windows build under Wine's virtual desktop: the same scenarios, read through
the probe."""



from e2e import test_passes
from harness.design import QUESTION_COUNT
from harness.wine_person import WineTestCase, main


class Passes(WineTestCase, test_passes.Passes):
    pass


class KeyboardFocus(WineTestCase, test_passes.KeyboardFocus):
    pass


class FocusIsNoAnswer(WineTestCase, test_passes.FocusIsNoAnswer):
    pass


class NextWithoutAnswer(WineTestCase, test_passes.NextWithoutAnswer):
    pass


class QuestionBox(WineTestCase):
    """Each question whole in its box, as the edit control wrapped it: every
    word on a line of its own that lies inside the box, none cut at a line's
    end, no line below the box."""

    def test_every_question_is_wrapped_whole_inside_the_box(self):
        user = self.person()
        user.begin()
        for number in range(1, QUESTION_COUNT + 1):
            question = user.questions[number - 1]
            edit = next(c for c in user.main_window().controls if c["class"] == "Edit")["edit"]
            lines = [line["text"] for line in edit["lines"]]
            with self.subTest(question=number, lines=lines):
                self.assertEqual("".join(lines), question, "the lines make up the question")
                for line in lines[:-1]:
                    self.assertTrue(line.endswith(" "), f"a word is broken after {line!r}")
                width, height = edit["client"]
                tops = [line["top"] for line in edit["lines"]]
                pitch = tops[1] - tops[0] if len(tops) > 1 else 0
                self.assertLessEqual(tops[-1] + pitch, height, "a line lies below the box")
                for line in edit["lines"]:
                    self.assertLess(line["last_x"], width, f"{line['text']!r} runs past the box")
            user.answer(number, ("Да",), "mouse")
        user.message_box()


if __name__ == "__main__":
    main()
