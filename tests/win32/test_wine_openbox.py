"""The Windows build under Wine with openbox managing its windows, as on a
Linux desktop: the start, a whole pass, About and leaving the program (the
scenarios of tests/e2e), with openbox's frames and close boxes."""



from e2e import test_exit
from e2e import test_passes
from harness.processes import wait_for
from harness.design import ABOUT_CLIENT_SIZE, ABOUT_TITLE, MAIN_CLIENT_SIZE
from harness.wine_person import WineTestCase, main


class OpenboxCase(WineTestCase):
    setup = "openbox"


class Leaving(OpenboxCase, test_exit.Leaving):
    pass


class Passes(OpenboxCase, test_passes.Passes):
    pass


# One pass of each kind is enough here; the virtual desktop runs the table.
for _name in list(vars(test_passes.Passes)):
    if _name.startswith("test_") and _name not in ("test_mouse_pass_thirteen",
                                                   "test_keyboard_pass_all_sometimes"):
        setattr(Passes, _name, None)


class About(OpenboxCase):
    def test_about_opens_over_the_main_window_and_its_close_box_closes_it(self):
        user = self.person()
        user.begin()
        self.assertEqual(tuple(user.main_window().client), MAIN_CLIENT_SIZE)
        about = user.open_about()
        self.assertEqual(tuple(about.client), ABOUT_CLIENT_SIZE)
        self.assertFalse(user.main_window().enabled, "About is modal")
        user.session.click(*about.close_box())
        wait_for("About to close by openbox's close box",
                 lambda: not any(w.title == ABOUT_TITLE for w in user.windows()))
        self.assertTrue(user.main_window().enabled)
        self.assertTrue(user.program.running)


if __name__ == "__main__":
    main()
