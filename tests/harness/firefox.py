"""Debian's Firefox ESR at the web build, driven through WebDriver BiDi, which
Firefox serves itself (--remote-debugging-port): the same methods as the
Chromium of browser.py, so that a scenario does not know which engine it
runs in.

Input goes through input.performActions, which Firefox turns into trusted
events, as from a keyboard, a mouse or a finger. Scripts only read the page.
With a display Firefox opens a real window on it (for the screen reader);
without one it runs headless.
"""

from __future__ import annotations

import base64
import os
import re
import signal
import subprocess
import threading
from pathlib import Path
from typing import Optional

from . import webdriver_actions as actions
from .bidi import BidiConnection, from_remote, to_remote
from .pictures import Image

FIREFOX = "/usr/bin/firefox-esr"
DESKTOP_VIEWPORT = (1280, 1024)
PHONE_VIEWPORT = (360, 740)
START_TIMEOUT = 60.0

# A profile that starts straight into the page: no first-run pages, no
# updates, no reports; sound may start from a key or a click, as in
# Chromium; Russian first among the languages, as a Russian user's; a sound
# buffer of 4096 frames, not 512: on a loaded machine a short one runs dry
# between two turns of the scheduler, and the sound server then plays
# silence in the tone's place.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.sessionstore.resume_from_crash": False,
    "media.autoplay.default": 0,
    "intl.accept_languages": "ru, en",
    "intl.locale.requested": "ru",
    "media.cubeb_latency_mtg_frames": 4096,
}
# A phone's screen: touch events, and a finger as the only pointer, so that
# the page's (pointer: coarse) rules apply as on a phone.
PHONE_PREFERENCES = {
    "dom.w3c_touch_events.enabled": 1,
    "ui.primaryPointerCapabilities": 1,
    "ui.allPointerCapabilities": 1,
}
# A system's high-contrast mode: Firefox paints every page with the colours
# of its own, over the page's, as Windows' contrast themes make it do.
FORCED_COLOR_PREFERENCES = {
    "browser.display.document_color_use": 2,
}
_LEVELS = {"error": "SEVERE", "warn": "WARNING", "warning": "WARNING"}
_ASYNC = """function() {
    const args = [...arguments];
    return new Promise(resolve => { args.push(resolve); (function() { %s }).apply(this, args); });
}"""


