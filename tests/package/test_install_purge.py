"""The package as a Debian user meets it: installed with apt-get, the program
started from what the menu entry names until its instruction box is up, then
purged, leaving none of its files on disk.

It installs into the system itself, so it needs root (or sudo without a
password). Without either it reports itself skipped, and it never touches a
copy of the package that is already installed.
"""

import configparser
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

from package_facts import APP_ID, PACKAGE, deb_path, run, title

from harness.program import Program
from harness.x11 import Session

SKIPPED = int(os.environ.get("PACKAGE_SKIPPED", "77"))
SHOTS_DIR = Path(os.environ.get("E2E_SHOTS_DIR", "screenshots"))
APT_TIMEOUT = 240


def as_root() -> list[str]:
    """The prefix that runs a command as root here, or None."""
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"], capture_output=True,
                                               timeout=20).returncode == 0:
        return ["sudo", "-n"]
    return None


def dpkg_keeps(path: Path) -> bool:
    """False for a path this machine's dpkg is told not to unpack (path-exclude,
    as in slimmed container images); the last filter that matches decides."""
    keep = True
    for config in sorted(Path("/etc/dpkg/dpkg.cfg.d").glob("*")) + [Path("/etc/dpkg/dpkg.cfg")]:
        try:
            lines = config.read_text().splitlines()
        except OSError:
            continue
        for line in lines:
            rule = re.match(r"\s*path-(exclude|include)[\s=]+(\S+)", line)
            if rule and fnmatch.fnmatchcase(str(path), rule.group(2)):
                keep = rule.group(1) == "include"
    return keep


def installed() -> bool:
    result = run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], check=False)
    return result.returncode == 0 and result.stdout.endswith(" installed")


def apt_get(root: list[str], *args: str) -> str:
    result = run([*root, "env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q", *args],
                 timeout=APT_TIMEOUT)
    return result.stdout


def report(apt_output: str) -> None:
    """What apt-get did, without dpkg's progress lines."""
    print("\n".join(line for line in apt_output.splitlines()
                    if not line.startswith("(Reading database")))


class InstallAndPurge(unittest.TestCase):
    root: list[str] = []

    def setUp(self):
        self.deb = deb_path()
        self.assertTrue(self.deb.is_file(), f"{self.deb} was not made (package.deb makes it)")

    def tearDown(self):
        # Whatever failed, the machine is left without the package.
        if installed():
            apt_get(self.root, "purge", PACKAGE)

    def test_install_start_and_purge(self):
        # Everything the package needs is on this machine already, the build
        # having linked against it: apt-get installs this package alone and
        # downloads nothing.
        planned = apt_get([], "--simulate", "install", str(self.deb))
        self.assertEqual(re.findall(r"(?m)^Inst (\S+)", planned), [PACKAGE], planned)
        report(apt_get(self.root, "install", str(self.deb)))
        self.assertTrue(installed(), "apt-get did not install the package")

        listed = [Path(line) for line in run(["dpkg-query", "-L", PACKAGE]).stdout.splitlines()
                  if line.startswith("/")]
        files = [p for p in listed if not p.is_dir()]
        directories = [p for p in listed if p.is_dir()]
        self.assertIn(Path("/usr/bin") / PACKAGE, files)
        for path in files:
            with self.subTest(installed=str(path)):
                self.assertTrue(path.exists() or not dpkg_keeps(path))

        # The desktop's validators agree with the files where the system has them.
        validated = run(["desktop-file-validate", f"/usr/share/applications/{APP_ID}.desktop"])
        self.assertEqual(validated.stdout + validated.stderr, "")
        run(["appstreamcli", "validate", "--no-net", f"/usr/share/metainfo/{APP_ID}.metainfo.xml"])

        self.start_from_the_menu_entry()

        report(apt_get(self.root, "purge", PACKAGE))
        self.assertFalse(installed(), "the package is still installed after purge")
        self.assertEqual([str(p) for p in files if p.exists() or p.is_symlink()], [],
                         "files of the package left on disk")
        for directory in directories:
            with self.subTest(directory=str(directory)):
                if directory.exists():
                    shared = run(["dpkg-query", "-S", str(directory)], check=False)
                    self.assertTrue(shared.returncode == 0 or any(directory.iterdir()),
                                    f"{directory} is left empty and no other package owns it")

    def start_from_the_menu_entry(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(f"/usr/share/applications/{APP_ID}.desktop", encoding="utf-8")
        command = entry["Desktop Entry"]["Exec"].split()
        executable = shutil.which(command[0], path="/usr/local/bin:/usr/bin:/bin")
        self.assertEqual(executable, f"/usr/bin/{PACKAGE}",
                         "the menu entry starts the installed program")
        with Session() as session, Program(session, Path(executable), "installed") as program:
            box = program.wait_window("the instruction box", lambda w: w.title == title(), 30)
            self.assertTrue(program.running, program.output())
            self.assertEqual([w.title for w in program.windows()], [title()],
                             "the instruction box is the program's only window")
            shot = session.screenshot(SHOTS_DIR / "installed-instruction.png")
            drawn = shot.nonblack_bbox()
            self.assertIsNotNone(drawn, "nothing is drawn on the screen")
            self.assertTrue(box.frame.grown(2).contains(drawn),
                            f"the box {box.frame} holds all that is drawn ({drawn})")


def main():
    root = as_root()
    if root is None:
        print("SKIPPED: installing and purging the package needs root or sudo without a "
              "password; run the tests as root (as CI does) to include it.")
        sys.exit(SKIPPED)
    if installed():
        print(f"SKIPPED: {PACKAGE} is installed on this machine already; this test installs "
              f"and purges it, so it leaves that copy alone. Purge it (apt-get purge {PACKAGE}) "
              "to include the test.")
        sys.exit(SKIPPED)
    InstallAndPurge.root = root
    unittest.main()


if __name__ == "__main__":
    main()
