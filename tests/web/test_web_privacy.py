"""What the site does with the person's privacy and the browser's safety, as
proof rather than promise: a whole pass asks the network for the site's own
files alone and leaves nothing stored, and the page's Content-Security-Policy
is in force, so that a script put into a copy of the page does not run."""

import re
import shutil
import tempfile
from pathlib import Path
from urllib.parse import urlsplit

from harness.web_person import WebTestCase, main
from harness.browser import SiteServer, copy_site, site_dir
from harness.processes import wait_for
from harness.design import QUESTION_COUNT

STORED = """
const done = arguments[arguments.length - 1];
const caches_ = self.caches ? caches.keys() : Promise.resolve([]);
const workers = navigator.serviceWorker ? navigator.serviceWorker.getRegistrations()
                                        : Promise.resolve([]);
Promise.all([indexedDB.databases(), caches_, workers]).then(([dbs, cacheNames, regs]) => done({
    cookie: document.cookie, local: localStorage.length, session: sessionStorage.length,
    indexedDB: dbs.map(d => d.name), caches: cacheNames, workers: regs.length}));
"""
INLINE_PROBE = "<script>window.__inlineRan = true;</script>"
EVAL_PROBE = ('try { eval("window.__evalRan = true"); } '
              'catch (error) { window.__evalRefused = String(error); }\n')


class Privacy(WebTestCase):
    def test_a_pass_fetches_only_the_sites_files_and_stores_nothing(self):
        user = self.person()
        user.begin()
        for number in range(1, QUESTION_COUNT + 1):
            user.answer(number, ("Да",), "mouse")
        user.dismiss_box("click")
        user.wait_main_window()
        user.open_about()

        origin = user.server.origin
        files = {p.relative_to(site_dir()).as_posix() for p in site_dir().rglob("*")
                 if p.is_file()}
        urls = user.session.requested_urls()
        self.assertIn(user.server.url(), urls)
        for url in urls:
            parts = urlsplit(url)
            if parts.scheme == "data":
                continue  # carried inside the page: nothing leaves the browser
            self.assertEqual(f"{parts.scheme}://{parts.netloc}", origin,
                             f"a request beyond the site: {url}")
            self.assertIn(parts.path.lstrip("/"), files, f"a request for no file of the site: {url}")

        stored = user.session.js_async(STORED)
        self.assertEqual(stored, {"cookie": "", "local": 0, "session": 0, "indexedDB": [],
                                  "caches": [], "workers": 0})
        cookies = user.session.cookies(origin)
        self.assertEqual(cookies, [])


class ContentSecurityPolicy(WebTestCase):
    copy = None

    def server(self):
        return self.copy or super().server()

    def changed_copy(self, change):
        """A person at a copy of the site, changed, on a server of its own."""
        scratch = Path(tempfile.mkdtemp(prefix="web-csp-"))
        self.addCleanup(shutil.rmtree, scratch, True)
        folder = copy_site(scratch)
        change(folder)
        self.copy = SiteServer(folder).start()
        self.addCleanup(self.copy.stop)
        return self.person()

    def test_the_policy_forbids_inline_scripts_and_eval(self):
        user = self.person()
        policy = user.session.js(
            "const m = document.querySelector('meta[http-equiv=Content-Security-Policy i]');"
            "return m ? m.content : null")
        self.assertIsNotNone(policy, "the page states its policy")
        directives = {}
        for part in policy.split(";"):
            words = part.split()
            if words:
                directives[words[0].lower()] = words[1:]
        self.assertEqual(directives.get("default-src"), ["'none'"])
        for directive in ("script-src", "style-src"):
            for word in ("'unsafe-inline'", "'unsafe-eval'"):
                self.assertNotIn(word, directives.get(directive, []), directive)
        user.begin()
        self.assertEqual(user.program.violations(), [],
                         "the real page keeps to its own policy")

    def test_an_inline_script_is_refused(self):
        def add_inline(folder):
            page = folder / "index.html"
            page.write_text(page.read_text(encoding="utf-8").replace(
                "</head>", INLINE_PROBE + "\n</head>", 1), encoding="utf-8")
        user = self.changed_copy(add_inline)
        user.begin()
        self.assertIsNone(user.session.js("return window.__inlineRan"), "the inline script ran")
        self.assertIn("script-src-elem", [v["directive"] for v in user.program.violations()])
        # Each engine words it its own way, all naming the policy.
        self.assertTrue(any(c.get("source") == "security" or
                            re.search(r"Content.Security.Policy", c.get("message", ""), re.I)
                            for c in user.session.console()), "the browser says so")

    def test_eval_is_refused(self):
        def add_eval(folder):
            (folder / "eval-probe.js").write_text(EVAL_PROBE, encoding="utf-8")
            page = folder / "index.html"
            page.write_text(page.read_text(encoding="utf-8").replace(
                "</head>", '<script src="eval-probe.js"></script>\n</head>', 1), encoding="utf-8")
        user = self.changed_copy(add_eval)
        user.begin()
        self.assertIsNone(user.session.js("return window.__evalRan"), "eval ran")
        self.assertIn("EvalError", user.session.js("return window.__evalRefused") or "")
        wait_for("the refusal of eval", lambda: any(
            v["blocked"] == "eval" for v in user.program.violations()), 3.0)


if __name__ == "__main__":
    main()
