"""What a screen reader finds in the program over AT-SPI: windows by their
titles, the question's text, the answers with their checked state, Next with
its enabled state, the whole text of every message box, and the About
dialog's links as links."""

import unittest

from harness.accessibility import Role, State
from harness.processes import wait_for
from harness.design import (ABOUT_OK_CAPTION, ABOUT_TEXT_CAPTION, ABOUT_TITLE, ANSWERS,
                            DEVELOPER_NAME, NEXT_CAPTION, SITE_HOST, TITLE, intro_text)
from harness.person import ProgramTestCase, is_about, is_main, message_text


class ScreenReader(ProgramTestCase):
    def test_main_window_is_a_frame_named_by_the_title(self):
        user = self.person()
        user.begin()
        main = user.main_node()
        self.assertEqual(main.role, Role.FRAME, f"the main window is announced as a {main.role!r}")
        self.assertEqual(main.name, TITLE)

    def test_question_answers_and_next_follow_the_pass(self):
        user = self.person()
        user.begin()
        main = user.main_node()
        box = main.find(Role.TEXT)
        self.assertIsNotNone(box, "the question box is a text object")
        self.assertEqual(box.text, user.questions[0])
        radios = main.find_all(Role.RADIO_BUTTON)
        self.assertEqual([r.name for r in radios], list(ANSWERS))
        self.assertFalse(any(r.has(State.CHECKED) for r in radios))
        button = main.find(Role.PUSH_BUTTON, NEXT_CAPTION)
        self.assertIsNotNone(button, f"Next is a push button named {NEXT_CAPTION!r}")
        self.assertFalse(button.has(State.ENABLED), "Next is announced as disabled")

        for picked in ("Иногда", "Нет", "Да"):
            with self.subTest(picked=picked):
                user.click_answer(picked)
                main = user.main_node()
                checked = [r.name for r in main.find_all(Role.RADIO_BUTTON) if r.has(State.CHECKED)]
                self.assertEqual(checked, [picked])
                self.assertTrue(main.find(Role.PUSH_BUTTON, NEXT_CAPTION).has(State.ENABLED))

        user.click_next()
        wait_for("question 2", lambda: user.state().question == user.questions[1])
        main = user.main_node()
        self.assertEqual(main.find(Role.TEXT).text, user.questions[1])
        self.assertFalse(any(r.has(State.CHECKED) for r in main.find_all(Role.RADIO_BUTTON)))
        self.assertFalse(main.find(Role.PUSH_BUTTON, NEXT_CAPTION).has(State.ENABLED))

    def test_menu_bar_with_file_exit_and_about(self):
        user = self.person()
        user.begin()
        bar = user.main_node().find(Role.MENU_BAR)
        self.assertIsNotNone(bar, "the main window has a menu bar")
        self.assertEqual([i.name for i in bar.children if i.role == Role.MENU_ITEM], ["File", "About"])
        user.session.click(*user.menu_item("File").rect.center)
        exit_item = user.showing_menu_item("Exit")
        self.assertEqual(exit_item.role, Role.MENU_ITEM)
        user.session.key("Escape")

    def test_message_box_is_a_dialog_with_its_whole_text(self):
        user = self.person()
        box = user.wait_instruction()
        self.assertEqual(box.role, Role.DIALOG)
        self.assertEqual(box.name, TITLE)
        self.assertEqual(message_text(box), intro_text())
        ok = box.find(Role.PUSH_BUTTON, "OK")
        self.assertIsNotNone(ok)
        self.assertTrue(ok.has(State.FOCUSED), "OK has the focus, so Enter answers the box")

    def test_about_dialog_and_its_links(self):
        user = self.person()
        user.begin()
        user.open_about()
        about = user.top(is_about)
        with self.subTest("the window"):
            self.assertEqual(about.role, Role.DIALOG, f"About is announced as a {about.role!r}")
            self.assertEqual(about.name, ABOUT_TITLE)
        with self.subTest("the sentence"):
            text = about.find(Role.LABEL)
            self.assertIsNotNone(text, "the sentence is a label")
            # Read whole, with the name and the host that lie over its gaps.
            self.assertEqual(text.name, ABOUT_TEXT_CAPTION.replace(
                " " * 15, f" {DEVELOPER_NAME}") + f" {SITE_HOST}")
        with self.subTest("the links"):
            links = [(n.role, n.name) for n in about.walk()
                     if n.name in (DEVELOPER_NAME, SITE_HOST)]
            self.assertEqual(links, [(Role.LINK, DEVELOPER_NAME), (Role.LINK, SITE_HOST)],
                             "the developer's name and the site are announced as links")
        with self.subTest("Ok"):
            ok = about.find(Role.PUSH_BUTTON, ABOUT_OK_CAPTION)
            self.assertIsNotNone(ok)
            self.assertTrue(ok.has(State.FOCUSED, State.ENABLED))
        self.assertTrue(any(is_main(n) for n in user.tops()), "the main window is still there")


if __name__ == "__main__":
    unittest.main()
