"""The Windows build at 144 dots per inch (LogPixels in the prefix's
registry): the program is aware of the DPI and scales its designed layout,
made at 96, by half as much again, fonts included."""



from harness.design import (ABOUT_CLIENT_SIZE, ABOUT_OK, ANSWER_GROUP,
                            DEVELOPER_LINK, DEVELOPER_NAME, MAIN_CLIENT_SIZE, NEXT_BUTTON,
                            NEXT_CAPTION, QUESTION_BOX)
from harness.faces import MOST_CLOSING_UP
from harness.pictures import Rect
from harness.wine_person import WineTestCase, main
from harness.wine_session import screen_rect

DPI = 144


def scaled(value: int) -> int:
    """As Windows' MulDiv rounds: half away from zero."""
    sign = -1 if value < 0 else 1
    return sign * ((abs(value) * DPI * 2 + 96) // (96 * 2))


def scaled_rect(rect: Rect) -> Rect:
    left, top = scaled(rect.x), scaled(rect.y)
    return Rect(left, top, scaled(rect.x + rect.w) - left, scaled(rect.y + rect.h) - top)


class HighDpi(WineTestCase):
    dpi = DPI
    read_fonts = True

    def assert_placed(self, window, control, designed):
        self.assertEqual(screen_rect(control).relative_to((window.rect.x, window.rect.y)),
                         scaled_rect(designed), control["text"][:20])

    def test_windows_controls_and_fonts_scale_with_the_dpi(self):
        user = self.person()
        user.begin()
        main_window = user.main_window()
        self.assertEqual(main_window.dpi, DPI, "the window runs at the screen's DPI")
        self.assertEqual(tuple(main_window.client), (627, 429))
        self.assertEqual(tuple(main_window.client), tuple(scaled(v) for v in MAIN_CLIENT_SIZE))
        self.assert_placed(main_window, main_window.control(NEXT_CAPTION), NEXT_BUTTON)
        self.assert_placed(main_window, main_window.of_class("Edit")[0], QUESTION_BOX)
        group = [c for c in main_window.of_class("Button") if c["text"] == ""]
        self.assertEqual(len(group), 1)
        self.assert_placed(main_window, group[0], ANSWER_GROUP)
        for control in main_window.controls:
            self.assertEqual(control["font"]["height"], scaled(-11), control["text"][:20])
        # The answers share the taller group evenly and lie inside it.
        radios = sorted((c for c in main_window.controls if c["radio"]),
                        key=lambda c: c["screen"][1])
        self.assertEqual(len(radios), 3)
        heights = {screen_rect(c).h for c in radios}
        self.assertEqual(len(heights), 1, heights)
        self.assertTrue(all(screen_rect(group[0]).contains(screen_rect(c)) for c in radios))

        about = user.open_about()
        self.assertEqual(about.dpi, DPI)
        self.assertEqual(tuple(about.client), tuple(scaled(v) for v in ABOUT_CLIENT_SIZE))
        self.assert_placed(about, about.control("Ok"), ABOUT_OK)
        # The name, wider in the stand-in face than its designed room, keeps
        # its line and its designed place or lies after the words before it,
        # and its label holds it.
        name = about.control(DEVELOPER_NAME)
        placed = screen_rect(name).relative_to((about.rect.x, about.rect.y))
        designed = scaled_rect(DEVELOPER_LINK)
        self.assertEqual((placed.y, placed.h), (designed.y, designed.h))
        self.assertGreaterEqual(placed.x, designed.x)
        self.assertGreaterEqual(placed.w,
                                name["font"]["width"] - MOST_CLOSING_UP * len(DEVELOPER_NAME))
        user.screenshot("about-144dpi")


if __name__ == "__main__":
    main()
