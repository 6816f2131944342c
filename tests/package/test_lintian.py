"""Debian's own checker on the package, at its most particular: no error, no
warning, no information and no pedantic or experimental finding (the build
is hardened as Debian builds, so not even hardening-no-fortify-functions),
and nothing silenced but the one tag the package explains."""

import os
import re
import tempfile
import unittest

from package_facts import deb_path, run

LINTIAN = ["lintian", "--display-info", "--pedantic", "--display-experimental",
           "--tag-display-limit", "0"]
# Made by cpack and handed out beside the program, the package has no Debian
# bug asking for it to close (packaging/lintian-overrides says so too).
OVERRIDDEN = {"initial-upload-closes-no-bugs"}


class Lintian(unittest.TestCase):
    def setUp(self):
        self.deb = deb_path()
        self.assertTrue(self.deb.is_file(), f"{self.deb} was not made (package.deb makes it)")
        # Debian 12's lintian leaves a cache file (mldbm-elf-*) in its TMPDIR
        # after every run: a folder of the test's own takes it away.
        scratch = tempfile.TemporaryDirectory(prefix="lintian-")
        self.addCleanup(scratch.cleanup)
        self.env = dict(os.environ, TMPDIR=scratch.name)

    def test_package_passes_lintian(self):
        result = run([*LINTIAN, "--fail-on", "error,warning", str(self.deb)], timeout=140,
                     check=False, env=self.env)
        report = result.stdout + result.stderr
        print(f"lintian on {self.deb.name}:\n{report.strip() or '(nothing to report)'}")
        self.assertNotRegex(report, r"(?m)^[EWIPX]: ", report)
        self.assertEqual(result.returncode, 0, report)

    def test_only_the_explained_tag_is_overridden(self):
        # lintian counts shown overrides as findings, so this run's status says nothing.
        report = run([*LINTIAN, "--show-overrides", str(self.deb)], timeout=140,
                     check=False, env=self.env).stdout
        print(report.strip())
        overridden = set(re.findall(r"(?m)^O: [^:]+: (\S+)", report))
        self.assertEqual(overridden, OVERRIDDEN)


if __name__ == "__main__":
    unittest.main()
