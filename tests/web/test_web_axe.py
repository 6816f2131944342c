"""axe-core, the accessibility rules engine, run inside the page at each of
its states: the instruction, a question, the result and About, each with no
violation. axe is pinned (package.json, package-lock.json with its
integrity) and installed by `npm ci` beside the build; a copy of the page with
one unlabelled control planted in it shows that the check can fail."""

import json
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from harness.web_person import WebTestCase, main
from harness.browser import SiteServer, copy_site
from harness.design import QUESTION_COUNT

RUN_AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ["violations"]}).then(result => done(result.violations.map(
    v => ({rule: v.id, impact: v.impact, help: v.help,
           where: v.nodes.map(n => n.target.join(" "))}))), error => done(String(error)));
"""
PLANTED = '<input type="radio" name="planted">'
# package.json and its lock file lie beside this file.
HERE = Path(__file__).resolve().parent


def axe_source() -> str:
    """axe.min.js at the version the lock file pins, installed by npm ci once."""
    folder = Path(os.environ.get("E2E_WEB_NPM_DIR") or Path(tempfile.gettempdir()) / "web-npm")
    folder.mkdir(parents=True, exist_ok=True)
    lock = (HERE / "package-lock.json").read_text(encoding="utf-8")
    pinned = json.loads(lock)["packages"]["node_modules/axe-core"]["version"]
    installed = folder / "node_modules" / "axe-core"
    if (folder / "package-lock.json").exists() is False or \
            (folder / "package-lock.json").read_text(encoding="utf-8") != lock or \
            not (installed / "axe.min.js").exists():
        for name in ("package.json", "package-lock.json"):
            shutil.copy(HERE / name, folder / name)
        subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund"], cwd=folder,
                       check=True, stdin=subprocess.DEVNULL, timeout=300)
    version = json.loads((installed / "package.json").read_text(encoding="utf-8"))["version"]
    if version != pinned:
        raise RuntimeError(f"axe-core {version} is installed, not the pinned {pinned}")
    return (installed / "axe.min.js").read_text(encoding="utf-8")


class Axe(WebTestCase):
    _source = None
    copy = None

    def server(self):
        return self.copy or super().server()

    def violations(self, user):
        if Axe._source is None:
            Axe._source = axe_source()
        # Evaluated by the browser itself, which the page's policy does not govern.
        user.session.inject(Axe._source)
        return user.session.js_async(RUN_AXE)

    def assert_clean(self, user, moment):
        found = self.violations(user)
        self.assertEqual(found, [], f"at {moment}:\n" + "\n".join(
            f"  {v['rule']} ({v['impact']}): {v['help']}, at {v['where']}" for v in found))

    def test_no_violation_at_any_state_of_the_page(self):
        user = self.person()
        user.wait_instruction()
        self.assert_clean(user, "the instruction")
        user.dismiss_box("click")
        user.wait_main_window()
        user.click_answer("Иногда")
        self.assert_clean(user, "a question")
        for number in range(1, QUESTION_COUNT + 1):
            user.answer(number, ("Нет",), "mouse")
        user.message_box()
        self.assert_clean(user, "the result")
        user.dismiss_box("click")
        user.wait_main_window()
        user.open_about()
        self.assert_clean(user, "About")

    def test_a_planted_fault_is_found(self):
        scratch = Path(tempfile.mkdtemp(prefix="web-axe-"))
        self.addCleanup(shutil.rmtree, scratch, True)
        folder = copy_site(scratch)
        page = folder / "index.html"
        page.write_text(page.read_text(encoding="utf-8").replace(
            "</body>", PLANTED + "\n</body>", 1), encoding="utf-8")
        self.copy = SiteServer(folder).start()
        self.addCleanup(self.copy.stop)
        user = self.person()
        user.begin()  # the instruction makes the rest inert, which axe passes over
        found = self.violations(user)
        labels = [v for v in found if v["rule"] == "label"]
        self.assertTrue(labels and any("planted" in w for w in labels[0]["where"]), found)


if __name__ == "__main__":
    main()
