"""A person's keys, clicks and taps as W3C WebDriver action sequences.

WebDriver BiDi's input.performActions (Firefox) and classic WebDriver's
/actions (WebKitWebDriver) take the same sequences, and the browser turns
them into trusted events, as from a keyboard, a mouse or a finger. Keys are
named as xdotool names them, so that the scenarios read the same in every
engine.
"""

from __future__ import annotations

# xdotool's name: WebDriver's key value (the private-use code points of the
# WebDriver standard's key table, or the character itself).
KEY_VALUES = {
    "Return": "\ue007", "space": " ", "Tab": "\ue004", "Escape": "\ue00c",
    "Up": "\ue013", "Down": "\ue015", "Left": "\ue012", "Right": "\ue014",
    "F4": "\ue034", "BackSpace": "\ue003", "Alt_L": "\ue00a", "Home": "\ue011",
    "End": "\ue010",
}
MODIFIER_VALUES = {"alt": "\ue00a", "ctrl": "\ue009", "shift": "\ue008"}


def key_value(name: str) -> str:
    if name in KEY_VALUES:
        return KEY_VALUES[name]
    if len(name) == 1:
        return name
    raise ValueError(f"no key called {name!r}")


def key_actions(*names: str) -> list[dict]:
    """One keyboard source pressing each key in turn; "shift+Tab" holds Shift."""
    steps: list[dict] = []
    for name in names:
        *mods, main = name.split("+") if name != "+" else ("+",)
        held = [MODIFIER_VALUES[m.lower()] for m in mods]
        steps += [{"type": "keyDown", "value": v} for v in held]
        value = key_value(main)
        steps += [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]
        steps += [{"type": "keyUp", "value": v} for v in reversed(held)]
    return [{"type": "key", "id": "keyboard", "actions": steps}]


def pointer_actions(x: int, y: int, repeat: int = 1, button: int = 1,
                    touch: bool = False) -> list[dict]:
    """A click (or a finger's tap) at a point of the viewport."""
    steps: list[dict] = [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"}]
    for _ in range(repeat):
        pressed = {1: 0, 2: 1, 3: 2}[button]
        steps += [{"type": "pointerDown", "button": pressed},
                  {"type": "pointerUp", "button": pressed}]
    kind = "touch" if touch else "mouse"
    return [{"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
             "actions": steps}]


def move_actions(x: int, y: int) -> list[dict]:
    return [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
             "actions": [{"type": "pointerMove", "x": int(x), "y": int(y),
                          "origin": "viewport"}]}]


def scroll_actions(x: int, y: int, delta_y: int) -> list[dict]:
    """A turn of the wheel over a point: how a page is scrolled where no finger
    can swipe through the driver."""
    return [{"type": "wheel", "id": "wheel", "actions": [
        {"type": "scroll", "x": int(x), "y": int(y), "deltaX": 0, "deltaY": int(delta_y),
         "origin": "viewport"}]}]


class ActionInput:
    """A browser's input sent as action sequences: clicks and moves from a
    mouse, or taps from a finger once the browser shows a phone (touch), and
    keys. The browser says how a sequence is sent (_perform), and gives
    viewport and js()."""

    viewport: tuple[int, int]
    touch: bool

    def _perform(self, sequence: list[dict]) -> None:
        raise NotImplementedError

    def click(self, x: int, y: int, repeat: int = 1, button: int = 1) -> None:
        if self.touch:
            for _ in range(repeat):
                self.tap(x, y)
            return
        self._perform(pointer_actions(x, y, repeat, button))

    def move(self, x: int, y: int) -> None:
        if not self.touch:
            self._perform(move_actions(x, y))

    def tap(self, x: int, y: int) -> None:
        """A finger's tap; first the page is scrolled to the point if it is off the screen."""
        height = self.viewport[1]
        if not 0 <= y < height:
            before = self.js("return scrollY")
            self._perform(scroll_actions(self.viewport[0] // 2, height // 2, y - height // 2))
            y -= round(self.js("return scrollY") - before)
        self._perform(pointer_actions(x, y, touch=True))

    def key(self, *names: str) -> None:
        """Keys as xdotool names them; "shift+Tab" holds the modifier."""
        self._perform(key_actions(*names))
