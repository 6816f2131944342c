#!/usr/bin/python3
"""The start tone, checked from the samples that reach ALSA's default device.

Every scenario runs tone_probe in its own process with its own HOME, because
alsa-lib reads $HOME/.asoundrc once, when the process first opens a PCM.  To
capture, the default device becomes a file plugin over the null device that
appends the raw samples to tone_<rate>_<format>_<channels>.raw; the frequency,
length, level and shape of the tone are then measured from those samples.

    test_tone.py --probe PATH/TO/tone_probe [unittest options]
"""

import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest

PROBE = None  # set from --probe

RUN_TIMEOUT_S = 30

# How the captured file is decoded: struct code, size in bytes, full scale,
# offset of silence.
SAMPLE_FORMATS = {
    "S16_LE": ("<h", 2, 32768.0, 0.0),
    "S16_BE": (">h", 2, 32768.0, 0.0),
    "S32_LE": ("<i", 4, 2147483648.0, 0.0),
    "FLOAT_LE": ("<f", 4, 1.0, 0.0),
    "U8": ("<B", 1, 128.0, 128.0),
}

CAPTURE_NAME = re.compile(r"^tone_(\d+)_([A-Z0-9_]+)_(\d+)\.raw$")


# --- shared pieces ----------------------------------------------------------

def make_home(parent, asoundrc):
    """A fresh HOME under parent whose .asoundrc is the given text."""
    home = tempfile.mkdtemp(prefix="home-", dir=parent)
    with open(os.path.join(home, ".asoundrc"), "w", encoding="ascii") as f:
        f.write(asoundrc + "\n")
    return home


def capture_asoundrc(out_dir):
    """Default device that appends every playback to a file in out_dir."""
    return ('pcm.!default { type file; slave.pcm "null"; '
            'file "|cat >> %s/tone_%%r_%%f_%%c.raw"; format "raw" }' % out_dir)


