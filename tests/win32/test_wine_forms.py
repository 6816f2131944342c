"""The Windows build's forms under Wine's virtual desktop: leaving the
program (the scenarios of tests/e2e/test_exit.py, and the menu by Alt and
F10), the About dialog with its links, and the font and the drawn captions of
every control."""



from e2e import test_exit
from e2e.test_about import links_escape_then_ok
from harness.faces import MOST_CLOSING_UP
from harness.pictures import Rect, is_dark, is_link_blue
from harness.processes import holds_throughout, wait_for
from harness.design import (ABOUT_CLIENT_SIZE, ABOUT_POSITION, ABOUT_TITLE,
                            DEVELOPER_LINK, DEVELOPER_NAME, MAIN_CLIENT_SIZE, MAIN_POSITION,
                            SITE_HOST, TITLE)
from harness.wine_person import WineTestCase, main
from harness.wine_session import screen_rect

RUSSIAN_CHARSET = 204
# Captions are measured independently of Wine in a face known to have their
# letters: a caption drawn as boxes for letters the face lacks comes out far
# narrower than that.
REFERENCE_FACE = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"


def reference_width(text: str) -> float:
    from PIL import ImageFont
    return ImageFont.truetype(REFERENCE_FACE, 11).getlength(text)


def is_grey(p):
    """The caption of a disabled control: clearly darker than the button face."""
    return max(p) <= 175

test_exit.KEYS.update({"Alt, Down, Enter": ("alt", "Down", "Return"),
                       "F10, Down, Enter": ("F10", "Down", "Return")})


class Leaving(WineTestCase, test_exit.Leaving):
    # Windows opens the menu bar by Alt alone and by F10; "File" opens
    # downwards with "Exit" in it.
    cases = test_exit.CASES + (("Alt, Down, Enter", 3, "Да"), ("F10, Down, Enter", 1, None))


class About(WineTestCase):
    def about(self, user):
        return next((w for w in user.windows() if w.title == ABOUT_TITLE), None)

    def test_place_modal_links_escape_and_ok(self):
        user = self.person()
        user.begin()
        user.click_answer("Иногда")
        before = user.state()
        about = user.open_about()
        self.assertEqual((about.frame.x, about.frame.y), ABOUT_POSITION)
        self.assertEqual(tuple(about.client), ABOUT_CLIENT_SIZE)
        main_window = user.main_window()
        self.assertEqual(about.owner, main_window.id, "About belongs to the main window")
        self.assertTrue(about.active, "About takes the focus")
        self.assertFalse(main_window.enabled, "the main window takes no input under About")

        # Clicks on the main window change nothing while About is up.
        user.session.click(*user.radio("Да").rect.center)
        user.session.click(*user.menu_item("File").rect.center)
        self.assertTrue(holds_throughout(
            lambda: user.state().of_pass == before.of_pass and self.about(user) is not None
            and not any(w.is_menu for w in user.windows()), 1.0))

        # Wine's shell adds a slash to a web address; mailto: goes to the
        # mailer, set to the same opener in the test's prefix.
        links_escape_then_ok(self, user, (about.rect.x, about.rect.y),
                             lambda: self.about(user) is not None, f"http://{SITE_HOST}/", 20)
        self.assertEqual(user.state().of_pass, before.of_pass)
        self.assertTrue(user.main_window().enabled)
        self.assertEqual(user.wait_tones(1), 1.0, "About begins no pass")

    def test_close_box_and_space_on_ok_close_it_and_it_opens_again(self):
        user = self.person()
        user.begin()
        before = user.state()
        for round_, close_by in enumerate(("close box", "space on Ok", "close box"), start=1):
            with self.subTest(round=round_, close_by=close_by):
                about = user.open_about()
                if close_by == "close box":
                    user.session.click(*about.close_box())
                else:
                    self.assertTrue(about.control("Ok")["focused"], "Ok has the focus")
                    user.session.key("space")
                wait_for(f"About to close by {close_by}", lambda: self.about(user) is None)
                self.assertTrue(user.program.running)
                self.assertEqual(user.state().of_pass, before.of_pass)
        self.assertEqual(user.program.opened(), [])


