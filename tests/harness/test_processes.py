"""The harness's own processes: a desktop, as it ends, ends what it started
and the helpers those left behind in sessions of their own (as Wine's server
and services leave theirs), and nothing of another desktop still in use
beside it: a test may hold several at once, a Wine session for each face."""

import os
import shutil
import tempfile
import unittest
from pathlib import Path

from harness.processes import Processes, wait_for


def running(pid: int) -> bool:
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class DesktopsApart(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="desktops-"))
        self.addCleanup(shutil.rmtree, self.folder, True)

    def desktop_with_helper(self, name: str) -> tuple[Processes, int]:
        """A desktop whose one process leaves a helper and ends; the helper's pid."""
        desktop = Processes()
        self.addCleanup(desktop.end_all)
        pid_file = self.folder / f"helper-{name}"
        desktop.start("leaver", ["sh", "-c", f"setsid sleep 300 & echo $! > {pid_file}"],
                      dict(os.environ), self.folder / "leaver.log")
        return desktop, int(wait_for("the helper's pid", lambda: pid_file.exists()
                                     and pid_file.read_text().strip(), 5.0))

    def test_a_desktop_ends_its_own_helpers_and_no_other(self):
        first, first_helper = self.desktop_with_helper("first")
        second, second_helper = self.desktop_with_helper("second")
        first.end_all()
        self.assertFalse(running(first_helper), "the desktop's own helper outlived it")
        self.assertTrue(running(second_helper), "another desktop's helper was ended with it")
        second.end_all()
        self.assertFalse(running(second_helper))


if __name__ == "__main__":
    unittest.main()