def run_probe(home, *args):
    """Runs the probe with the given HOME; returns (result, seconds)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ALSA_")}
    env["HOME"] = home
    # alsa-lib also reads $XDG_CONFIG_HOME/alsa/asoundrc; keep it inside HOME.
    env["XDG_CONFIG_HOME"] = os.path.join(home, ".config")
    started = time.monotonic()
    result = subprocess.run([PROBE, *map(str, args)], env=env, capture_output=True,
                            timeout=RUN_TIMEOUT_S, check=False)
    return result, time.monotonic() - started


class Capture:
    def __init__(self, rate, fmt, channels, samples):
        self.rate = rate
        self.format = fmt
        self.channels = channels
        self.samples = samples  # floats, full scale = 1.0

    @property
    def frames(self):
        return len(self.samples) // self.channels


def read_capture(out_dir):
    """The one capture file in out_dir, decoded; None if nothing was played."""
    names = sorted(os.listdir(out_dir))
    if not names:
        return None
    if len(names) != 1:
        raise AssertionError("expected one capture file, found %s" % names)
    match = CAPTURE_NAME.match(names[0])
    if not match:
        raise AssertionError("unexpected capture file name %r" % names[0])
    rate, fmt, channels = int(match.group(1)), match.group(2), int(match.group(3))
    if fmt not in SAMPLE_FORMATS:
        raise AssertionError("capture in a format this test cannot read: %s" % fmt)
    code, size, scale, offset = SAMPLE_FORMATS[fmt]
    with open(os.path.join(out_dir, names[0]), "rb") as f:
        data = f.read()
    if len(data) % (size * channels):
        raise AssertionError("%d bytes is not a whole number of %s frames"
                             % (len(data), fmt))
    samples = [(v - offset) / scale for (v,) in struct.iter_unpack(code, data)]
    return Capture(rate, fmt, channels, samples)


def upward_crossings(samples, first, last):
    """Sub-sample positions where the signal rises through zero in [first, last]."""
    positions = []
    for i in range(max(first, 1), last + 1):
        a, b = samples[i - 1], samples[i]
        if a < 0.0 <= b:
            positions.append(i - 1 + (-a) / (b - a))
    return positions


class Measurement:
    """Frequency, level and shape of one tone, from its samples alone."""

    def __init__(self, samples, rate):
        self.frames = len(samples)
        self.duration = self.frames / rate
        self.peak = max((abs(s) for s in samples), default=0.0)
        self.first = abs(samples[0]) if samples else 0.0
        self.last = abs(samples[-1]) if samples else 0.0
        self.frequency = None
        self.period_spread = None
        self.rms_to_peak = None
        if self.peak == 0.0:
            return
        # Leave out the fades at both ends: measure between the first and the
        # last crest at (nearly) full level.
        loud = [i for i, s in enumerate(samples) if abs(s) >= 0.9 * self.peak]
        crossings = upward_crossings(samples, loud[0], loud[-1])
        if len(crossings) < 3:
            return
        periods = [b - a for a, b in zip(crossings, crossings[1:])]
        mean_period = (crossings[-1] - crossings[0]) / len(periods)
        self.frequency = rate / mean_period
        self.period_spread = max(abs(p - mean_period) for p in periods) / mean_period
        # Over whole periods a sine has rms = peak / sqrt(2); other shapes don't.
        start, end = math.ceil(crossings[0]), math.floor(crossings[-1])
        whole = samples[start:end]
        self.rms_to_peak = math.sqrt(sum(s * s for s in whole) / len(whole)) / self.peak


# --- the tests --------------------------------------------------------------

class ToneTestCase(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="tone-test-")
        self.tmp = self._tmp.name

    def tearDown(self):
        self._tmp.cleanup()

    def play(self, *args):
        """Runs the probe against the capturing device; returns its Capture."""
        scenario = tempfile.mkdtemp(prefix="scenario-", dir=self.tmp)
        out_dir = os.path.join(scenario, "out")
        os.mkdir(out_dir)
        home = make_home(scenario, capture_asoundrc(out_dir))
        result, _ = run_probe(home, *args)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.assertEqual(result.stderr, b"")
        self.assertEqual(result.stdout, b"")
        return read_capture(out_dir)


class CapturedTone(ToneTestCase):
    # count of Beep calls, frequency in Hz, duration in ms
    CASES = [
        (1, 100, 300),  # the tone at the start of a pass
        (2, 100, 300),  # two passes: two whole tones, one after the other
        (3, 100, 300),
        (1, 440, 120),  # another request must give another tone
        (2, 440, 120),
        (1, 1000, 50),
    ]

    DURATION_TOLERANCE_S = 0.003
    FREQUENCY_TOLERANCE_HZ = 1.0

    def test_tones_as_requested(self):
        for count, frequency, duration_ms in self.CASES:
            with self.subTest(count=count, frequency=frequency, duration_ms=duration_ms):
                self.check_tones(count, frequency, duration_ms)

    def check_tones(self, count, frequency, duration_ms):
        capture = self.play(count, frequency, duration_ms)
        self.assertIsNotNone(capture, "nothing was played")
        self.assertGreaterEqual(capture.rate, 8000)
        self.assertEqual(capture.channels, 1, "the tone is mono")
        self.assertEqual(capture.frames % count, 0,
                         "%d frames do not split into %d equal tones"
                         % (capture.frames, count))
        per_tone = capture.frames // count
        self.assertAlmostEqual(per_tone / capture.rate, duration_ms / 1000.0,
                               delta=self.DURATION_TOLERANCE_S)
        for n in range(count):
            tone = Measurement(capture.samples[n * per_tone:(n + 1) * per_tone],
                               capture.rate)
            label = "tone %d of %d" % (n + 1, count)
            self.assertGreater(tone.peak, 0.05, label + ": too quiet")
            self.assertLess(tone.peak, 0.95, label + ": too loud")
            self.assertFalse(any(abs(s) >= 0.999 for s in
                                 capture.samples[n * per_tone:(n + 1) * per_tone]),
                             label + ": clipped")
            self.assertIsNotNone(tone.frequency, label + ": no periods found")
            self.assertAlmostEqual(tone.frequency, frequency,
                                   delta=self.FREQUENCY_TOLERANCE_HZ, msg=label)
            self.assertLess(tone.period_spread, 0.02, label + ": uneven periods")
            self.assertAlmostEqual(tone.rms_to_peak, 1 / math.sqrt(2), delta=0.02,
                                   msg=label + ": not a sine")
            # Starting or stopping at full level would click.
            self.assertLess(tone.first, 0.1 * tone.peak, label + ": starts with a click")
            self.assertLess(tone.last, 0.1 * tone.peak, label + ": ends with a click")

    def test_zero_duration_plays_nothing(self):
        capture = self.play(1, 100, 0)
        if capture is not None:
            self.assertEqual(capture.frames, 0)


class NoAudioDevice(ToneTestCase):
    # Default devices that cannot be opened; without an error handler of its
    # own, alsa-lib writes "ALSA lib ..." lines to stderr for most of them.
    CONFIGS = [
        'pcm.!default { type hw; card 63 }',
        'pcm.!default "hw:63,0"',
        'pcm.!default { type plug; slave.pcm "hw:63" }',
        'pcm.!default { type hw; card "NoSuchCard" }',
        'pcm.!default { type plug; slave.pcm "nosuchdevice" }',
    ]

    PROMPT_S = 2.0

    def test_returns_promptly_and_silently(self):
        if os.path.exists("/proc/asound/card63"):
            self.skipTest("this machine has a sound card 63")
        for asoundrc in self.CONFIGS:
            for args in [(), (3, 100, 300)]:
                with self.subTest(asoundrc=asoundrc, args=args):
                    home = make_home(self.tmp, asoundrc)
                    result, seconds = run_probe(home, *args)
                    self.assertEqual(result.returncode, 0)
                    self.assertEqual(result.stderr.decode(errors="replace"), "")
                    self.assertEqual(result.stdout.decode(errors="replace"), "")
                    self.assertLess(seconds, self.PROMPT_S)


class FailingAudioDevice(ToneTestCase):
    """Devices that open but then fail or never give the tone back."""

    DEADLINE_S = 3.0

    def devices(self):
        fifo = os.path.join(self.tmp, "nobody-reads.fifo")
        os.mkfifo(fifo)
        return {
            # Writing into a FIFO nobody reads blocks for ever.
            "blocking": 'pcm.!default { type file; slave.pcm "null"; file "%s"; '
                        'format "raw" }' % fifo,
            # The pipe's reader is gone before the first sample.
            "closed pipe": 'pcm.!default { type file; slave.pcm "null"; file "|true"; '
                           'format "raw" }',
        }

    def test_never_held_past_the_deadline(self):
        for name, asoundrc in self.devices().items():
            with self.subTest(device=name):
                home = make_home(self.tmp, asoundrc)
                result, seconds = run_probe(home, 3, 100, 300)
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                self.assertEqual(result.stderr.decode(errors="replace"), "")
                self.assertLess(seconds, self.DEADLINE_S)


def main():
    global PROBE
    argv = list(sys.argv)
    if "--probe" in argv:
        at = argv.index("--probe")
        if at + 1 < len(argv):
            PROBE = argv[at + 1]
            del argv[at:at + 2]
    if not PROBE or not os.access(PROBE, os.X_OK):
        sys.exit("usage: test_tone.py --probe PATH/TO/tone_probe [unittest options]")
    unittest.main(argv=argv)


if __name__ == "__main__":
    main()
