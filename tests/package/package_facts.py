"""What the package tests compare against, read from the sources themselves,
and the small helpers they share.

The title is read from its C++ definition and the version from the project()
line, so that a file which fails to carry either is caught whatever the build
did with them.
"""

from __future__ import annotations

import os
import re
import subprocess
import tempfile
from pathlib import Path

SOURCE_DIR = Path(os.environ["PACKAGE_SOURCE_DIR"])
BUILD_DIR = Path(os.environ["PACKAGE_BUILD_DIR"])
WORK_DIR = Path(os.environ["PACKAGE_WORK_DIR"])
PACKAGE = os.environ["PACKAGE_NAME"]
APP_ID = os.environ["PACKAGE_APP_ID"]
DEB_DIR = Path(os.environ["PACKAGE_DEB_DIR"])

ICON_SIZES = (16, 32, 48, 64, 128, 256)
COMMAND_TIMEOUT = 120


def title() -> str:
    code = (SOURCE_DIR / "ui" / "title.h").read_text(encoding="utf-8")
    return re.search(r'#define TITLE_TEXT "([^"]+)"', code).group(1)


def version() -> str:
    cmake = (SOURCE_DIR / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", cmake).group(1)


def run(argv: list[str], timeout: float = COMMAND_TIMEOUT, check: bool = True,
        **kwargs) -> subprocess.CompletedProcess:
    """Runs a command and keeps its output as text; a failure names the command."""
    if "input" not in kwargs:
        kwargs["stdin"] = subprocess.DEVNULL
    result = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))} failed with {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result


def install_tree() -> tempfile.TemporaryDirectory:
    """The build installed, stripped, into a fresh folder as the package lays it
    out under /usr."""
    stage = tempfile.TemporaryDirectory(prefix="installed-", dir=WORK_DIR)
    env = dict(os.environ, DESTDIR=stage.name)
    run(["cmake", "--install", str(BUILD_DIR), "--prefix", "/usr", "--strip"], env=env)
    return stage


def architecture() -> str:
    return run(["dpkg", "--print-architecture"]).stdout.strip()


def deb_path() -> Path:
    """The .deb that `cpack --preset deb` makes for this version."""
    return DEB_DIR / f"{PACKAGE}_{version()}-1_{architecture()}.deb"


def icon_path(root: Path, size: int) -> Path:
    return root / "usr/share/icons/hicolor" / f"{size}x{size}" / "apps" / f"{APP_ID}.png"
