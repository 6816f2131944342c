"""The whole passes, the restart and the keyboard of tests/e2e/test_passes.py,
at the web build in Chromium: the same scenarios, read from the page's
accessibility tree."""


from harness.web_person import WebTestCase, main
from e2e import test_passes


class Passes(WebTestCase, test_passes.Passes):
    pass


class KeyboardFocus(WebTestCase, test_passes.KeyboardFocus):
    pass


class FocusIsNoAnswer(WebTestCase, test_passes.FocusIsNoAnswer):
    pass


class NextWithoutAnswer(WebTestCase, test_passes.NextWithoutAnswer):
    pass


if __name__ == "__main__":
    main()
