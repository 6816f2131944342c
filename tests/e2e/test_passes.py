"""Whole passes through the sixteen questions, by mouse and by keyboard alone,
each ending in the band its answers give, then the fresh start of the next
pass; and the ways Next cannot be pressed without an answer."""

import unittest

from harness.processes import holds_throughout, wait_for
from harness.design import (ANSWERS, BANDS, NEXT_BUTTON, NEXT_CAPTION, NO_ANSWER_TEXT,
                            QUESTION_BOX, QUESTION_COUNT, TITLE, band_of, result_texts, score_of)
from harness.person import ProgramTestCase, is_message_box, message_text, nothing_happens


def mixed(*runs):
    """Sixteen choices from runs of (count, picks): ("Да",) or second thoughts ("Да", "Нет")."""
    choices = []
    for count, picks in runs:
        choices.extend([list(picks)] * count)
    assert len(choices) == QUESTION_COUNT, len(choices)
    return choices


YES, SOMETIMES, NO = ("Да",), ("Иногда",), ("Нет",)

# name, input, choices, how the result box is dismissed, a question (from 1)
# at which text is typed into the question box first.
PASSES = (
    ("all-yes", "mouse", mixed((16, YES)), "click", None),
    ("all-no", "mouse", mixed((16, NO)), "click", None),
    ("thirteen", "mouse",
     mixed((2, YES), (3, SOMETIMES), (2, YES), (2, SOMETIMES), (7, NO)), "Return", 5),
    ("twenty-five-after-second-thoughts", "mouse",
     mixed((5, YES), (5, ("Нет", "Да")), (5, ("Да", "Иногда")), (1, ("Иногда", "Да", "Нет"))),
     "click", None),
    ("all-sometimes", "keyboard", mixed((16, SOMETIMES)), "Return", None),
    ("four-after-second-thoughts", "keyboard",
     mixed((1, YES), (2, SOMETIMES), (6, ("Да", "Нет")), (7, NO)), "Escape", None),
    ("twenty-four", "keyboard", mixed((8, YES), (8, SOMETIMES)), "space", None),
    ("thirty", "keyboard", mixed((7, YES), (2, ("Нет", "Иногда")), (7, YES)), "Return", None),
)


class Passes(ProgramTestCase):
    """One test per pass of the table: a fresh program each time."""

    def run_pass(self, name, by, choices, dismiss, type_at):
        score = score_of(choices)
        band = band_of(score)
        user = self.person(name)
        user.begin()
        if type_at:
            # The question box takes typing; it changes only what is shown.
            for number in range(1, type_at):
                user.answer(number, choices[number - 1], by)
            user.session.click(*user.on_screen(QUESTION_BOX).center)
            user.session.key("x", "y", "z")
            self.assertIn("xyz", user.state().question, "the question box takes typed text")
            for number in range(type_at, QUESTION_COUNT + 1):
                user.answer(number, choices[number - 1], by)
            box = user.message_box()
        else:
            box = user.do_pass(choices, by)

        text = message_text(box)
        first_words = BANDS[band][2]
        self.assertTrue(text.startswith(first_words),
                        f"score {score} belongs to band {BANDS[band][:2]}, whose text begins "
                        f"{first_words!r}; the box shows {text[:80]!r}")
        low, high, expected = result_texts()[band]
        self.assertEqual((low, high), BANDS[band][:2])
        self.assertEqual(text, expected, "the box shows the whole text with its line breaks")
        self.assertEqual(box.name, TITLE, "the result box bears the title")
        # Behind the box the last question and its answer still stand.
        state = user.state()
        self.assertEqual(state.question, user.questions[-1])
        self.assertEqual(state.checked, choices[-1][-1])
        user.screenshot("result")

        user.dismiss_box(dismiss)
        self.assert_fresh_pass(user, passes_done=1)

    def assert_fresh_pass(self, user, passes_done):
        # The start tone plays before the first question shows, as a person
        # hears it and then sees the question: the question is waited for.
        def first_question():
            state = user.state()
            return state if state.question == user.questions[0] else None
        state = wait_for("the next pass to begin at question 1", first_question)
        self.assertIsNone(state.checked, "with no answer chosen")
        self.assertFalse(state.next_enabled, f"and {NEXT_CAPTION} disabled")
        self.assertEqual(user.wait_tones(passes_done + 1), passes_done + 1,
                         "one start tone for each pass begun")
        self.assertTrue(holds_throughout(user.no_dialog, 1.0),
                        "no box comes up at the start of a later pass: "
                        "the instruction is shown once")

    def test_second_pass_counts_from_zero(self):
        """A mouse pass, then a keyboard pass in the same run: the score starts again."""
        user = self.person()
        user.begin()
        first = mixed((16, SOMETIMES))
        box = user.do_pass(first, "mouse")
        self.assertTrue(message_text(box).startswith(BANDS[band_of(score_of(first))][2]))
        user.dismiss_box("click")
        self.assert_fresh_pass(user, passes_done=1)

        second = mixed((2, YES), (14, NO))  # 4 on its own, 20 if the first pass were kept
        box = user.do_pass(second, "keyboard")
        self.assertTrue(message_text(box).startswith(BANDS[band_of(score_of(second))][2]),
                        f"the second pass alone scores {score_of(second)}: "
                        f"{message_text(box)[:60]!r}")
        user.dismiss_box("Return")
        self.assert_fresh_pass(user, passes_done=2)


