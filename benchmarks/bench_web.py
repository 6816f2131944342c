"""Benchmarks of the web build in Debian's Chromium (not tests: figures to
read, each beside the same figure of the floor, the hand-written page of
web_floor.py, run in the same browser and alternated with the page so that
whatever else loads the machine loads both):

- page weight: every file of the site gzip-compressed as a web server sends it;
- the cold start: from navigation to the instruction box painted, and the
  CPU time the browser's renderer processes spent on it, all their threads
  and their main threads, read from /proc (no tracing, which would slow
  both);
- Next: from the press on Next to the frame that shows the next question,
  every press waited for until it has painted;
- the last Next of a pass, timed apart: from the press to the frame that
  shows the box that ends the pass.

Run by scripts/bench.sh: PYTHONPATH=tests bench_web.py --site build/web/site (the
browser driver is the tests' harness, tests/harness).
"""

from __future__ import annotations

import argparse
import gzip
import os
import shutil
import statistics
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
os.environ.setdefault("E2E_SOURCE_DIR", str(TOP))

from harness.browser import Browser, SiteServer
from harness.processes import wait_for
from web_floor import write_floor
from harness.design import NEXT_CAPTION, QUESTION_COUNT, intro_text

BLANK = "blank.html"

# Before the page runs: when a modal box with the instruction is first
# painted (the task after the frame that shows it), from navigation start.
# Of the attributes only a dialog's "open" is watched: the observer's own
# work grows with every change it records, and the page sets many more
# attributes than the floor, all before its first screen.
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
  }).observe(document, {subtree: true, childList: true, attributeFilter: ["open"]});
})();
"""
PAINTED_AT = """
const done = arguments[arguments.length - 1];
const look = () => window.__instructionPainted ? done(window.__instructionPainted)
                                              : setTimeout(look, 5);
