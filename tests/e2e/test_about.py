"""The About dialog as a person uses it: opened from the menu, its two links,
the ways it closes and does not close, and the pass that waits behind it."""

import unittest

from harness.accessibility import Role, State
from harness.processes import holds_throughout, wait_for
from harness.design import (ABOUT_CLIENT_SIZE, ABOUT_OK, ABOUT_POSITION, ABOUT_TITLE, ANSWERS,
                            DEVELOPER_LINK, DEVELOPER_MAIL, NEXT_BUTTON, SITE_HOST, SITE_LINK,
                            TITLE)
from harness.person import ProgramTestCase, is_about


def links_escape_then_ok(test, user, origin, about_is_up, site_address, timeout=10.0):
    """Clicks both links of About, whose client area starts at `origin`, then
    presses Escape, which leaves it open, and Ok, which closes it. The site
    reaches the opener as `site_address`. Shared with the Windows build."""
    expected = []
    for link, target in ((DEVELOPER_LINK, f"mailto:{DEVELOPER_MAIL}"), (SITE_LINK, site_address)):
        # Where the caption is drawn: the left part of the label.
        user.session.click(origin[0] + link.x + 12, origin[1] + link.y + link.h // 2)
        expected.append([target])
        wait_for(f"the opener to be asked for {target}",
                 lambda: len(user.program.opened()) >= len(expected), timeout)
        test.assertEqual(user.program.opened(), expected,
                         "the address goes to the opener as its one argument")
        test.assertTrue(holds_throughout(about_is_up, 0.5),
                        "a click on a link leaves the dialog open")

    user.session.key("Escape")
    test.assertTrue(holds_throughout(about_is_up, 1.0), "Escape does not close the About dialog")

    user.session.click(origin[0] + ABOUT_OK.x + ABOUT_OK.w // 2,
                       origin[1] + ABOUT_OK.y + ABOUT_OK.h // 2)
    wait_for("About to close on Ok", lambda: not about_is_up())


class AboutDialog(ProgramTestCase):
    def reach(self, user, number, chosen):
        """Answers "Да" up to question `number` (from 1), then picks `chosen` there."""
        user.begin()
        for n in range(1, number):
            user.answer(n, ("Да",), "mouse")
        if chosen:
            user.click_answer(chosen)
        return user.state()

    def about_is_up(self, user):
        return any(name == ABOUT_TITLE for _, name in user.program.showing_tops())

    def test_links_escape_and_ok(self):
        user = self.person()
        before = self.reach(user, 3, "Иногда")
        about = user.open_about()

        client, frame = about.rect, about.frame
        if self.program_places_windows:
            self.assertIn(ABOUT_POSITION, ((client.x, client.y), (frame.x, frame.y)),
                          f"About sits at {ABOUT_POSITION} (client {client}, frame {frame})")
        self.assertEqual((client.w, client.h), ABOUT_CLIENT_SIZE)
        self.assertEqual(sorted(w.title for w in user.program.windows()),
                         sorted([TITLE, ABOUT_TITLE]))
        self.assertEqual(user.session.active_window(), about.id, "About takes the focus")

        links_escape_then_ok(self, user, (client.x, client.y), lambda: self.about_is_up(user),
                             f"http://{SITE_HOST}")
        self.assertTrue(user.program.running)
        self.assertEqual(user.state().question, before.question)
        self.assertEqual(user.state().checked, before.checked)
        self.assertTrue(user.state().next_enabled)
        self.assertEqual(len(user.program.opened()), 2, "nothing else was opened")

        # The pass goes on from where it was: Next counts the standing answer.
        user.click_next()
        wait_for("question 4", lambda: user.state().question == user.questions[3])
        self.assertEqual(user.wait_tones(1), 1.0, "About does not begin a new pass")

    # The ways About is closed, one after another in one run.
    closings = ("close box", "space on Ok", "close box")

    def test_closes_and_opens_again(self):
        user = self.person()
        before = self.reach(user, 1, None)
        for close_by in self.closings:
            with self.subTest(close_by=close_by):
                about = user.open_about()
                if close_by == "close box":
                    user.session.click(*about.close_box())
                else:
                    wait_for("Ok to have the focus", lambda: user.program.read(
                        user.top(is_about).acc).find(Role.PUSH_BUTTON, "Ok").has(State.FOCUSED))
                    user.session.key("space")
                wait_for(f"About to close by its {close_by}", lambda: not self.about_is_up(user))
                self.assertTrue(user.program.running, "closing About leaves the program running")
                # The focus comes back to the answer once the window is active again.
                wait_for("the main window as it was", lambda: user.state() == before, 5.0)
                self.assertEqual([w.title for w in user.program.windows()], [TITLE])
        self.assertEqual(user.program.opened(), [])

    def test_main_window_takes_no_input_while_about_is_open(self):
        # At question 1 nothing is chosen and Next is disabled; at question 2
        # "Нет" is chosen, so Next and the arrows would change the pass.
        for number, chosen in ((1, None), (2, "Нет")):
            with self.subTest(question=number, chosen=chosen):
                user = self.person(f"question-{number}")
                before = self.reach(user, number, chosen)
                main = user.main
                about = user.open_about()
                radios = {a: user.radio(a).rect.center for a in ANSWERS}

                def unchanged():
                    return (user.state().of_pass == before.of_pass and self.about_is_up(user)
                            and len(user.program.windows()) == 2)

                def now():
                    return f"{user.state()}, windows {[w.title for w in user.program.windows()]}"

                # Each answer, the chosen one first, so that the last click would
                # leave another answer standing; then Next and both menus.
                for answer in sorted(ANSWERS, key=lambda a: a != chosen):
                    user.session.click(*radios[answer])
                user.session.click(*user.on_screen(NEXT_BUTTON).center)
                user.session.click(*user.menu_item("About").rect.center)
                user.session.click(*user.menu_item("File").rect.center)
                self.assertTrue(holds_throughout(unchanged, 1.0),
                                f"clicks on the main window acted under About: {now()}")
                self.assertEqual(user.session.active_window(), about.id,
                                 "the modal About keeps the focus")

                if chosen:
                    # Asking the window manager for the main window leaves the
                    # focus in About, so arrows typed then change no answer (Qt
                    # hands keys to its focused window only).
                    user.session.move(*main.rect.center)
                    user.session.xdotool("windowactivate", str(main.id))
                    user.session.key("Up", "Tab", "Up")
                    self.assertTrue(holds_throughout(unchanged, 1.0),
                                    f"keys typed at the main window acted under About: {now()}")
                    self.assertEqual(user.session.active_window(), about.id)

                user.session.click(*about.close_box())
                wait_for("About to close", lambda: not self.about_is_up(user))
                self.assertEqual(user.state(), before)
                self.assertEqual(user.wait_tones(1), 1.0)
                if chosen:
                    # The same arrow does act once About is gone.
                    user.session.key("Up")
                    wait_for("the arrow to change the answer",
                             lambda: user.state().checked == "Иногда")
                user.stop()


if __name__ == "__main__":
    unittest.main()
