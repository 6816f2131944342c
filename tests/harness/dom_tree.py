"""The page as a screen reader meets it, in an engine whose driver cannot hand
over its own accessibility tree (Firefox over WebDriver BiDi, WebKitGTK over
WebDriver): the tree is read from the DOM in the page, by the rules that
browsers map HTML and ARIA by (roles of elements and of role attributes,
names from aria-labelledby, aria-label, <label>, <legend> or the content,
states from the elements' properties), with what a modal dialog makes inert
left out, as every engine leaves it out. It gives the same Node tree as
page_tree.PageTree gives from Chromium's own tree, so that the scenarios
read both alike.
"""

from __future__ import annotations

from .accessibility import Node, Role, State
from .page_tree import ROLES, PageTree
from .page_tree import call_on as page_call_on
from .pictures import Rect

_READ_TREE = r"""
const withRects = arguments[0];
// Each element read keeps one number, so that a later call can find it again.
if (!window.__treeElements) {
  Object.defineProperty(window, "__treeElements", {value: []});
  Object.defineProperty(window, "__treeNumbers", {value: new WeakMap()});
}
function numberOf(el) {
  if (!window.__treeNumbers.has(el)) {
    window.__treeNumbers.set(el, window.__treeElements.length);
    window.__treeElements.push(el);
  }
  return window.__treeNumbers.get(el);
}
const modal = document.querySelector("dialog:modal");
const active = document.activeElement;
const byId = id => document.getElementById(id);
const textOf = el => (el.innerText !== undefined ? el.innerText : el.textContent) || "";
const tagRoles = {DIALOG: "dialog", BUTTON: "button", TEXTAREA: "textbox", FIELDSET: "group",
                  P: "paragraph", MAIN: "main", MENU: "menu",
                  H1: "heading", H2: "heading", H3: "heading", H4: "heading"};
function roleOf(el) {
  const explicit = (el.getAttribute("role") || "").trim().split(/\s+/)[0];
  if (explicit) return explicit;
  if (el.tagName === "INPUT") return {radio: "radio", button: "button", checkbox: "checkbox",
                                      text: "textbox"}[el.type] || "textbox";
  if (el.tagName === "A") return el.hasAttribute("href") ? "link" : "";
  if (el.tagName === "SECTION") return nameOf(el, "") ? "region" : "";
  return tagRoles[el.tagName] || "";
}
function nameOf(el, role) {
  const by = el.getAttribute("aria-labelledby");
  if (by) return by.split(/\s+/).map(byId).filter(e => e).map(e => textOf(e).trim()).join(" ");
  const label = el.getAttribute("aria-label");
  if (label) return label.trim();
  if (el.labels && el.labels.length) return textOf(el.labels[0]).trim();
  if (el.tagName === "FIELDSET") {
    const legend = el.querySelector(":scope > legend");
    return legend ? textOf(legend).trim() : "";
  }
  if (["button", "link", "menuitem", "radio", "heading"].includes(role))
    return textOf(el).replace(/\s+/g, " ").trim();
  return "";
}
function hidden(el) {
  if (el.getAttribute("aria-hidden") === "true" || el.hidden || el.closest("[inert]")) return true;
  if (modal && !modal.contains(el) && !el.contains(modal)) return true;
  const style = getComputedStyle(el);
  return style.display === "none" || style.visibility === "hidden" ||
      (el.tagName === "DIALOG" && !el.open);
}
function rectOf(el) {
  if (!withRects) return null;
  const r = el.getBoundingClientRect();
  return [Math.round(r.x), Math.round(r.y), Math.round(r.width), Math.round(r.height)];
}
function read(el) {
  if (el.nodeType === Node.TEXT_NODE) {
    const text = el.textContent.replace(/\s+/g, " ").trim();
    if (!text) return [];
    const range = document.createRange();
    range.selectNodeContents(el);
    const r = range.getBoundingClientRect();
    return [{role: "StaticText", name: text, states: [], children: [],
             rect: withRects ? [Math.round(r.x), Math.round(r.y), Math.round(r.width),
                                Math.round(r.height)] : null}];
  }
  if (el.nodeType !== Node.ELEMENT_NODE || ["SCRIPT", "STYLE", "TEMPLATE", "LEGEND"]
      .includes(el.tagName) || hidden(el)) return [];
  const children = [];
  if (el.tagName !== "TEXTAREA" && el.tagName !== "INPUT")
    for (const child of el.childNodes) children.push(...read(child));
  const role = roleOf(el);
  if (!role || role === "none" || role === "presentation" || role === "generic"
      || el.tagName === "LABEL") return children;
  const states = [];
  if (el === active) states.push("focused");
  if (el.disabled || el.getAttribute("aria-disabled") === "true") states.push("disabled");
  if (el.checked || el.getAttribute("aria-checked") === "true") states.push("checked");
  if (el.readOnly || el.getAttribute("aria-readonly") === "true") states.push("readonly");
  if (el.tagName === "TEXTAREA" || el.getAttribute("aria-multiline") === "true")
    states.push("multiline");
  if (el === modal || el.getAttribute("aria-modal") === "true") states.push("modal");
  if (el.tabIndex >= 0 && !el.disabled) states.push("focusable");
  const described = (el.getAttribute("aria-describedby") || "").split(/\s+/)
      .map(byId).filter(e => e).map(e => e.innerText).join("\n");
  return [{role: role, name: nameOf(el, role), states: states, children: children,
           value: "value" in el && role === "textbox" ? el.value : null,
           described: el.hasAttribute("aria-describedby") ? described : null,
           rect: rectOf(el), number: numberOf(el)}];
}
return {role: "RootWebArea", name: document.title, states: [], rect: null,
        children: read(document.body)};
"""