look();
"""
# Before the page runs: each trusted press on Next (its pointerdown's time)
# is watched on its own until a frame shows another question ("next") or
# one more open box ("box"); the task after that frame ends it.
PRESS_PAINTED = """
(() => {
  window.__presses = [];
  const text = () => {
    const b = document.querySelector("textarea, [role=textbox]");
    return b ? (b.value ?? b.textContent) : null;
  };
  const boxes = () => document.querySelectorAll("dialog[open]").length;
  addEventListener("pointerdown", e => {
    const button = e.target.closest && e.target.closest("button");
    if (!button || button.textContent.trim() !== %r || button.disabled) return;
    const pressed = e.timeStamp, before = text(), open = boxes();
    const watch = () => {
      const kind = text() !== before ? "next" : boxes() > open ? "box" : null;
      if (kind === null) return requestAnimationFrame(watch);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        window.__presses.push([kind, performance.now() - pressed]); };
      channel.port2.postMessage(0);
    };
    requestAnimationFrame(watch);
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


def renderer_cpu(profile: Path) -> dict[int, tuple[int, int]]:
    """CPU time so far, in ns, of each renderer process of the browser that
    uses `profile`: (all its threads, its main thread)."""
    parents, commands = {}, {}
    for entry in os.scandir("/proc"):
        if not entry.name.isdigit():
            continue
        try:
            stat = Path(entry.path, "stat").read_text()
            # Chromium's children rewrite their command line as one string.
            commands[int(entry.name)] = Path(entry.path, "cmdline").read_bytes().replace(b"\0", b" ")
        except OSError:
            continue
        parents[int(entry.name)] = int(stat[stat.rindex(")") + 2:].split()[1])
    browser = next(pid for pid, command in commands.items()
                   if f"--user-data-dir={profile} ".encode() in command
                   and b" --type=" not in command)

    def descends(pid: int) -> bool:
        while pid > 1:
            pid = parents.get(pid, 0)
            if pid == browser:
                return True
        return False

    cpu = {}
    for pid, command in commands.items():
        if b"--type=renderer" not in command or not descends(pid):
            continue
        try:
            threads = {int(t.name): int(Path(t.path, "schedstat").read_text().split()[0])
                       for t in os.scandir(f"/proc/{pid}/task")}
        except OSError:
            continue
        cpu[pid] = (sum(threads.values()), threads.get(pid, 0))
    return cpu


def cpu_spent(before: dict, after: dict) -> tuple[float, float]:
    """Milliseconds of renderer CPU between two readings, a process new
    since the first counting from nothing."""
    spent = [sum(after[pid][i] - before.get(pid, (0, 0))[i] for pid in after) for i in (0, 1)]
    return spent[0] / 1e6, spent[1] / 1e6


def cold_starts(browser: Browser, profile: Path, servers: dict[str, SiteServer],
                runs: int) -> dict[str, dict[str, list[float]]]:
    browser.on_new_document(INSTRUCTION_PAINTED % " ".join(intro_text().split()))
    figures = {name: {"painted": [], "cpu": [], "main": []} for name in servers}
    for _ in range(runs):
        for name, server in servers.items():
            browser.open(server.url(BLANK))
            before = renderer_cpu(profile)
            browser.open(server.url())
            # One wait inside the page: polling from here would spend the
            # renderer's CPU too, and the more of it the slower the page.
            painted = browser.driver.execute_async_script(PAINTED_AT)
            cpu, main = cpu_spent(before, renderer_cpu(profile))
            for key, value in (("painted", painted), ("cpu", cpu), ("main", main)):
                figures[name][key].append(value)
    return figures


def passes(browser: Browser, server: SiteServer, count: int) -> list[tuple[str, float]]:
    """Loads the site and answers `count` whole passes, and returns each
    press on Next with what it showed and how long that took to paint."""
    from harness.page_tree import PageTree
    from harness.person import is_message_box

    def find(predicate):
        for top in PageTree(browser).tops():
            for node in top.walk():
                if predicate(node):
                    return node
        return None

    def button(name):
        return wait_for(f"the button {name}", lambda: find(
            lambda n: n.name == name and n.role.value_nick in ("push-button", "button")))

    browser.open(server.url())
    browser.click(*button("OK").rect.center)
    answer = wait_for("an answer", lambda: find(lambda n: n.name == "Да" and n.rect)).rect.center
    next_at = button(NEXT_CAPTION).rect.center
    next_enabled = ("return [...document.querySelectorAll('button')].some("
                    f"b => b.textContent.trim() === {NEXT_CAPTION!r} && !b.disabled)")
    pressed = 0
    for _ in range(count):
        for number in range(1, QUESTION_COUNT + 1):
            browser.click(*answer)
            # The press counts from when Next can be pressed, as a person's would.
            wait_for("Next to be enabled", lambda: browser.js(next_enabled), 10.0, 0.002)
            browser.click(*next_at)
            pressed += 1
            wait_for("the press painted", lambda: len(browser.js(
                "return window.__presses")) >= pressed, 10.0, 0.002)
        box = wait_for("the box after the pass", lambda: next(
            (t for t in PageTree(browser).tops() if is_message_box(t)), None))
        browser.click(*box.find(name="OK").rect.center)
        wait_for("the box to go", lambda: not any(
            is_message_box(t) for t in PageTree(browser, False).tops()))
    presses = [tuple(p) for p in browser.js("return window.__presses")]
    kinds = [kind for kind, _ in presses]
    expected = (["next"] * (QUESTION_COUNT - 1) + ["box"]) * count
    if kinds != expected:
        raise AssertionError(f"presses painted out of step: {kinds}")
    return presses


def p(values: list[float], q: float) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(q * (len(ordered) - 1)))]


def side_by_side(what: str, page: list[float], floor: list[float], unit: str = "ms") -> str:
    a, b = statistics.median(page), statistics.median(floor)
    pairs = [x / y for x, y in zip(page, floor) if y > 0]
    return (f"{what}: page {a:.1f} {unit}, floor {b:.1f} {unit}, {a / b:.2f}x median "
            f"({statistics.median(pairs):.2f}x median of pairs, "
            f"{min(page) / min(floor):.2f}x fastest)")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--site", type=Path, required=True)
    parser.add_argument("--runs", type=int, default=25)
    parser.add_argument("--presses", type=int, default=1000,
                        help="presses of Next to time on each side")
    parser.add_argument("--block", type=int, default=4,
                        help="passes on one side before the other's turn")
    args = parser.parse_args()

    work = Path(tempfile.mkdtemp(prefix="bench-web-"))
    floor = write_floor(work / "floor")
    raw, packed, files = page_weight(args.site)
    _, floor_packed, _ = page_weight(floor)
    print(f"page weight, gzip: {packed / 1024:.1f} KB ({raw / 1024:.1f} KB as files); "
          f"floor {floor_packed / 1024:.1f} KB; target <= 45 KB")
    for name, size, gz in files:
        print(f"  {name}: {size} B, {gz} B gzipped")

    # Each site is served with an empty page beside it, where each load
    # starts: the same origin keeps the same renderer process, so that its
    # CPU is the load's and not a new process's start.
    site = work / "site"
    shutil.copytree(args.site, site)
    for folder in (site, floor):
        (folder / BLANK).write_text("<!DOCTYPE html><title>-</title>", encoding="utf-8")
    servers = {"page": SiteServer(site).start(), "floor": SiteServer(floor).start()}
    browser = Browser(work / "browser").start()
    try:
        cold = cold_starts(browser, work / "browser" / "profile", servers, args.runs)
        print(f"cold start, {args.runs} alternated loads (target <= 1.10x):")
        for key, what in (("painted", "navigation to the instruction painted"),
                          ("cpu", "renderer CPU, all threads"),
                          ("main", "renderer CPU, main thread")):
            print("  " + side_by_side(what, cold["page"][key], cold["floor"][key]))
        if args.presses <= 0:
            return
        browser.stop()
        browser = Browser(work / "browser-next").start()
        browser.on_new_document(PRESS_PAINTED % NEXT_CAPTION)
        presses: dict[str, list[tuple[str, float]]] = {name: [] for name in servers}
        while sum(k == "next" for k, _ in presses["page"]) < args.presses:
            for name, server in servers.items():
                presses[name] += passes(browser, server, args.block)
        for kind, what in (("next", "Next to the next question painted"),
                           ("box", "last Next to the box that ends the pass painted")):
            page = [ms for k, ms in presses["page"] if k == kind]
            base = [ms for k, ms in presses["floor"] if k == kind]
            print(f"{what}, {len(page)} presses each: page median {statistics.median(page):.1f} "
                  f"ms, p99 {p(page, 0.99):.1f} ms; floor median {statistics.median(base):.1f} "
                  f"ms, p99 {p(base, 0.99):.1f} ms; {statistics.median(page) / statistics.median(base):.2f}x "
                  f"median, {p(page, 0.99) / p(base, 0.99):.2f}x p99")
    finally:
        browser.stop()
        for server in servers.values():
            server.stop()


if __name__ == "__main__":
    main()
