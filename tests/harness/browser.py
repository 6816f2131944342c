"""A real browser at the web build: the site served over HTTP on this machine,
Debian's Chromium driven through chromedriver, and input as a person gives it.

Every click, tap and key goes in through the DevTools protocol's Input domain
(Input.dispatchMouseEvent, dispatchKeyEvent, dispatchTouchEvent), which the
page receives as trusted events from the user, exactly as from a mouse, a
finger or a keyboard. Nothing here calls element.click() or sets the DOM:
JavaScript is used only to read what the page shows.

Settings from CTest: E2E_WEB_SITE, the folder that is the whole site.
Only Debian's python3-selenium API that both 4.8 (Debian 12) and 4.24
(Debian 13) have is used.
"""

from __future__ import annotations

import functools
import http.server
import json
import os
import shutil
import tempfile
import threading
from pathlib import Path
from typing import Optional

from .pictures import Image

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
DESKTOP_VIEWPORT = (1280, 1024)
PHONE_VIEWPORT = (360, 740)


def site_dir() -> Path:
    path = os.environ.get("E2E_WEB_SITE")
    if not path:
        raise RuntimeError("E2E_WEB_SITE must name the built site folder (CTest sets it)")
    return Path(path)


# ---------------------------------------------------------------------------
# The site, served as a static web server would serve it


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".css": "text/css", ".html": "text/html; charset=utf-8"}

    def log_message(self, *args) -> None:  # the requests are read from the browser's log
        pass

    def end_headers(self) -> None:
        # Every run loads the files afresh: a cached copy would hide a request.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


# The folder each running server serves, by its origin.
_SERVED: dict[str, Path] = {}


def served_folder(origin: str) -> Optional[Path]:
    return _SERVED.get(origin)