class FirefoxBrowser(actions.ActionInput):
    """One Firefox with a fresh profile, headless unless given a display."""

    engine = "firefox"
    # Whether phone() puts the page on a touch screen ("pointer: coarse").
    phone_is_touch_screen = True

    def __init__(self, workdir: Path, viewport: tuple[int, int] = DESKTOP_VIEWPORT,
                 display: Optional[str] = None, extra_args: tuple[str, ...] = (),
                 phone: bool = False, env: Optional[dict] = None, accessible: bool = False,
                 forced_colors: bool = False):
        self.workdir = Path(workdir)
        self.viewport = viewport
        self.display = display
        self.extra_args = extra_args
        self.wants_phone = phone
        self.forced_colors = forced_colors
        self.extra_env = dict(env or {})
        # A screen reader's browser: Firefox serves AT-SPI from the start
        # rather than after asking the desktop whether one runs.
        if accessible:
            self.extra_env["GNOME_ACCESSIBILITY"] = "1"
        self.touch = False
        self.process: Optional[subprocess.Popen] = None
        self.bidi: Optional[BidiConnection] = None
        self.context: Optional[str] = None
        self._port: Optional[int] = None
        self._port_known = threading.Event()

    # -- start and stop

    @property
    def driver(self):
        """Set while the browser runs (the name the Chromium driver uses)."""
        return self.bidi

    def start(self) -> "FirefoxBrowser":
        profile = self.workdir / "profile"
        profile.mkdir(parents=True, exist_ok=True)
        (profile / "user.js").write_text("".join(
            f"user_pref({_js(k)}, {_js(v)});\n" for k, v in
            {**PREFERENCES, **(PHONE_PREFERENCES if self.wants_phone else {}),
             **(FORCED_COLOR_PREFERENCES if self.forced_colors else {})}.items()))
        env = dict(os.environ, **self.extra_env)
        env.pop("MOZ_HEADLESS", None)
        args = [FIREFOX, "--no-remote", "--profile", str(profile), "--remote-debugging-port",
                "0", "--width", str(self.viewport[0]), "--height", str(self.viewport[1]),
                *self.extra_args]
        if self.display:
            env["DISPLAY"] = self.display
        else:
            args.append("--headless")
        self.process = subprocess.Popen(args + ["about:blank"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, start_new_session=True)
        threading.Thread(target=self._read_log, daemon=True).start()
        try:
            self._connect()
        except BaseException:
            self.stop()  # a browser that never answered is not left running
            raise
        return self

    def _connect(self) -> None:
        if not self._port_known.wait(START_TIMEOUT) or self._port is None:
            raise RuntimeError(f"Firefox did not open its WebDriver BiDi port; see "
                               f"{self.workdir / 'firefox.log'}")
        self.bidi = BidiConnection(f"ws://127.0.0.1:{self._port}/session")
        self.bidi.command("session.new", capabilities={"alwaysMatch": {
            "acceptInsecureCerts": False, "unhandledPromptBehavior": {"default": "ignore"}}})
        first = self.bidi.command("browsingContext.getTree")["contexts"]
        # A fresh tab: in the window Firefox opened itself the focus stays in
        # the address bar, and keys would press nothing in the page.
        self.context = self.bidi.command("browsingContext.create", type="tab")["context"]
        for old in first:
            self.bidi.command("browsingContext.close", context=old["context"])
        self.bidi.command("browsingContext.activate", context=self.context)
        self.bidi.command("session.subscribe", events=["network.beforeRequestSent",
                                                       "log.entryAdded"],
                          contexts=[self.context])
        self._set_viewport(self.viewport, 1)
        if self.wants_phone:
            self.phone()

    def _read_log(self) -> None:
        with open(self.workdir / "firefox.log", "wb") as log:
            for line in self.process.stderr:
                log.write(line)
                log.flush()
                found = re.search(rb"WebDriver BiDi listening on ws://[\d.]+:(\d+)", line)
                if found and self._port is None:
                    self._port = int(found.group(1))
                    self._port_known.set()
        self._port_known.set()

    def stop(self) -> None:
        if self.bidi is not None:
            try:
                self.bidi.command("browser.close")
            except RuntimeError:
                pass
            self.bidi.close()
            self.bidi = None
        elif self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
        if self.process is not None:
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
            self.process = None

    # -- reading the page

    def js(self, script: str, *args):
        """Reads something from the page (never used to act on it)."""
        return self._call(f"function() {{ {script} }}", args)

    def js_async(self, script: str, *args):
        """As execute_async_script: the script calls its last argument with the result."""
        return self._call(_ASYNC % script, args)

    def _call(self, function: str, args) -> object:
        reply = self.bidi.command("script.callFunction", functionDeclaration=function,
                                  arguments=[to_remote(a) for a in args], awaitPromise=True,
                                  target={"context": self.context})
        if reply.get("type") == "exception":
            details = reply.get("exceptionDetails", {})
            raise RuntimeError(f"the script failed: {details.get('text')}")
        return from_remote(reply.get("result"))

    def inject(self, source: str) -> None:
        """Runs a library in the page, as the browser's own script (the page's
        Content-Security-Policy does not apply to it)."""
        reply = self.bidi.command("script.evaluate", expression=source, awaitPromise=False,
                                  target={"context": self.context})
        if reply.get("type") == "exception":
            raise RuntimeError(f"the script failed: {reply.get('exceptionDetails')}")

    def on_new_document(self, source: str) -> None:
        """A script every document of this tab runs before its own."""
        self.bidi.command("script.addPreloadScript",
                          functionDeclaration=f"() => {{ {source}\n}}", contexts=[self.context])

    def open(self, url: str) -> None:
        self.bidi.command("browsingContext.navigate", context=self.context, url=url,
                          wait="complete")

    # -- the devices

    def _set_viewport(self, size: tuple[int, int], ratio: float) -> None:
        self.bidi.command("browsingContext.setViewport", context=self.context,
                          viewport={"width": size[0], "height": size[1]},
                          devicePixelRatio=ratio)

    def phone(self) -> None:
        """A phone's screen, touched rather than clicked (the profile made for
        a phone has touch as its pointer)."""
        self.viewport = PHONE_VIEWPORT
        self._set_viewport(PHONE_VIEWPORT, 2)
        self.bidi.command("emulation.setScreenSettingsOverride", contexts=[self.context],
                          screenArea={"width": PHONE_VIEWPORT[0], "height": PHONE_VIEWPORT[1]})
        self.touch = True

    def _perform(self, sequence: list[dict]) -> None:
        self.bidi.command("input.performActions", context=self.context, actions=sequence)

    def screenshot(self, path: Path) -> Image:
        path = Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        shot = self.bidi.command("browsingContext.captureScreenshot", context=self.context)
        path.write_bytes(base64.b64decode(shot["data"]))
        return Image.load(path)

    # -- what the browser logged

    def requested_urls(self) -> list[str]:
        """Every address the tab requested."""
        return [e["request"]["url"] for e in self.bidi.take_events("network.beforeRequestSent")]

    def network(self) -> list[dict]:
        return self.bidi.take_events("network.beforeRequestSent")

    def console(self) -> list[dict]:
        return [{"level": _LEVELS.get(e.get("level"), "INFO"), "message": e.get("text") or ""}
                for e in self.bidi.take_events("log.entryAdded")]

    def cookies(self, origin: str) -> list[dict]:
        reply = self.bidi.command("storage.getCookies",
                                  partition={"type": "context", "context": self.context})
        return reply.get("cookies", [])


def _js(value) -> str:
    import json
    return json.dumps(value)
