"""The page as a screen reader meets it: Chromium's own accessibility tree
(Accessibility.getFullAXTree), turned into the Node tree that the desktop
scenarios read, with every object's place on the screen from one layout
snapshot (DOMSnapshot.captureSnapshot).

Chromium's roles and states become the AT-SPI values the scenarios compare
(desktop.Role, desktop.State); the windows of the page (the main window's
region and the dialogs) become the tops, each cut out of the one it lies in,
as separate windows are on a desktop.
"""

from __future__ import annotations

from typing import Optional

from .accessibility import Node, Role, State
from .pictures import Rect

# Chromium's role names; any other is a plain panel.
ROLES = {
    "region": Role.FRAME, "dialog": Role.DIALOG, "alertdialog": Role.DIALOG,
    "radio": Role.RADIO_BUTTON, "button": Role.PUSH_BUTTON, "link": Role.LINK,
    "menubar": Role.MENU_BAR, "menu": Role.MENU, "menuitem": Role.MENU_ITEM,
    "textbox": Role.TEXT, "StaticText": Role.LABEL, "radiogroup": Role.PANEL,
    "group": Role.PANEL, "RootWebArea": Role.DOCUMENT_WEB, "heading": Role.HEADING,
    "paragraph": Role.PARAGRAPH, "main": Role.LANDMARK,
}
TOP_ROLES = (Role.FRAME, Role.DIALOG)
# Leaves below a text that say nothing more of it.
SKIPPED = {"InlineTextBox"}


def _props(ax: dict) -> dict:
    return {p["name"]: p["value"].get("value") for p in ax.get("properties", [])}


def _states(ax: dict) -> frozenset:
    props = _props(ax)
    # What is in the tree is rendered: on screen, as AT-SPI says of a shown widget.
    states = {State.SHOWING, State.VISIBLE}
    if not props.get("disabled"):
        states |= {State.ENABLED, State.SENSITIVE}
    for name, state in (("focusable", State.FOCUSABLE), ("focused", State.FOCUSED),
                        ("modal", State.MODAL), ("multiline", State.MULTI_LINE),
                        ("readonly", State.READ_ONLY)):
        if props.get(name):
            states.add(state)
    if props.get("checked") in ("true", True):
        states.add(State.CHECKED)
    role = ax.get("role", {}).get("value")
    if role == "textbox" and not props.get("readonly"):
        states.add(State.EDITABLE)
    return frozenset(states)


def layout_rects(browser) -> dict[int, Rect]:
    """Where each laid-out DOM node is in the viewport, by its backend node id."""
    snap = browser.cdp("DOMSnapshot.captureSnapshot", computedStyles=[])
    doc = snap["documents"][0]
    ids = doc["nodes"]["backendNodeId"]
    sx, sy = doc.get("scrollOffsetX", 0), doc.get("scrollOffsetY", 0)
    rects = {}
    for index, (x, y, w, h) in zip(doc["layout"]["nodeIndex"], doc["layout"]["bounds"]):
        rects[ids[index]] = Rect(round(x - sx), round(y - sy), round(w), round(h))
    return rects


class PageTree:
    """One reading of the page's accessibility tree."""

    def __init__(self, browser, with_rects: bool = True):
        self.browser = browser
        nodes = browser.cdp("Accessibility.getFullAXTree")["nodes"]
        self.by_id = {n["nodeId"]: n for n in nodes}
        self.rects = layout_rects(browser) if with_rects else {}
        self.root = self._build(nodes[0]["nodeId"])[0]

    def _build(self, node_id: str) -> list[Node]:
        """The node (or, when Chromium leaves it out, its children lifted up)."""
        ax = self.by_id.get(node_id)
        if ax is None or ax.get("role", {}).get("value") in SKIPPED:
            return []
        children: list[Node] = []
        for child in ax.get("childIds", []):
            children.extend(self._build(child))
        if ax.get("ignored"):
            return children
        role_name = ax.get("role", {}).get("value", "")
        role = ROLES.get(role_name, Role.PANEL)
        name = ax.get("name", {}).get("value") or ""
        value = ax.get("value", {}).get("value") if "value" in ax else None
        text = value if role == Role.TEXT else (name if role == Role.LABEL else None)
        backend = ax.get("backendDOMNodeId")
        node = Node(role, name, _states(ax), text, self.rects.get(backend), children,
                    acc=backend)
        if role == Role.DIALOG:
            described = self.described_text(ax)
            if described is not None:
                # What a screen reader reads of the box: its description first.
                node.children.insert(0, Node(Role.LABEL, described, node.states, described,
                                             node.rect))
        return [node]

    def described_text(self, ax: dict) -> Optional[str]:
        """The text of the element a dialog's aria-describedby names, as shown,
        with its line breaks (the accessible description joins them)."""
        if "describedby" not in _props(ax):
            return None
        return call_on(self.browser, ax.get("backendDOMNodeId"), """function() {
            const ids = (this.getAttribute("aria-describedby") || "").split(/\\s+/);
            return ids.map(id => document.getElementById(id))
                      .filter(e => e).map(e => e.innerText).join("\\n");
        }""")

    def tops(self) -> list[Node]:
        """The windows of the page: each region and dialog, without those inside it."""
        found: list[Node] = []

        def cut(node: Node) -> Node:
            kept = []
            for child in node.children:
                if child.role in TOP_ROLES:
                    found.append(cut(child))
                else:
                    kept.append(cut(child))
            node.children = kept
            return node
        root = cut(self.root)
        ordered = [n for n in found if n.role == Role.FRAME] + \
                  [n for n in found if n.role != Role.FRAME]
        return ordered or [root]


def call_on(browser, backend_id: Optional[int], function: str):
    """Runs a reading function with `this` the DOM element of a tree node."""
    if backend_id is None:
        return None
    obj = browser.cdp("DOM.resolveNode", backendNodeId=backend_id)["object"]
    try:
        result = browser.cdp("Runtime.callFunctionOn", objectId=obj["objectId"],
                             functionDeclaration=function, returnByValue=True)
        return result["result"].get("value")
    finally:
        browser.cdp("Runtime.releaseObject", objectId=obj["objectId"])