_STATES = {"focused": State.FOCUSED, "checked": State.CHECKED, "readonly": State.READ_ONLY,
           "multiline": State.MULTI_LINE, "modal": State.MODAL, "focusable": State.FOCUSABLE}


def _node(data: dict) -> Node:
    role = ROLES.get(data["role"], Role.PANEL)
    flags = set(data["states"])
    states = {State.SHOWING, State.VISIBLE} | {_STATES[f] for f in flags if f in _STATES}
    if "disabled" not in flags:
        states |= {State.ENABLED, State.SENSITIVE}
    if role == Role.TEXT and "readonly" not in flags:
        states.add(State.EDITABLE)
    rect = Rect(*data["rect"]) if data.get("rect") else None
    text = data.get("value") if role == Role.TEXT else (data["name"] if role == Role.LABEL
                                                        else None)
    node = Node(role, data["name"], frozenset(states), text, rect,
                [_node(c) for c in data["children"]], acc=data.get("number"))
    if role == Role.DIALOG and data.get("described") is not None:
        # What a screen reader reads of the box: its description first.
        node.children.insert(0, Node(Role.LABEL, data["described"], node.states,
                                     data["described"], rect))
    return node


class DomTree(PageTree):
    """One reading of the page's tree, from its DOM."""

    def __init__(self, browser, with_rects: bool = True):
        self.browser = browser
        self.root = _node(browser.js(_READ_TREE, with_rects))


def call_on(browser, acc, function: str):
    """Runs a reading function with `this` the DOM element of a tree node."""
    if browser.engine == "chromium":
        return page_call_on(browser, acc, function)
    if acc is None:
        return None
    return browser.js(f"return ({function}).call(window.__treeElements[arguments[0]])", acc)


def page_tree(browser, with_rects: bool = True) -> PageTree:
    """The tree of the page in any engine: Chromium's own where the driver has it."""
    if browser.engine == "chromium":
        return PageTree(browser, with_rects)
    return DomTree(browser, with_rects)
