"""The arrows at the answers are the program's, the same in every engine: Up
and Left pick the answer before the focused one, Down and Right the one
after, round the column's ends, one step a key (an engine that also moved by
itself would show two), with the focus on what they pick, as on the desktop."""


from harness.web_person import WebTestCase, main
from harness.design import ANSWERS
from harness.processes import wait_for

# At a fresh question (the focus on the first answer, none chosen): each key
# in turn, and the answer chosen and focused after it.
ROUNDS = (
    (("Up", "Нет"), ("Up", "Иногда"), ("Up", "Да"), ("Left", "Нет")),
    (("Down", "Иногда"), ("Down", "Нет"), ("Down", "Да"), ("Right", "Иногда")),
    (("Left", "Нет"), ("Right", "Да"), ("Right", "Иногда"), ("Right", "Нет")),
    (("space", "Да"), ("Up", "Нет"), ("Down", "Да"), ("Left", "Нет")),
)


class ArrowsGoRound(WebTestCase):
    def test_arrows_pick_round_the_ends(self):
        user = self.person()
        user.begin()
        for number, steps in enumerate(ROUNDS, start=1):
            wait_for(f"the focus on the first answer at question {number}",
                     lambda: user.state().focused == ANSWERS[0], 3.0)
            for at, (key, expected) in enumerate(steps):
                with self.subTest(question=number, keys=[k for k, _ in steps[:at + 1]]):
                    user.session.key(key)
                    wait_for(f"{key} to pick {expected!r}",
                             lambda: (lambda s: (s.checked, s.focused, s.next_enabled)
                                      == (expected, expected, True))(user.state()), 3.0)
            # Tab still leaves the answers, and Shift+Tab comes back to the pick.
            self.assertNotIn(user.press_tab().focused, ANSWERS)
            self.assertEqual(user.press_tab("shift+Tab").focused, steps[-1][1])
            user.answer(number, (), "keyboard")


if __name__ == "__main__":
    main()
