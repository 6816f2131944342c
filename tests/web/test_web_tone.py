"""The start tone on the web, recorded where the page asks Web Audio for it
(tone_recorder.js wraps AudioContext before the page runs): 100 Hz for
0.3 s, once at each start of a pass, after the first question is shown, from
an audio context that is running (a suspended one would be silent)."""

import statistics

from harness.web_person import WebTestCase, main
from harness.processes import holds_throughout
from harness.design import QUESTION_COUNT, TONE_HZ, TONE_SECONDS
from harness.sound_server import RATE, bursts
from tone.test_tone import upward_crossings


class StartTone(WebTestCase):
    hears = True

    def assert_start_tone(self, tone):
        self.assertTrue(tone["frequencies"], tone)
        for hz in tone["frequencies"]:
            self.assertAlmostEqual(hz, TONE_HZ, delta=0.5)
        self.assertIsNotNone(tone["stop"], "the tone is stopped, not left sounding")
        self.assertAlmostEqual(tone["stop"] - tone["start"], TONE_SECONDS, delta=0.02)
        self.assertEqual(tone["state"], "running", "the audio context plays")
        self.assertFalse(tone["dialogOpen"], "no box is up when it sounds")

    def test_once_per_pass_after_the_first_question(self):
        user = self.person()
        user.wait_instruction()
        self.assertTrue(holds_throughout(lambda: user.tones() == [], 1.0),
                        "no tone while the instruction is up")
        user.dismiss_box("click")
        user.wait_main_window()
        self.assertEqual(user.wait_tones(1), 1.0)
        first = user.tones()[0]
        self.assert_start_tone(first)
        self.assertEqual(first["question"], user.questions[0],
                         "the tone comes with the first question in its box")
        self.assertTrue(first["questionShown"], "and once the box is on the screen")

        for number in range(1, QUESTION_COUNT + 1):
            user.answer(number, ("Иногда",), "mouse")
            if number < QUESTION_COUNT:
                self.assertEqual(len(user.tones()), 1, f"a tone at question {number + 1}")
        user.message_box()
        self.assertEqual(len(user.tones()), 1, "no tone with the result")
        user.dismiss_box("Return")
        self.assertEqual(user.wait_tones(2), 2.0, "one more for the second pass")
        second = user.tones()[1]
        self.assert_start_tone(second)
        self.assertEqual(second["question"], user.questions[0])
        self.assertTrue(second["questionShown"])
        self.assertGreater(second["wall"] - first["wall"], TONE_SECONDS * 1000,
                           "the tones are apart, each a pass's")
        if user.sound is not None:
            self.assert_heard(user.sound.samples(), 2)

    def assert_heard(self, samples, count):
        """What the browser's sound device played: one tone a pass, and nothing else."""
        # A tone is what sounds within half a second: on a loaded machine the
        # server may play it in parts, with a late buffer's silence between
        # them, and then what sounded still adds up to the tone's length.
        heard = bursts(samples, gap=0.5)
        self.assertEqual(len(heard), count, f"{len(heard)} sounds at {heard}")
        for first, last in heard:
            tone = samples[first:last + 1]
            sounding = sum(b - a + 1 for a, b in bursts(tone)) / RATE
            self.assertAlmostEqual(sounding, TONE_SECONDS, delta=0.03)
            # The typical period: a late buffer on a loaded machine stretches one.
            crossings = upward_crossings(tone, 0, len(tone) - 1)
            self.assertGreater(len(crossings), 20, "a steady wave")
            period = statistics.median(b - a for a, b in zip(crossings, crossings[1:]))
            self.assertAlmostEqual(RATE / period, TONE_HZ, delta=1.0)


if __name__ == "__main__":
    main()
