"""No display at start: one clear line on stderr and status 1, no abort."""

import os
import subprocess
import tempfile
import unittest

PROGRAM = os.environ["E2E_PROGRAM"]

# What the environment says about the display; None removes the variable.
CASES = {
    "unset": {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None},
    "no server there": {"DISPLAY": ":4093", "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": "xcb"},
    "no such platform": {"QT_QPA_PLATFORM": "nosuchplatform"},
}


class NoDisplay(unittest.TestCase):
    def test_one_line_and_status_1(self):
        for case, changes in CASES.items():
            with self.subTest(case=case), tempfile.TemporaryDirectory() as home:
                env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=home)
                for name, value in changes.items():
                    if value is None:
                        env.pop(name, None)
                    else:
                        env[name] = value
                result = subprocess.run([PROGRAM], env=env, capture_output=True, timeout=20,
                                        cwd=home)
                err = result.stderr.decode(errors="replace")
                self.assertEqual(result.returncode, 1, err)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(err.count("\n"), 1, err)
                self.assertTrue(err.startswith("sociability-test: "), err)
                self.assertEqual(os.listdir(home), [], "no core or other file left")


if __name__ == "__main__":
    unittest.main()
