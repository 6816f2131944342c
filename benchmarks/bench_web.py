"""Benchmarks of the web build in Debian's Chromium (not tests: figures to
read, printed side by side with the floor, the hand-written page of web_floor.py):

- page weight: every file of the site gzip-compressed as a web server sends it;
- from navigation to the instruction box painted, over alternated loads of
  the page and the floor in the same browser;
- from a press of Next to the next question painted, median and p99 over
  presses of Next (the sixteenth of each pass, which shows the result, is
  not counted).

Run by scripts/bench.sh: PYTHONPATH=tests bench_web.py --site build/web/site (the
browser driver is the tests' harness, tests/harness).
"""

from __future__ import annotations

import argparse
import gzip
import os
import statistics
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
os.environ.setdefault("E2E_SOURCE_DIR", str(TOP))

from harness.browser import Browser, SiteServer
from harness.processes import wait_for
from web_floor import write_floor
from harness.design import QUESTION_COUNT, intro_text

# Before the page runs: when a modal box with the instruction is first
# painted (the task after the frame that shows it), from navigation start.
INSTRUCTION_PAINTED = """
(() => {
  const intro = %r;
  const seen = () => [...document.querySelectorAll("dialog[open]")]
      .some(d => d.textContent.replace(/\\s+/g, " ").includes(intro));
  new MutationObserver((_, observer) => {
    if (!seen()) return;
    observer.disconnect();
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { window.__instructionPainted = performance.now(); };
      channel.port2.postMessage(0);
    });
  }).observe(document, {subtree: true, childList: true, attributes: true});
})();
"""
# Before the page runs: from each trusted press on Next (its pointerdown's
# time) to the task after the frame that shows another question.
NEXT_PAINTED = """
(() => {
  window.__nextTimes = [];
  let pressed = null, before = null;
  const box = () => document.querySelector("textarea, [role=textbox]");
  const text = () => { const b = box(); return b ? (b.value ?? b.textContent) : null; };
  addEventListener("pointerdown", e => {
    const button = e.target.closest && e.target.closest("button");
    if (button && button.textContent.trim() === %r && !button.disabled) {
      pressed = e.timeStamp; before = text();
      const watch = () => {
        if (pressed === null) return;
        if (text() !== before) {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            window.__nextTimes.push(performance.now() - pressed); pressed = null; };
          channel.port2.postMessage(0);
        } else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    }
  }, true);
})();
"""


def page_weight(site: Path) -> tuple[int, int, list[tuple[str, int, int]]]:
    files = []
    for path in sorted(p for p in site.rglob("*") if p.is_file()):
        data = path.read_bytes()
        files.append((path.relative_to(site).as_posix(), len(data),
                      len(gzip.compress(data, compresslevel=6))))
    return sum(f[1] for f in files), sum(f[2] for f in files), files


def instruction_times(browser: Browser, servers: dict[str, SiteServer], runs: int) -> dict:
    browser.on_new_document(INSTRUCTION_PAINTED % " ".join(intro_text().split()))
    times: dict[str, list[float]] = {name: [] for name in servers}
    for _ in range(runs):
        for name, server in servers.items():
            browser.open("about:blank")
            browser.open(server.url())
            times[name].append(wait_for(f"the instruction of {name} painted", lambda: browser.js(
                "return window.__instructionPainted"), 30.0, 0.01))
    return times


def next_times(browser: Browser, server: SiteServer, presses: int) -> list[float]:
    from page_tree import PageTree
    from harness.design import NEXT_CAPTION
    from harness.person import is_message_box
    browser.on_new_document(NEXT_PAINTED % NEXT_CAPTION)
    browser.open(server.url())

    def find(predicate):
        for top in PageTree(browser).tops():
            for node in top.walk():
                if predicate(node):
                    return node
        return None

    def button(name):
        return wait_for(f"the button {name}", lambda: find(
            lambda n: n.name == name and n.role.value_nick in ("push-button", "button")))
    browser.click(*button("OK").rect.center)
    answer = wait_for("an answer", lambda: find(lambda n: n.name == "Да" and n.rect))
    next_at = button(NEXT_CAPTION).rect.center
    counted = 0
    number = 1
    next_enabled = ("return [...document.querySelectorAll('button')].some("
                    f"b => b.textContent.trim() === {NEXT_CAPTION!r} && !b.disabled)")
    while counted < presses:
        browser.click(*answer.rect.center)
        # The press counts from when Next can be pressed, as a person's would.
        wait_for("Next to be enabled", lambda: browser.js(next_enabled), 10.0, 0.002)
        browser.click(*next_at)
        if number < QUESTION_COUNT:
            counted += 1
            wait_for("question painted", lambda: len(browser.js(
                "return window.__nextTimes")) >= counted, 10.0, 0.002)
            number += 1
        else:
            box = wait_for("the result", lambda: next(
                (t for t in PageTree(browser).tops() if is_message_box(t)), None))
            browser.click(*box.find(name="OK").rect.center)
            wait_for("the result to go", lambda: not any(
                is_message_box(t) for t in PageTree(browser, False).tops()))
            number = 1
    return browser.js("return window.__nextTimes")[:presses]


def p(values: list[float], q: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(q * (len(ordered) - 1)))]


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", type=Path, required=True)
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--presses", type=int, default=1000)
    args = parser.parse_args()

    work = Path(tempfile.mkdtemp(prefix="bench-web-"))
    floor = write_floor(work / "floor")
    raw, packed, files = page_weight(args.site)
    floor_raw, floor_packed, _ = page_weight(floor)
    print(f"page weight, gzip: {packed / 1024:.1f} KB ({raw / 1024:.1f} KB as files); "
          f"floor {floor_packed / 1024:.1f} KB; target <= 150 KB")
    for name, size, gz in files:
        print(f"  {name}: {size} B, {gz} B gzipped")

    servers = {"page": SiteServer(args.site).start(), "floor": SiteServer(floor).start()}
    browser = Browser(work / "browser").start()
    try:
        times = instruction_times(browser, servers, args.runs)
        page, base = statistics.median(times["page"]), statistics.median(times["floor"])
        pairs = [a / b for a, b in zip(times["page"], times["floor"])]
        print(f"navigation to the instruction painted, median of {args.runs} alternated: "
              f"page {page:.1f} ms, floor {base:.1f} ms, {page / base:.2f}x "
              f"(median of pairs {statistics.median(pairs):.2f}x, fastest "
              f"{min(times['page']) / min(times['floor']):.2f}x; target <= 1.5x)")
        browser.stop()
        browser = Browser(work / "browser-next").start()
        presses = next_times(browser, servers["page"], args.presses)
        print(f"Next to the next question painted, {len(presses)} presses: "
              f"median {statistics.median(presses):.2f} ms, p99 {p(presses, 0.99):.2f} ms")
    finally:
        browser.stop()
        for server in servers.values():
            server.stop()


if __name__ == "__main__":
    main()
