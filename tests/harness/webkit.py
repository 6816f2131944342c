"""WebKitGTK (Safari's engine) at the web build: Debian's MiniBrowser driven by
WebKitWebDriver through Selenium, on an X display of its own, with the same
methods as the Chromium of browser.py, so that a scenario does not know which
engine it runs in.

The page runs in a window that MiniBrowser opens without its toolbar,
full-screen on a screen the size of the viewport, a phone's as well. Input
goes through WebDriver's actions, which WebKit turns into trusted events.
The driver has no script to run before the page's own, and does not pass
the console on: the page is loaded from a copy of the site whose first
script is the test's (put before the page's Content-Security-Policy, as a
browser's own script is outside it), and that script also writes down the
errors the page reports.
"""

from __future__ import annotations

import json
import os
import re
import shutil
from pathlib import Path
from typing import Optional
from urllib.parse import urlsplit

from . import webdriver_actions as actions
from .browser import SiteServer, served_folder
from .pictures import Image
from .processes import DEFAULT_TIMEOUT, Processes, start_session_bus, start_xvfb, wait_for

DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
DESKTOP_VIEWPORT = (1280, 1024)
PHONE_VIEWPORT = (360, 740)
FIRST_SCRIPT = "test-first-script.js"
# What the page reports as its console: errors, warnings and refusals.
CONSOLE_RECORDER = """
Object.defineProperty(window, "__console", {value: []});
for (const [name, level] of [["error", "SEVERE"], ["warn", "WARNING"]]) {
  const original = console[name].bind(console);
  console[name] = (...args) => { window.__console.push({level, message: args.join(" ")});
                                 original(...args); };
}
addEventListener("error", e => window.__console.push({level: "SEVERE", message: String(e.message)}));
addEventListener("unhandledrejection", e => window.__console.push(
    {level: "SEVERE", message: "Uncaught (in promise) " + String(e.reason)}));
document.addEventListener("securitypolicyviolation", e => window.__console.push(
    {level: "SEVERE", message: "Refused by Content Security Policy: " +
     (e.effectiveDirective || e.violatedDirective) + " " + e.blockedURI}));
"""
OPENBOX_FULL_SCREEN = """<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications><application class="*"><fullscreen>yes</fullscreen>
    <decor>no</decor></application></applications>
</openbox_config>
"""
# A page whose click opens a window with nothing but the page in it.
LAUNCHER = ("data:text/html,<title>-</title><body style='margin:0'>"
            "<button style='width:100vw;height:100vh' onclick=\"window.open('about:blank', "
            "'_blank', 'toolbar=no,location=no,menubar=no,status=no')\">open</button>")
_NEXT_FRAME = """
const done = arguments[arguments.length - 1];
requestAnimationFrame(() => requestAnimationFrame(() => done()));
"""
_REQUESTS = """
return [location.href, ...performance.getEntriesByType("resource").map(e => e.name)];
"""


