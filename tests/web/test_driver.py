"""The browser driver itself, on the hand-written floor page of the web
benchmark (benchmarks/web_floor.py), whose every answer is known: what it
reads from Chromium's accessibility tree, and that its clicks, taps and keys
arrive as a person's."""

import shutil
import tempfile
from pathlib import Path


from harness.web_person import WebTestCase, main
from harness.browser import SiteServer, PHONE_VIEWPORT
from harness.accessibility import Role, State
from harness.processes import wait_for
from web_floor import write_floor
from harness.design import ANSWERS, NEXT_CAPTION, TITLE, intro_text
from harness.person import message_text


def tearDownModule():
    if FloorTestCase._floor is not None:
        FloorTestCase._floor.stop()
        shutil.rmtree(FloorTestCase._floor.folder.parent, ignore_errors=True)


class FloorTestCase(WebTestCase):
    _floor = None

    @classmethod
    def server(cls):
        if FloorTestCase._floor is None:
            folder = write_floor(Path(tempfile.mkdtemp(prefix="web-floor-")) / "site")
            FloorTestCase._floor = SiteServer(folder).start()
        return FloorTestCase._floor


class ReadingTheTree(FloorTestCase):
    def test_the_instruction_box_and_the_main_window_behind_it(self):
        user = self.person()
        box = user.wait_instruction()
        self.assertEqual((box.role, box.name), (Role.DIALOG, TITLE))
        self.assertTrue(box.has(State.MODAL))
        self.assertEqual(message_text(box), intro_text())
        ok = box.find(Role.PUSH_BUTTON, "OK")
        self.assertTrue(ok.has(State.FOCUSED), "showModal() gives OK the focus")
        self.assertTrue(ok.rect is not None and ok.rect.w > 20 and ok.rect.h > 10, ok.rect)
        # Inert behind the box, the main window is read as it is seen.
        state = user.state()
        self.assertEqual((state.question, state.checked, state.next_enabled, state.focused),
                         (user.questions[0], None, False, None))

        user.dismiss_box("click")
        main = user.main_node()
        self.assertEqual(main.role, Role.FRAME)
        self.assertEqual([n.name for n in main.find_all(Role.MENU_ITEM)], ["File", "About"])
        group = main.find(Role.PANEL, where=lambda n: n.name.startswith("Вопрос 1 из 16: "))
        self.assertIsNotNone(group, main.outline())
        self.assertEqual([n.name for n in group.find_all(Role.RADIO_BUTTON)], list(ANSWERS))
        text = main.find(Role.TEXT)
        self.assertTrue(text.has(State.READ_ONLY, State.MULTI_LINE))
        self.assertFalse(text.has(State.EDITABLE))
        self.assertEqual(text.text, user.questions[0])
        nxt = main.find(Role.PUSH_BUTTON, NEXT_CAPTION)
        self.assertFalse(nxt.has(State.ENABLED))
        self.assertTrue(main.rect.contains(nxt.rect), f"{nxt.rect} outside {main.rect}")
        self.assertEqual(user.tones(), [], "the floor plays nothing")


class Input(FloorTestCase):
    def test_a_click_and_keys_pick_answers(self):
        user = self.person()
        user.begin("Return")
        user.click_answer("Иногда")
        state = user.state()
        self.assertEqual((state.checked, state.focused, state.next_enabled),
                         ("Иногда", "Иногда", True))
        # Arrows go round the column's ends, as a radio group's do.
        for key, expected in (("Down", "Нет"), ("Down", "Да"), ("Up", "Нет")):
            user.session.key(key)
            wait_for(f"{key} to pick {expected}", lambda: user.state().checked == expected, 3.0)
        self.assertEqual(user.press_tab().focused, NEXT_CAPTION)
        self.assertEqual(user.press_tab("shift+Tab").focused, "Нет")
        shot = user.screenshot("picked")
        self.assertEqual((shot.width, shot.height), (1280, 1024))



class Touch(FloorTestCase):
    phone = True

    def test_a_tap_on_the_phone(self):
        user = self.person()
        user.begin("click")
        user.click_answer("Да")
        self.assertTrue(user.state().next_enabled)
        self.assertEqual(user.session.js("return screen.width"), PHONE_VIEWPORT[0])
        self.assertEqual(user.session.js("return matchMedia('(pointer: coarse)').matches"),
                         user.session.phone_is_touch_screen,
                         "whether the page is on a touch screen, as the driver says")


if __name__ == "__main__":
    main()
