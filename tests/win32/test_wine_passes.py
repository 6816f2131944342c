"""The whole passes and the keyboard of tests/e2e/test_passes.py, at the
Windows build under Wine's virtual desktop: the same scenarios, read through
the probe."""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

import test_passes  # noqa: E402
from wine_person import WineTestCase, main  # noqa: E402


class Passes(WineTestCase, test_passes.Passes):
    pass


class KeyboardFocus(WineTestCase, test_passes.KeyboardFocus):
    pass


class FocusIsNoAnswer(WineTestCase, test_passes.FocusIsNoAnswer):
    pass


class NextWithoutAnswer(WineTestCase, test_passes.NextWithoutAnswer):
    pass


if __name__ == "__main__":
    main()