def _make_pass_test(row):
    name, by, choices, dismiss, type_at = row

    def test(self):
        self.run_pass(name, by, choices, dismiss, type_at)
    score = score_of(choices)
    test.__doc__ = (f"{by}: score {score}, band {BANDS[band_of(score)][:2]}, "
                    f"result dismissed by {dismiss}")
    return test


for _row in PASSES:
    setattr(Passes, f"test_{_row[1]}_pass_{_row[0].replace('-', '_')}", _make_pass_test(_row))


class KeyboardFocus(ProgramTestCase):
    def test_answers_then_next_then_question_box(self):
        user = self.person()
        user.begin()
        user.click_answer("Иногда")
        self.assertEqual(user.state().focused, "Иногда")
        forward = [user.press_tab().focused for _ in range(3)]
        self.assertEqual(forward, [NEXT_CAPTION, "text", "Иногда"],
                         "Tab goes from the answers to Next, to the question box, "
                         "back to the answers")
        backward = [user.press_tab("shift+Tab").focused for _ in range(3)]
        self.assertEqual(backward, ["text", NEXT_CAPTION, "Иногда"])
        self.assertEqual(user.state().checked, "Иногда", "moving the focus changes no answer")

    def test_enter_presses_next_only_when_it_has_the_focus(self):
        user = self.person()
        user.begin()
        user.click_answer("Нет")
        user.focus_main()
        here = user.state()
        self.assertEqual(here.focused, "Нет")
        user.session.key("Return")
        self.assertTrue(nothing_happens(user, here),
                        "Enter with the focus on an answer pressed Next: it is no default button")
        user.key_next("Return")
        wait_for("question 2", lambda: user.state().question == user.questions[1])


