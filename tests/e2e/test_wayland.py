"""The scenarios of this folder on a Wayland desktop (sway, headless), with the
program run natively through Qt's Wayland plugin or as an X11 client of
XWayland, as E2E_WAYLAND_MODE says ("native" or "xwayland"): whole passes to
their results and the restart after each, About with both links and its
keyboard close, File > Exit, and the main window's size and layout.

Each scenario is the one the X11 desktop runs; only the person's desktop
differs. The compositor places the windows there, so the checks of where a
window sits are left out; sizes and positions inside a window still hold."""

import os
import unittest

import test_about
import test_exit
import test_passes
import test_startup
from harness.design import MAIN_CLIENT_SIZE, TITLE
from harness.person import ProgramTestCase, session
from harness.wayland import MODES, WaylandPerson, WaylandSession

MODE = os.environ.get("E2E_WAYLAND_MODE", "native")
if MODE not in MODES:
    raise RuntimeError(f"E2E_WAYLAND_MODE must be one of {MODES}, not {MODE!r}")


class WaylandTestCase(ProgramTestCase):
    """A scenario with its person at the program on the Wayland desktop."""

    program_places_windows = False

    def new_person(self, label: str) -> WaylandPerson:
        return WaylandPerson(session(WaylandSession), f"wayland-{MODE}-{label}", MODE)


class Passes(WaylandTestCase, test_passes.Passes):
    pass


class MainWindow(WaylandTestCase):
    test_position_size_and_controls = test_startup.MainWindow.test_position_size_and_controls

    def test_fixed_size_window_floats_at_its_own_size(self):
        """sway tiles a window to fill the screen unless it cannot be resized: the
        main window's fixed size keeps it floating at its designed size."""
        user = self.person()
        main = user.begin()
        self.assertTrue(main.floating, "sway tiled the main window")
        origin = user.client_origin()
        client = main.rect
        self.assertEqual((client.w, client.bottom - origin[1]), MAIN_CLIENT_SIZE)
        self.assertEqual([w.title for w in user.program.windows()], [TITLE])
        user.screenshot("main-window")


class AboutDialog(WaylandTestCase):
    reach = test_about.AboutDialog.reach
    about_is_up = test_about.AboutDialog.about_is_up
    test_links_escape_and_ok = test_about.AboutDialog.test_links_escape_and_ok
    # sway's title bars have no close button: Ok closes About, from the keys.
    closings = ("space on Ok", "space on Ok")
    test_closes_and_opens_again = test_about.AboutDialog.test_closes_and_opens_again


class Leaving(WaylandTestCase, test_exit.Leaving):
    # sway's title bars have no close box, and sway binds no Alt+F4.
    cases = tuple(case for case in test_exit.CASES if case[0] == "File > Exit")


if __name__ == "__main__":
    unittest.main()