class Look(WineTestCase):
    """The fonts and the drawn captions, in the three windows a person sees."""
    read_fonts = True

    def windows_in_turn(self, user):
        """The instruction box, the main window and About, each as it shows."""
        box = user.session.wait_window("the instruction box",
                                       lambda w: w.cls == "ToolkitMessage", 60)
        yield "instruction", box
        user.dismiss_box("Return")
        user.wait_main_window()
        yield "main", user.main_window()
        yield "about", user.open_about()

    def test_every_control_draws_with_a_face_that_has_its_letters(self):
        user = self.person()
        for name, window in self.windows_in_turn(user):
            for control in window.controls:
                font = control["font"]
                with self.subTest(window=name, control=control["text"][:20]):
                    self.assertIsNotNone(font, "the probe read the control's font")
                    self.assertEqual(font["charset"], RUSSIAN_CHARSET, font)
                    self.assertEqual(font["face_charset"], RUSSIAN_CHARSET,
                                     f"the face the mapper gave has Cyrillic: {font}")
                    self.assertEqual(font["face"], font["asked"],
                                     "the face asked for is the face drawn with")
                    self.assertEqual(font["missing"], 0, f"letters without a glyph: {font}")
                    self.assertEqual(font["height"], -11)

    def test_captions_are_drawn_whole_inside_their_controls(self):
        user = self.person()
        about = image = None
        for name, window in self.windows_in_turn(user):
            about = window
            image = user.screenshot(name)
            for control in window.controls:
                text = control["text"].strip()
                if not text or control["class"] not in ("Static", "Button"):
                    continue
                if control["class"] == "Static" and "\n" in control["text"]:
                    continue  # the instruction wraps; its lines are checked by their text
                rect = screen_rect(control)
                if control["class"] == "Button" and not control["radio"]:
                    rect = rect.grown(-3)  # inside the button's edge
                link = control["font"]["underline"]
                drawn = is_link_blue if link else is_dark if control["enabled"] else is_grey
                ink = image.bbox(drawn, within=rect)
                with self.subTest(window=name, caption=text[:20]):
                    self.assertIsNotNone(ink, f"nothing drawn in {rect}")
                    natural = control["font"]["width"]
                    fits = min(natural, rect.w) if control["class"] == "Static" else natural
                    if control["radio"]:
                        # The check circle is drawn left of the caption.
                        ink = image.bbox(drawn, within=Rect(rect.x + 16, rect.y, rect.w - 16,
                                                              rect.h))
                    self.assertGreaterEqual(ink.w, fits - 4,
                                            f"{text!r} is drawn {ink.w} px wide of {natural}")
                    self.assertGreaterEqual(ink.w, 0.75 * reference_width(text),
                                            f"{text!r} is drawn {ink.w} px wide, far narrower "
                                            "than its letters are: are they boxes?")
                    self.assertLessEqual(ink.right, rect.right,
                                         f"{text!r} runs past its control {rect}: {ink}")
        # The developer's name is wider in the stand-in face than its designed
        # room: its label grows to hold it, closed up by a quarter pixel a
        # letter at most, and the sentence goes on after it.
        name_label = about.control(DEVELOPER_NAME)
        natural = name_label["font"]["width"]
        self.assertGreater(natural, DEVELOPER_LINK.w)
        self.assertGreaterEqual(screen_rect(name_label).w,
                                natural - MOST_CLOSING_UP * len(DEVELOPER_NAME),
                                "the name's label holds the name")


class Layout(WineTestCase):
    def test_designed_places_at_96_dpi(self):
        user = self.person()
        user.begin()
        main_window = user.main_window()
        self.assertEqual(main_window.dpi, 96)
        self.assertEqual((main_window.frame.x, main_window.frame.y), MAIN_POSITION)
        self.assertEqual(tuple(main_window.client), MAIN_CLIENT_SIZE)
        self.assertEqual([w.title for w in user.windows()], [TITLE])


if __name__ == "__main__":
    main()