class SiteServer:
    """A folder served on a free port of the loopback address, in a thread."""

    def __init__(self, folder: Path):
        self.folder = Path(folder)
        handler = functools.partial(_QuietHandler, directory=str(self.folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    @property
    def origin(self) -> str:
        return f"http://127.0.0.1:{self.httpd.server_address[1]}"

    def url(self, path: str = "index.html") -> str:
        return f"{self.origin}/{path}"

    def start(self) -> "SiteServer":
        self.thread.start()
        _SERVED[self.origin] = self.folder
        return self

    def stop(self) -> None:
        _SERVED.pop(self.origin, None)
        self.httpd.shutdown()
        self.httpd.server_close()


# ---------------------------------------------------------------------------
# Keys, named as xdotool names them so that the scenarios read the same

# name: (key, code, Windows virtual key code, text it types)
_KEYS = {
    "Return": ("Enter", "Enter", 13, "\r"), "space": (" ", "Space", 32, " "),
    "Tab": ("Tab", "Tab", 9, None), "Escape": ("Escape", "Escape", 27, None),
    "Up": ("ArrowUp", "ArrowUp", 38, None), "Down": ("ArrowDown", "ArrowDown", 40, None),
    "Left": ("ArrowLeft", "ArrowLeft", 37, None), "Right": ("ArrowRight", "ArrowRight", 39, None),
    "F4": ("F4", "F4", 115, None), "BackSpace": ("Backspace", "Backspace", 8, None),
    "Alt_L": ("Alt", "AltLeft", 18, None), "Home": ("Home", "Home", 36, None),
    "End": ("End", "End", 35, None),
}
# Modifier name: (its bit in CDP's modifiers, its own key)
_MODIFIERS = {"alt": (1, _KEYS["Alt_L"]), "ctrl": (2, ("Control", "ControlLeft", 17, None)),
              "shift": (8, ("Shift", "ShiftLeft", 16, None))}


def _key_of(name: str) -> tuple[str, str, int, Optional[str]]:
    if name in _KEYS:
        return _KEYS[name]
    if len(name) == 1:
        upper = name.upper()
        code = f"Key{upper}" if upper.isalpha() and upper.isascii() else ""
        return (name, code, ord(upper) if upper.isascii() else 0, name)
    raise ValueError(f"no key called {name!r}")


class Browser:
    """One Chromium with a fresh profile, headless unless given a display."""

    engine = "chromium"
    # Whether phone() puts the page on a touch screen ("pointer: coarse").
    phone_is_touch_screen = True

    def __init__(self, workdir: Path, viewport: tuple[int, int] = DESKTOP_VIEWPORT,
                 display: Optional[str] = None, extra_args: tuple[str, ...] = (),
                 phone: bool = False, accessible: bool = False, forced_colors: bool = False):
        self.workdir = Path(workdir)
        self.wants_phone = phone
        self.forced_colors = forced_colors
        self.viewport = viewport
        self.display = display
        # A screen reader's browser: the page's accessibility tree built from
        # the start, not only once a client asks for it.
        self.extra_args = extra_args + (("--force-renderer-accessibility",) if accessible else ())
        self.driver = None
        self.touch = False
        self._network: list[dict] = []
        self._console: list[dict] = []

    def start(self) -> "Browser":
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        profile = self.workdir / "profile"
        profile.mkdir(parents=True, exist_ok=True)
        # Chromium's sandbox will not start as root; as anyone else it stays on.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        for arg in (f"--user-data-dir={profile}", "--no-first-run",
                    "--no-default-browser-check", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--lang=ru",
                    "--password-store=basic",
                    f"--window-size={self.viewport[0]},{self.viewport[1]}", *self.extra_args):
            options.add_argument(arg)
        if self.display is None:
            options.add_argument("--headless=new")
        # No bar saying that a test drives the browser: a screen reader
        # would announce it over the page.
        options.add_experimental_option("excludeSwitches", ["enable-automation"])
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        env = dict(os.environ)
        if self.display:
            env["DISPLAY"] = self.display
        log = {"log_output" if _service_takes_log_output() else "log_path":
               str(self.workdir / "chromedriver.log")}
        service = Service(CHROMEDRIVER, env=env, **log)
        self.driver = webdriver.Chrome(service=service, options=options)
        # The page's own size, whatever the window's frame takes.
        self.cdp("Emulation.setDeviceMetricsOverride", width=self.viewport[0],
                 height=self.viewport[1], deviceScaleFactor=1, mobile=False)
        if self.wants_phone:
            self.phone()
        if self.forced_colors:
            # As a system's dark high-contrast mode: the engine paints with
            # its system colours, over the page's.
            self.cdp("Emulation.setEmulatedMedia",
                     features=[{"name": "forced-colors", "value": "active"},
                               {"name": "prefers-color-scheme", "value": "dark"}])
        return self

    def stop(self) -> None:
        if self.driver is not None:
            try:
                self.driver.quit()
            finally:
                self.driver = None

    def cdp(self, command: str, **params) -> dict:
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script: str, *args):
        """Reads something from the page (never used to act on it)."""
        return self.driver.execute_script(script, *args)

    def js_async(self, script: str, *args):
        """As execute_async_script: the script calls its last argument with the result."""
        return self.driver.execute_async_script(script, *args)

    def inject(self, source: str) -> None:
        """Runs a library in the page, as the browser's own script (the page's
        Content-Security-Policy does not apply to it)."""
        self.cdp("Runtime.evaluate", expression=source)

    def cookies(self, origin: str) -> list[dict]:
        return self.cdp("Network.getCookies", urls=[origin])["cookies"]

    def on_new_document(self, source: str) -> None:
        """A script every document of this tab runs before its own (the page's
        Content-Security-Policy does not apply to it)."""
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)

    def open(self, url: str) -> None:
        self.driver.get(url)

    # -- the devices

    def phone(self) -> None:
        """A phone's screen, touched rather than clicked."""
        size = self.viewport = PHONE_VIEWPORT
        self.cdp("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                 deviceScaleFactor=2, mobile=True)
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        self.touch = True

    def click(self, x: int, y: int, repeat: int = 1, button: int = 1) -> None:
        if self.touch:
            for _ in range(repeat):
                self.tap(x, y)
            return
        name = {1: "left", 2: "middle", 3: "right"}[button]
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        for count in range(1, repeat + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=name,
                         buttons=1 if kind == "mousePressed" else 0, clickCount=count)

    def move(self, x: int, y: int) -> None:
        if not self.touch:
            self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def tap(self, x: int, y: int) -> None:
        """A finger's tap; first a swipe, as a person's, if the point is off the screen."""
        height = self.viewport[1]
        if not 0 <= y < height:
            before = self.js("return scrollY")
            self.cdp("Input.synthesizeScrollGesture", x=self.viewport[0] // 2, y=height // 2,
                     yDistance=-(y - height // 2), gestureSourceType="touch", speed=3000)
            y -= round(self.js("return scrollY") - before)
        self.cdp("Input.dispatchTouchEvent", type="touchStart",
                 touchPoints=[{"x": x, "y": y, "id": 1}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, *names: str) -> None:
        """Keys as xdotool names them; "shift+Tab" holds the modifier."""
        for name in names:
            *mods, main = name.split("+") if name != "+" else ("+",)
            bits = 0
            for mod in mods:
                bit, (key, code, vk, _) = _MODIFIERS[mod.lower()]
                bits |= bit
                self.cdp("Input.dispatchKeyEvent", type="rawKeyDown", key=key, code=code,
                         windowsVirtualKeyCode=vk, modifiers=bits)
            key, code, vk, text = _key_of(main)
            down = {"type": "keyDown" if text and not bits & 3 else "rawKeyDown", "key": key,
                    "code": code, "windowsVirtualKeyCode": vk, "modifiers": bits}
            if down["type"] == "keyDown":
                down.update(text=text, unmodifiedText=text)
            self.cdp("Input.dispatchKeyEvent", **down)
            self.cdp("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                     windowsVirtualKeyCode=vk, modifiers=bits)
            for mod in reversed(mods):
                bit, (key, code, vk, _) = _MODIFIERS[mod.lower()]
                bits &= ~bit
                self.cdp("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                         windowsVirtualKeyCode=vk, modifiers=bits)

    def screenshot(self, path: Path) -> Image:
        import base64
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        shot = self.cdp("Page.captureScreenshot", format="png")
        path.write_bytes(base64.b64decode(shot["data"]))
        return Image.load(path)

    # -- what the browser logged

    def _drain(self) -> None:
        for entry in self.driver.get_log("performance"):
            self._network.append(json.loads(entry["message"])["message"])
        self._console.extend(self.driver.get_log("browser"))

    def network(self) -> list[dict]:
        """Every DevTools network event so far: {"method": ..., "params": ...}."""
        self._drain()
        return [e for e in self._network if e.get("method", "").startswith("Network.")]

    def requested_urls(self) -> list[str]:
        """Every address requested, but by the browser's own pages (its new tab
        page, which it opens before the site)."""
        return [e["params"]["request"]["url"] for e in self.network()
                if e["method"] == "Network.requestWillBeSent"
                and not e["params"].get("documentURL", "").startswith("chrome:")]

    def console(self) -> list[dict]:
        self._drain()
        return list(self._console)


def _service_takes_log_output() -> bool:
    """selenium 4.24 names the driver's log file log_output; 4.8 log_path."""
    import inspect
    from selenium.webdriver.chrome.service import Service
    return "log_output" in inspect.signature(Service.__init__).parameters


# The engines the web tests run in; E2E_WEB_ENGINE names one (Chromium by default).
ENGINES = ("chromium", "firefox", "webkit")


def engine_name() -> str:
    name = os.environ.get("E2E_WEB_ENGINE", "chromium")
    if name not in ENGINES:
        raise RuntimeError(f"E2E_WEB_ENGINE={name!r}: not one of {', '.join(ENGINES)}")
    return name


def new_browser(workdir: Path, engine: Optional[str] = None, **options):
    """A browser of the named engine (E2E_WEB_ENGINE's when none is named),
    each with the same methods, so that a scenario does not know which it has."""
    engine = engine or engine_name()
    if engine == "firefox":
        from .firefox import FirefoxBrowser
        return FirefoxBrowser(workdir, **options)
    if engine == "webkit":
        from .webkit import WebKitBrowser
        return WebKitBrowser(workdir, **options)
    return Browser(workdir, **options)


def copy_site(into: Path, source: Optional[Path] = None) -> Path:
    """A copy of the site to change for one test."""
    target = Path(into) / "site"
    shutil.copytree(source or site_dir(), target)
    return target


def new_workdir(prefix: str) -> Path:
    return Path(tempfile.mkdtemp(prefix=prefix))

