"""Start-up as a person sees it: the instruction alone, then the main window
where it belongs, with the first question and the start tone."""

import unittest

from harness.accessibility import Role
from harness.processes import holds_throughout
from harness.program import decode_samples
from harness.design import (ANSWERS, ANSWER_GROUP, MAIN_CLIENT_SIZE, MAIN_POSITION, NEXT_BUTTON,
                            NEXT_CAPTION, QUESTION_BOX, TITLE, TONE_HZ, TONE_SECONDS, intro_text)
from harness.person import ProgramTestCase, is_main, message_text


class InstructionBox(ProgramTestCase):
    def test_instruction_is_the_only_window_and_bears_the_title(self):
        user = self.person()
        box = user.wait_instruction()
        windows = user.program.windows()
        self.assertEqual([w.title for w in windows], [TITLE],
                         "while the instruction is up it is the program's only mapped window")
        self.assertEqual(box.name, TITLE)
        self.assertEqual(message_text(box), intro_text())
        self.assertEqual([b.name for b in box.find_all(Role.PUSH_BUTTON)], ["OK"])
        self.assertFalse(any(is_main(n) for n in user.tops()),
                         "the main window is not showing behind the instruction")

        image = user.screenshot("instruction")
        frame = windows[0].frame
        drawn = image.nonblack_bbox()
        self.assertIsNotNone(drawn)
        self.assertTrue(frame.contains(drawn),
                        f"something is drawn outside the instruction box {frame}: {drawn}")

        # It waits for the person: no main window and no tone meanwhile.
        self.assertTrue(holds_throughout(
            lambda: len(user.program.windows()) == 1 and user.program.tone_seconds() == 0, 1.0),
            "the main window or the tone came before the instruction was dismissed")

    def test_enter_escape_and_ok_each_lead_to_the_first_question(self):
        for how in ("Return", "Escape", "click"):
            with self.subTest(dismissed_by=how):
                user = self.person(f"dismissed-by-{how}")
                main = user.begin(how)
                state = user.state()
                self.assertEqual(state.question, user.questions[0])
                self.assertIsNone(state.checked, "no answer is chosen at the start")
                self.assertFalse(state.next_enabled, f"{NEXT_CAPTION} is disabled at the start")
                self.assertEqual([w.id for w in user.program.windows()], [main.id],
                                 "after the instruction only the main window is mapped")
                self.assertEqual(user.wait_tones(1), 1.0, "exactly one start tone")
                user.stop()


class MainWindow(ProgramTestCase):
    def test_position_size_and_controls(self):
        user = self.person()
        main = user.begin()
        client, frame = main.rect, main.frame
        if self.program_places_windows:
            self.assertIn(MAIN_POSITION, ((client.x, client.y), (frame.x, frame.y)),
                          f"the window sits at {MAIN_POSITION} (client {client}, frame {frame})")
        self.assertEqual(main.title, TITLE)

        node = user.main_node()
        bar = node.find(Role.MENU_BAR)
        self.assertEqual(bar.rect.x, client.x)
        self.assertEqual(bar.rect.y, client.y, "the menu bar is at the top of the window")
        origin = user.client_origin()
        self.assertEqual((client.w, client.h - bar.rect.h), MAIN_CLIENT_SIZE,
                         f"client area below the menu bar (window {client}, menu bar {bar.rect})")

        controls = {
            "question box": (node.find(Role.TEXT), QUESTION_BOX),
            "answer group": (node.find(Role.PANEL, where=lambda n: n.find(Role.RADIO_BUTTON) is not None),
                             ANSWER_GROUP),
            "Next": (node.find(Role.PUSH_BUTTON, NEXT_CAPTION), NEXT_BUTTON),
        }
        for name, (control, expected) in controls.items():
            with self.subTest(control=name):
                self.assertIsNotNone(control, f"{name} is not on the accessibility bus")
                self.assertEqual(control.rect.relative_to(origin), expected)
        group = controls["answer group"][0]
        self.assertEqual([r.name for r in group.find_all(Role.RADIO_BUTTON)], list(ANSWERS))
        rects = [r.rect for r in group.find_all(Role.RADIO_BUTTON)]
        self.assertTrue(all(group.rect.contains(r) for r in rects), "answers lie in their group")
        self.assertTrue(all(a.x == b.x and a.bottom <= b.y for a, b in zip(rects, rects[1:])),
                        f"the answers stand in one column, top to bottom: {rects}")
        user.screenshot("main-window")

    def test_frame_is_fixed_with_close_box_only(self):
        user = self.person()
        main = user.begin()
        size = (main.rect.w, main.rect.h)
        self.assertEqual(main.size_hints(), {"minimum": size, "maximum": size},
                         "the frame cannot be resized")
        allowed = main.allowed_actions
        self.assertIn("_NET_WM_ACTION_CLOSE", allowed)
        for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                       "_NET_WM_ACTION_MAXIMIZE_VERT"):
            self.assertNotIn(action, allowed)
        hints = main.motif_hints
        self.assertIsNotNone(hints, "the program tells the window manager which buttons it wants")
        # _MOTIF_WM_HINTS: flags, functions, decorations, ...
        flags, functions, decorations = hints[0], hints[1], hints[2]
        self.assertTrue(flags & 2, "the program says which decorations its frame has")
        self.assertFalse(decorations & 1, "not every decoration")
        self.assertFalse(decorations & (32 | 64), "no minimise or maximise button")
        if flags & 1:  # functions given as well
            self.assertFalse(functions & 1, "not every function")
            self.assertFalse(functions & 16, "no maximising")
            self.assertTrue(functions & 32, "closing")


class StartTone(ProgramTestCase):
    def test_one_tone_of_100_hz_for_300_ms(self):
        user = self.person()
        user.wait_instruction()
        self.assertEqual(user.program.tone_seconds(), 0,
                         "no tone before the instruction is dismissed")
        user.dismiss_box("Return")
        user.wait_main_window()
        self.assertEqual(user.wait_tones(1), 1.0)
        captures = user.program.tone_captures()
        self.assertEqual(len(captures), 1, "one format for the whole tone")
        rate, fmt, channels, data = captures[0]
        samples = decode_samples(fmt, channels, data)
        self.assertAlmostEqual(len(samples) / rate, TONE_SECONDS, places=3)
        # Count the rising zero crossings, with a small dead band for the ramps.
        rising, below = 0, False
        for value in samples:
            if value < -0.01:
                below = True
            elif value > 0.01 and below:
                rising += 1
                below = False
        periods = round(TONE_HZ * TONE_SECONDS)
        self.assertIn(rising, range(periods - 1, periods + 2),
                      f"{rising} periods in {TONE_SECONDS} s is not {TONE_HZ} Hz")
        self.assertGreater(max(abs(v) for v in samples), 0.05, "the tone can be heard")


if __name__ == "__main__":
    unittest.main()
