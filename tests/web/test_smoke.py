"""The web page starts in a real browser: headless Chromium, driven through
Selenium, loads the built site, served over HTTP and opened from disk, and
shows the instruction in a modal dialog captioned with the title, under the
page's strict Content-Security-Policy, without a single error in the
browser's console (a refused script, style or fetch is one). Where the
program cannot start at all, the page says so instead.

Settings come from CTest (see CMakeLists.txt): E2E_WEB_SITE, E2E_SOURCE_DIR,
E2E_SHOTS_DIR.
"""
import functools
import http.server
import os
import shutil
import tempfile
import threading
import unittest
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

HERE = Path(__file__).resolve().parent

from harness.design import TITLE, intro_text

LOAD_TIMEOUT = 30


def site_dir() -> Path:
    path = os.environ.get("E2E_WEB_SITE")
    if not path:
        raise RuntimeError("E2E_WEB_SITE must name the built site (CTest sets it)")
    return Path(path)


def shots_dir() -> Path:
    path = Path(os.environ.get("E2E_SHOTS_DIR") or Path(tempfile.gettempdir()) / "web-shots")
    path.mkdir(parents=True, exist_ok=True)
    return path


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_browser(width: int, height: int) -> webdriver.Chrome:
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", f"--window-size={width},{height}"):
        options.add_argument(argument)
    if os.geteuid() == 0:  # Chromium's sandbox will not start as root
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = shutil.which("chromedriver")
    if driver is None:
        raise RuntimeError("chromedriver is missing (see WEB_PACKAGES in scripts/packages.sh)")
    return webdriver.Chrome(service=Service(driver), options=options)


# The instruction dialog as the page shows it: its accessible name and
# description by the ids the dialog refers to, and whether it is modal.
READ_DIALOG = """
const dialog = document.querySelector('dialog[open]');
if (!dialog) return null;
const text = (ids) => (ids || '').split(' ').filter(Boolean)
    .map((id) => document.getElementById(id).textContent).join(' ');
return {
    modal: dialog.matches(':modal'),
    name: text(dialog.getAttribute('aria-labelledby')),
    description: text(dialog.getAttribute('aria-describedby')),
    buttons: [...dialog.querySelectorAll('button')].map((b) => b.textContent),
    focused: dialog.contains(document.activeElement) ? document.activeElement.textContent : null,
    regions: document.querySelectorAll('section[aria-labelledby]').length,
};
"""


# The page left when the program could not run: what it says and offers.
READ_STOPPED = """
const main = document.querySelector('main');
if (!main) return null;
return {
    text: main.innerText,
    buttons: [...main.querySelectorAll('button')].map((b) => b.textContent),
    focused: main.contains(document.activeElement) && document.activeElement.tagName === 'BUTTON',
    loading: document.querySelectorAll('.loading').length,
    windows: document.querySelectorAll('dialog, section').length,
};
"""


class PageStarts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        site = site_dir()
        cls.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(site)))
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.addresses = {
            "served": f"http://127.0.0.1:{cls.server.server_port}/index.html",
            "from disk": (site / "index.html").as_uri(),
        }
        cls.browser = start_browser(1024, 768)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        # Each test sees only its own pages' messages.
        self.browser.get_log("browser")

    def test_instruction_dialog_under_the_policy(self):
        for how, address in self.addresses.items():
            with self.subTest(how):
                self.browser.get(address)
                dialog = WebDriverWait(self.browser, LOAD_TIMEOUT).until(
                    lambda browser: browser.execute_script(READ_DIALOG))
                self.browser.save_screenshot(
                    str(shots_dir() / f"smoke-instruction-{how.replace(' ', '-')}.png"))
                self.assertTrue(dialog["modal"], "the instruction box is not modal")
                self.assertEqual(dialog["name"], TITLE)
                self.assertEqual(dialog["description"], intro_text())
                self.assertEqual(dialog["buttons"], ["OK"])
                self.assertEqual(dialog["focused"], "OK")
                self.assertEqual(dialog["regions"], 0,
                                 "the main window shows before the instruction is dismissed")
                self.assertEqual(self.console_errors(), [])

    def test_policy_is_strict(self):
        self.browser.get(self.addresses["served"])
        policy = self.browser.find_element(
            By.CSS_SELECTOR, 'meta[http-equiv="Content-Security-Policy"]').get_attribute("content")
        directives = {part.split()[0]: part.split()[1:]
                      for part in policy.split(";") if part.strip()}
        self.assertEqual(directives.get("default-src"), ["'none'"])
        self.assertEqual(directives.get("style-src"), ["'self'"])
        self.assertEqual(sorted(directives.get("script-src", [])),
                         ["'self'", "'wasm-unsafe-eval'"])
        for source in policy.split():
            self.assertNotIn(source, ("'unsafe-inline'", "'unsafe-eval'", "*", "http:", "https:"))
        # Nothing the policy refuses is in the page as delivered.
        page = (site_dir() / "index.html").read_text(encoding="utf-8")
        self.assertNotIn(" style=", page)
        scripts = self.browser.find_elements(By.CSS_SELECTOR, "script")
        self.assertTrue(scripts)
        self.assertTrue(all(script.get_attribute("src") for script in scripts),
                        "the page has an inline script")

    def test_a_page_that_cannot_start_says_so(self):
        # A browser that refuses the program's WebAssembly (here: the policy
        # without 'wasm-unsafe-eval') leaves no blank or loading page.
        with tempfile.TemporaryDirectory() as folder:
            broken = Path(folder) / "site"
            shutil.copytree(site_dir(), broken)
            page = broken / "index.html"
            text = page.read_text(encoding="utf-8")
            self.assertIn(" 'wasm-unsafe-eval'", text)
            page.write_text(text.replace(" 'wasm-unsafe-eval'", ""), encoding="utf-8")
            self.browser.get(page.as_uri())
            shown = WebDriverWait(self.browser, LOAD_TIMEOUT).until(
                lambda browser: browser.execute_script(READ_STOPPED))
        self.assertTrue(shown["text"].strip())
        self.assertEqual(len(shown["buttons"]), 1)
        self.assertTrue(shown["focused"], "the button to start again has no focus")
        self.assertEqual(shown["loading"], 0, "the page still says it is loading")
        self.assertEqual(shown["windows"], 0)

    def console_errors(self):
        return [entry["message"] for entry in self.browser.get_log("browser")
                if entry["level"] == "SEVERE"]


if __name__ == "__main__":
    unittest.main()