class WebKitBrowser(actions.ActionInput):
    """One MiniBrowser with a fresh profile, full-screen on a screen of its own
    (or on the display given)."""

    engine = "webkit"
    # Whether phone() puts the page on a touch screen ("pointer: coarse"):
    # WebKitGTK asks the display's seat for a touch device, and an X server
    # without one cannot be given one here (Xvfb has none, and there is no
    # /dev/uinput to make one), so its page is touched on a mouse's screen.
    phone_is_touch_screen = False

    def __init__(self, workdir: Path, viewport: tuple[int, int] = DESKTOP_VIEWPORT,
                 display: Optional[str] = None, extra_args: tuple[str, ...] = (),
                 phone: bool = False):
        self.workdir = Path(workdir)
        self.wants_phone = phone
        self.viewport = PHONE_VIEWPORT if phone else viewport
        self.display = display
        self.extra_args = extra_args
        self.touch = phone
        self.driver = None
        self.processes = Processes()
        self._first: list[str] = [CONSOLE_RECORDER]
        self._copies: dict[str, SiteServer] = {}

    def start(self) -> "WebKitBrowser":
        try:
            return self._start()
        except BaseException:
            self.stop()  # no X server or driver is left running
            raise

    def _start(self) -> "WebKitBrowser":
        from selenium import webdriver
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DISPLAY", "WAYLAND"))}
        env.update(HOME=str(self.workdir / "home"), XDG_RUNTIME_DIR=str(self.workdir / "run"),
                   GDK_BACKEND="x11", LANG="ru_RU.UTF-8", LANGUAGE="ru")
        env = self.processes.marked(env)
        for folder in (env["HOME"], env["XDG_RUNTIME_DIR"]):
            Path(folder).mkdir(parents=True, exist_ok=True, mode=0o700)
        if "DBUS_SESSION_BUS_ADDRESS" not in env:
            # A session bus of its own, ended with it: without one, each of
            # WebKit's processes that looks for the bus has dbus-launch start
            # one on the X display, which leaves its socket in /tmp.
            env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(
                self.processes, env, self.workdir / "dbus.log", DEFAULT_TIMEOUT)
        if self.display is None:
            size = f"{self.viewport[0]}x{self.viewport[1]}x24"
            self.display = start_xvfb(self.processes, size, env, self.workdir / "xvfb.log",
                                      DEFAULT_TIMEOUT)
            # A window manager that shows every window full-screen: the
            # window then takes the screen's size, a phone's below the
            # narrowest MiniBrowser's own window may be.
            env["DISPLAY"] = self.display
            rc = self.workdir / "openbox.xml"
            rc.write_text(OPENBOX_FULL_SCREEN, encoding="utf-8")
            self.processes.start("openbox", ["openbox", "--sm-disable", "--config-file", str(rc)],
                                 env, self.workdir / "openbox.log")
        env["DISPLAY"] = self.display
        port = _free_port()
        self.processes.start("WebKitWebDriver", [DRIVER, f"--port={port}"], env,
                             self.workdir / "webkitwebdriver.log")
        options = webdriver.WebKitGTKOptions() if hasattr(webdriver, "WebKitGTKOptions") \
            else None
        capabilities = {"browserName": "MiniBrowser", "webkitgtk:browserOptions": {
            "binary": MINIBROWSER,
            "args": ["--automation", "--full-screen", *self.extra_args]}}
        url = f"http://127.0.0.1:{port}"
        wait_for("WebKitWebDriver to listen", lambda: _listening(port), DEFAULT_TIMEOUT)
        if options is not None:
            for key, value in capabilities.items():
                options.set_capability(key, value)
            self.driver = webdriver.Remote(url, options=options)
        else:
            self.driver = webdriver.Remote(url, desired_capabilities=capabilities)
        self._window_without_toolbar()
        return self

    def _window_without_toolbar(self) -> None:
        """Moves the session into a window that is all page: MiniBrowser's
        own carries a toolbar, which takes 38 px off the view and keeps the
        window at least 447 px wide. A window a page opens with no toolbar
        has neither, and full-screen its view is the screen, a phone's too.
        Only a person's click may open one, so the launcher is clicked."""
        self.driver.get(LAUNCHER)
        before = set(self.driver.window_handles)
        self._perform(actions.pointer_actions(10, 10))
        opened = wait_for("the window without a toolbar",
                          lambda: [h for h in self.driver.window_handles if h not in before],
                          DEFAULT_TIMEOUT)
        self.driver.switch_to.window(opened[0])
        size = tuple(self.js("return [innerWidth, innerHeight]"))
        if size != tuple(self.viewport):
            raise RuntimeError(f"MiniBrowser's view is {size}, not the screen's {self.viewport}")

    def stop(self) -> None:
        try:
            if self.driver is not None:
                self.driver.quit()
        finally:
            self.driver = None
            for server in self._copies.values():
                server.stop()
            self._copies.clear()
            self.processes.end_all()

    # -- reading the page

    def js(self, script: str, *args):
        """Reads something from the page (never used to act on it)."""
        return self.driver.execute_script(script, *args)

    def js_async(self, script: str, *args):
        return self.driver.execute_async_script(script, *args)

    def inject(self, source: str) -> None:
        """Runs a library in the page, as the driver's own script."""
        self.driver.execute_script(source)

    def on_new_document(self, source: str) -> None:
        """A script the page runs before its own (from the next open() on)."""
        self._first.append(source)

    def open(self, url: str) -> None:
        self.driver.get(self._with_first_script(url))

    def _with_first_script(self, url: str) -> str:
        """The same address in a copy of its site whose page runs the test's
        scripts first."""
        parts = urlsplit(url)
        origin = f"{parts.scheme}://{parts.netloc}"
        folder = served_folder(origin)
        if folder is None:
            return url
        if origin not in self._copies:
            copy = self.workdir / f"site-{len(self._copies)}"
            shutil.copytree(folder, copy)
            self._copies[origin] = SiteServer(copy).start()
        server = self._copies[origin]
        (server.folder / FIRST_SCRIPT).write_text(
            "\n".join(f"(() => {{ {s}\n}})();" for s in self._first), encoding="utf-8")
        page = server.folder / (parts.path.lstrip("/") or "index.html")
        original = (folder / page.relative_to(server.folder)).read_text(encoding="utf-8")
        page.write_text(re.sub(r"(<head[^>]*>)", rf'\1<script src="{FIRST_SCRIPT}"></script>',
                               original, count=1), encoding="utf-8")
        return server.url(parts.path.lstrip("/") or "index.html")

    # -- the devices

    def phone(self) -> None:
        """A phone's screen: the size comes with the screen at start()."""
        self.touch = True

    def _perform(self, sequence: list[dict]) -> None:
        from selenium.webdriver.remote.command import Command
        self.driver.execute(Command.W3C_ACTIONS, {"actions": sequence})

    def screenshot(self, path: Path) -> Image:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        # WebKit's snapshot is of the page as last drawn, which can be a
        # frame behind what the page now holds (a key's new focus and
        # choice): the shot waits for the page's next frame to be drawn.
        self.driver.execute_async_script(_NEXT_FRAME)
        path.write_bytes(self.driver.get_screenshot_as_png())
        return Image.load(path)

    # -- what the page logged

    def requested_urls(self) -> list[str]:
        """Every address the page loaded, but the test's own first script."""
        urls = [u for u in self.js(_REQUESTS) if not u.endswith("/" + FIRST_SCRIPT)]
        # As addressed to the site the test served, not to the copy.
        for origin, copy in self._copies.items():
            urls = [origin + u[len(copy.origin):] if u.startswith(copy.origin + "/") else u
                    for u in urls]
        return urls

    def network(self) -> list[dict]:
        return []

    def console(self) -> list[dict]:
        return list(self.js("return window.__console || []") or [])

    def cookies(self, origin: str) -> list[dict]:
        return self.driver.get_cookies()


def _free_port() -> int:
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _listening(port: int) -> bool:
    import urllib.request
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/status", timeout=2) as answer:
            return json.load(answer).get("value", {}).get("ready", True) is not None
    except OSError:
        return False
