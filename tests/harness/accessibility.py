"""What a screen reader sees of the program, read over AT-SPI with pyatspi.

Only Debian's /usr/bin/python3 with pyatspi is used. pyatspi binds itself to
the first accessibility bus it meets, so it is loaded only once a desktop
has put its buses in this process's environment.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Callable, Iterator, Optional

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402  (the enums only: no bus is touched)

from .pictures import Rect  # noqa: E402

# Roles and states are compared by their AT-SPI values: their printed names
# change from one at-spi release to the next ("push button", then "button").
Role = Atspi.Role
State = Atspi.StateType


@dataclass
class Node:
    """One accessible object, read at one moment."""

    role: Role
    name: str
    states: frozenset[State]
    text: Optional[str]
    rect: Optional[Rect]
    children: list["Node"] = field(default_factory=list)
    # The live object, to read it again later without walking the tree.
    acc: object = field(default=None, repr=False, compare=False)

    def walk(self) -> Iterator["Node"]:
        yield self
        for child in self.children:
            yield from child.walk()

    def find_all(self, role: Optional[Role] = None, name: Optional[str] = None,
                 where: Optional[Callable[["Node"], bool]] = None) -> list["Node"]:
        return [n for n in self.walk()
                if (role is None or n.role == role) and (name is None or n.name == name)
                and (where is None or where(n))]

    def find(self, role: Optional[Role] = None, name: Optional[str] = None,
             where: Optional[Callable[["Node"], bool]] = None) -> Optional["Node"]:
        found = self.find_all(role, name, where)
        return found[0] if found else None

    @property
    def showing(self) -> bool:
        return State.SHOWING in self.states

    def has(self, *states: State) -> bool:
        return all(s in self.states for s in states)

    def outline(self, depth: int = 0) -> str:
        line = (f"{'  ' * depth}{_spelled(self.role)} {self.name!r} {self.rect or ''} "
                f"[{', '.join(sorted(_spelled(s) for s in self.states))}]")
        if self.text:
            line += f" text={self.text[:40]!r}"
        return "\n".join([line] + [c.outline(depth + 1) for c in self.children])


def _spelled(value) -> str:
    """A role or state as this at-spi release prints it, for a person to read.
    (The Windows probe's nodes, in ../win32, carry plain names instead.)"""
    return getattr(value, "value_nick", str(value))


_pyatspi = None


def load_pyatspi():
    global _pyatspi
    if _pyatspi is None:
        import warnings
        # pyatspi's own calls into older names are no concern of these tests.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi(\.|$)")
        warnings.filterwarnings("ignore", category=ImportWarning)
        import pyatspi  # needs DISPLAY and the session bus in the environment first
        _pyatspi = pyatspi
    return _pyatspi


def states_of(acc) -> frozenset[State]:
    """The states of one live accessible object, read now."""
    load_pyatspi()  # gives the live objects pyatspi's names, getState among them
    return frozenset(State(s) for s in acc.getState().getStates())


def text_of(acc) -> Optional[str]:
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def read_node(acc, skip_hidden: bool) -> Optional[Node]:
    pyatspi = load_pyatspi()
    states = states_of(acc)
    role = Role(acc.getRole())
    if skip_hidden and State.SHOWING not in states and role != Role.APPLICATION:
        return None
    text = text_of(acc)
    rect = None
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rect = Rect(e.x, e.y, e.width, e.height)
    except NotImplementedError:
        pass
    node = Node(role, acc.name or "", states, text, rect, acc=acc)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        read = read_node(child, skip_hidden)
        if read is not None:
            node.children.append(read)
    return node



def lines(text: str) -> str:
    """A text's line breaks in one form, whichever the source wrote."""
    return text.replace("\r\n", "\n")

