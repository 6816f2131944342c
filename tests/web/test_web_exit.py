"""Leaving the program on the web: File > Exit ends it mid-pass, and what is
left is never a blank page: it says that the program has ended and offers to
start it again, which starts it as from the beginning."""


from harness.web_person import WebTestCase, main
from harness.accessibility import Role
from harness.pictures import is_dark
from harness.processes import holds_throughout, wait_for
from harness.dom_tree import call_on
from harness.person import is_about, is_main, is_message_box

INNER_TEXT = "function() { return this.innerText; }"
# At which question (from 1), with which answer chosen.
CASES = ((1, None), (6, "Иногда"))


def ended_page(user):
    """The page's landmark once the program has ended, with its button."""
    for node in user.tree().root.walk():
        if node.role == Role.LANDMARK and node.find(Role.PUSH_BUTTON) is not None:
            return node
    return None


class Leaving(WebTestCase):
    def test_exit_ends_the_program_and_offers_to_start_again(self):
        for number, chosen in CASES:
            with self.subTest(question=number, chosen=chosen):
                user = self.person(f"exit-at-{number}")
                user.begin()
                for n in range(1, number):
                    user.answer(n, ("Нет",), "mouse")
                if chosen:
                    user.click_answer(chosen)
                user.choose_exit()

                ended = wait_for("the page to say the program has ended",
                                 lambda: ended_page(user))
                said = " ".join(call_on(user.session, ended.acc, INNER_TEXT).split())
                button = ended.find(Role.PUSH_BUTTON)
                self.assertTrue(button.name and button.name in said, ended.outline())
                self.assertGreater(len(said), len(button.name) + 10,
                                   f"the page says more than its button: {said!r}")
                tops = user.tops()
                self.assertFalse(any(is_main(t) or is_message_box(t) or is_about(t)
                                     for t in tops),
                                 "no window of the program is left: "
                                 f"{[(t.role, t.name) for t in tops]}")
                shot = user.screenshot("ended")
                text_rect = ended.rect
                self.assertGreater(shot.count(is_dark, text_rect), 50,
                                   f"the words are drawn, in {text_rect}: not a blank page")
                self.assertTrue(holds_throughout(lambda: len(user.tones()) == 1, 0.5),
                                "leaving begins no pass")

                document = user.session.js("return performance.timeOrigin")
                user.session.click(*button.rect.center)
                user.begin()
                state = user.state()
                self.assertEqual((state.question, state.checked, state.next_enabled),
                                 (user.questions[0], None, False),
                                 "started again, the program begins afresh")
                # Started again in the same document, or by loading it anew.
                reloaded = user.session.js("return performance.timeOrigin") != document
                self.assertEqual(user.wait_tones(1 if reloaded else 2), 1.0 if reloaded else 2.0,
                                 "with its start tone")
                user.stop()


if __name__ == "__main__":
    main()