class NextWithoutAnswer(ProgramTestCase):
    """The refusal for Next without an answer cannot be reached by input."""

    def assert_next_unreachable(self, user, number):
        before = user.state()
        self.assertEqual(before.question, user.questions[number - 1])
        self.assertIsNone(before.checked)
        self.assertFalse(before.next_enabled)

        for clicks in (1, 2):
            user.session.click(*user.on_screen(NEXT_BUTTON).center, repeat=clicks)
            self.assertTrue(nothing_happens(user, before),
                            f"{clicks} click(s) on the disabled {NEXT_CAPTION} changed something")

        # Tab goes round answers and question box but never lands on Next.
        user.focus_main()
        seen = []
        for _ in range(4):
            seen.append(user.press_tab().focused)
        self.assertNotIn(NEXT_CAPTION, seen, f"the focus went {seen}")
        self.assertTrue(set(seen) & set(ANSWERS), f"the focus went {seen}")

        # Enter from the answers presses nothing either.
        user.tab_until("an answer", lambda s: s.focused in ANSWERS)
        here = user.state()
        user.session.key("Return")
        self.assertTrue(nothing_happens(user, here),
                        "Enter with no answer chosen changed something")
        self.assertFalse(any(NO_ANSWER_TEXT in message_text(n) for n in user.tops()
                             if is_message_box(n)))

    def test_at_the_first_question(self):
        user = self.person()
        user.begin()
        self.assert_next_unreachable(user, 1)

    def test_after_an_answer_is_counted(self):
        user = self.person()
        user.begin()
        user.answer(1, YES, "mouse")
        self.assert_next_unreachable(user, 2)

    def test_a_quick_double_click_on_next_counts_one_answer(self):
        user = self.person()
        user.begin()
        user.click_answer("Да")
        user.session.click(*user.on_screen(NEXT_BUTTON).center, repeat=2)
        wait_for("question 2", lambda: user.state().question == user.questions[1])
        state = user.state()
        self.assertEqual((state.checked, state.next_enabled), (None, False))
        self.assertTrue(holds_throughout(
            lambda: user.state().question == user.questions[1] and user.no_dialog(), 1.0),
            "the second click neither skipped a question nor brought up a box")


# The keys that pick at a question, from the first answer with the focus and
# none chosen, and the answer each leaves chosen: the arrows go round the
# column's ends.
ARROW_PICKS = (
    (("Down",), "Иногда"),
    (("Up",), "Нет"),
    (("Right",), "Иногда"),
    (("Down", "Down"), "Нет"),
    (("Left",), "Нет"),
    (("space",), "Да"),
    (("Down", "Up"), "Да"),
)


class FocusIsNoAnswer(ProgramTestCase):
    """The focus that every question gives the answers picks none of them: each
    question opens with no answer and Next disabled, and only the user's keys
    pick, so the score counts nothing but what was picked."""

    def assert_opens_unanswered(self, user, number):
        # After the result box, question 1 shows only once the start tone
        # has played: it is waited for, as a person looks once it shows.
        wait_for(f"question {number} to show",
                 lambda: user.state().question == user.questions[number - 1])
        wait_for(f"the focus on the first answer at question {number}",
                 lambda: user.state().focused == ANSWERS[0], 3.0)
        self.assertTrue(holds_throughout(
            lambda: (lambda s: s.checked is None and not s.next_enabled)(user.state()), 0.5),
            f"question {number} opened with {user.state().checked!r} chosen "
            f"or {NEXT_CAPTION} enabled, though nothing was picked")

    def test_every_question_opens_unanswered_and_arrows_pick(self):
        user = self.person()
        user.begin()
        user.focus_main()
        choices = []
        for number in range(1, QUESTION_COUNT + 1):
            self.assert_opens_unanswered(user, number)
            keys, expected = ARROW_PICKS[(number - 1) % len(ARROW_PICKS)]
            user.session.key(*keys)
            wait_for(f"{keys} to pick {expected!r} at question {number}",
                     lambda: (lambda s: s.checked == expected and s.focused == expected
                              and s.next_enabled)(user.state()), 5.0)
            choices.append((expected,))
            user.answer(number, (), "keyboard")
        score = score_of(choices)
        text = message_text(user.message_box())
        self.assertTrue(text.startswith(BANDS[band_of(score)][2]),
                        f"the picks score {score}; the box shows {text[:80]!r}")
        user.dismiss_box("Return")
        self.assert_opens_unanswered(user, 1)

    def test_tab_back_to_the_answers_picks_none(self):
        user = self.person()
        user.begin()
        user.focus_main()
        seen = [user.press_tab().focused for _ in range(2)]
        self.assertEqual(seen, ["text", ANSWERS[0]], "Tab goes round the question box")
        self.assertTrue(nothing_happens(user, user.state()),
                        "the focus Tab gave the answers picked one")
        self.assertIsNone(user.state().checked)


if __name__ == "__main__":
    unittest.main()
