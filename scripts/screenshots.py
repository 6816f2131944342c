#!/usr/bin/python3
"""The README's pictures of the program, taken afresh from the builds.

A person of the tests' harness uses each build as the tests do and keeps the
moment the README shows, cut to the window: the main window on Linux (X11,
openbox) with the first answer chosen, its About dialog, the Windows build
under Wine (its virtual desktop) at the same moment, and the web page on a
phone's 360-pixel screen, touched the same way.

    PYTHONPATH=tests scripts/screenshots.py [--build build/default] [--out docs/screenshots]

scripts/screenshots.sh makes the builds this needs, then runs it.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def keep(user, box, out: Path, scale: int = 1) -> None:
    """Cuts `box` (screen pixels, times `scale` in the picture) out of what the
    person sees now, and stores it as small as the PNG format allows."""
    from PIL import Image
    from harness.processes import wait_for

    # A control may still be drawing its change: Chromium's radio button,
    # tapped, shows a lighter blue for a moment. The picture is kept once
    # three taken one after another are the same.
    last = []

    def settled():
        user.screenshot(out.stem)
        with Image.open(user.shots[-1]) as screen:
            cut = screen.convert("RGB").crop((box.x * scale, box.y * scale,
                                              box.right * scale, box.bottom * scale))
        last[:] = [*last[-2:], cut.tobytes()]
        return cut if len(last) == 3 and len(set(last)) == 1 else None

    cut = wait_for(f"{out.name} to stop changing", settled, 20.0)
    cut.save(out, optimize=True)
    subprocess.run(["optipng", "-quiet", "-o5", "-strip", "all", str(out)], check=True)
    print(f"  {out.relative_to(ROOT) if out.is_relative_to(ROOT) else out}: "
          f"{cut.width}x{cut.height}, {out.stat().st_size // 1024} KiB", flush=True)


def linux(out: Path) -> None:
    from harness.design import ANSWERS
    from harness.person import Person, close_session, session

    desktop = session()
    try:
        with Person(desktop, "readme") as user:
            main = user.begin()
            user.click_answer(ANSWERS[0])
            desktop.move(0, 0)  # no hover over the controls in the picture
            keep(user, main.frame, out / "linux-main.png")
            about = user.open_about()
            desktop.move(0, 0)
            keep(user, about.frame, out / "linux-about.png")
    finally:
        close_session()


def windows(out: Path) -> None:
    from harness.design import ANSWERS
    from harness.wine_person import WinePerson
    from harness.wine_session import WineSession

    with WineSession("desktop", name="readme") as desktop:
        with WinePerson(desktop, "readme") as user:
            user.begin()
            user.click_answer(ANSWERS[0])
            desktop.move(0, 0)
            keep(user, user.main_window().frame, out / "windows-main.png")


def web(out: Path) -> None:
    from harness.browser import PHONE_VIEWPORT, Browser, SiteServer, new_workdir, site_dir
    from harness.design import ANSWERS, NEXT_BUTTON
    from harness.pictures import Rect
    from harness.web_person import BrowserPerson

    workdir = new_workdir("web-readme-")
    server = SiteServer(site_dir()).start()
    try:
        user = BrowserPerson(Browser(workdir, phone=True), "readme")
        user.server = server
        with user:
            user.begin()
            user.click_answer(ANSWERS[0])
            # The screen's width, down to a little below the window's last
            # control: the rest of the phone's screen is empty. Drawn at two
            # pixels to each of the page's.
            bottom = min(user.on_screen(NEXT_BUTTON).bottom + 16, PHONE_VIEWPORT[1])
            keep(user, Rect(0, 0, PHONE_VIEWPORT[0], bottom), out / "web-phone.png", scale=2)
    finally:
        server.stop()
        shutil.rmtree(workdir, ignore_errors=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "default")
    parser.add_argument("--out", type=Path, default=ROOT / "docs" / "screenshots")
    args = parser.parse_args()
    build, out = args.build.resolve(), args.out.resolve()

    # Where the builds are, as CTest tells the tests (tests/harness/harness.cmake).
    win32 = build / "tests" / "win32" / "run"
    settings = dict(E2E_PROGRAM=build / "ui" / "sociability-test",
                    WIN32_PROGRAM=win32 / "windows-release" / "ui" / "sociability-test.exe",
                    WIN32_PROBE=win32 / "window_probe.exe",
                    WIN32_TEMPLATE=win32 / "prefix-template",
                    E2E_WEB_SITE=build / "tests" / "web" / "run" / "web" / "site")
    missing = [f"{name}={path}" for name, path in settings.items() if not path.exists()]
    if missing:
        print("error: these builds are missing (scripts/screenshots.sh makes them):\n  "
              + "\n  ".join(missing), file=sys.stderr)
        return 1
    raw = build / "screenshots-raw"
    raw.mkdir(parents=True, exist_ok=True)
    out.mkdir(parents=True, exist_ok=True)
    os.environ.update({name: str(path) for name, path in settings.items()},
                      E2E_SOURCE_DIR=str(ROOT), E2E_SHOTS_DIR=str(raw))

    for what, take in (("Linux", linux), ("Windows, under Wine", windows),
                       ("the web page on a phone", web)):
        print(f"{what}:", flush=True)
        take(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
