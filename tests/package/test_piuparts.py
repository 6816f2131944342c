"""piuparts, Debian's own check of a package, in a clean root of this
machine's Debian that it makes from the archive: the package installed,
removed and purged without leaving a file behind or taking one that is not
its own, and then an upgrade from an earlier version of it (made here from
this one, under a lower version) to this one, and purged again.

piuparts needs root; without it the test reports itself skipped.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from package_facts import PACKAGE, WORK_DIR, deb_path, run

SKIPPED = int(os.environ.get("PACKAGE_SKIPPED", "77"))
# piuparts makes its root with debootstrap from the archive, twice over for
# the two tests: six minutes on a quiet machine for the first alone, most of
# it fetching, and up to twenty on a machine loaded far beyond its cores.
# The limit only catches one that hangs.
PIUPARTS_TIMEOUT = 1800
# In a Debian 13 root, Debian 12's piuparts reports a folder that Debian 13's
# debconf makes for its cache as left behind by any package, Debian's own
# included (libqt6widgets6 gets the same report): it is debconf's, not ours,
# and it is left out by name on Debian 13, whichever piuparts runs there.
IGNORED = {"trixie": ["/var/cache/debconf/tmp.ci/"]}


def codename() -> str:
    text = Path("/etc/os-release").read_text()
    return re.search(r"(?m)^VERSION_CODENAME=(\S+)$", text).group(1)


def mirror() -> str:
    """The Debian mirror this machine's apt sources name, for piuparts' root."""
    sources = [Path("/etc/apt/sources.list"), *sorted(Path("/etc/apt/sources.list.d").glob("*"))]
    for source in sources:
        try:
            text = source.read_text()
        except OSError:
            continue
        for url in re.findall(r"(?:^deb|^URIs:)\s+(?:\[[^]]*\]\s+)?(\S+)", text, re.M):
            if "security" not in url:
                return url
    raise AssertionError("no Debian mirror is named in /etc/apt/sources.list(.d)")


def earlier_version(deb: Path, repository: Path) -> str:
    """This package again under a version just below its own, in a folder apt
    reads as a repository; its version."""
    version = run(["dpkg-deb", "--field", str(deb), "Version"]).stdout.strip()
    upstream, revision = version.rsplit("-", 1)
    earlier = f"{upstream}~earlier-{revision}"
    run(["dpkg", "--compare-versions", earlier, "lt", version])
    with tempfile.TemporaryDirectory(prefix="earlier-", dir=WORK_DIR) as tree:
        run(["dpkg-deb", "--raw-extract", str(deb), tree])
        control = Path(tree, "DEBIAN", "control")
        control.write_text(re.sub(r"(?m)^Version: .*$", f"Version: {earlier}",
                                  control.read_text()))
        run(["dpkg-deb", "--root-owner-group", "--build", tree,
             str(repository / f"{PACKAGE}_{earlier}.deb")])
    packages = run(["dpkg-scanpackages", "--multiversion", "."], cwd=repository).stdout
    (repository / "Packages").write_text(packages)
    return earlier


class Piuparts(unittest.TestCase):
    def test_install_remove_purge_and_upgrade(self):
        deb = deb_path()
        self.assertTrue(deb.is_file(), f"{deb} was not made (package.deb makes it)")
        repository = WORK_DIR / "earlier-repository"
        shutil.rmtree(repository, ignore_errors=True)
        repository.mkdir(parents=True)
        earlier = earlier_version(deb, repository)
        log = WORK_DIR / "piuparts.log"
        suite = codename()
        command = ["piuparts", "--distribution", suite, "--mirror", mirror(),
                   f"--bindmount={repository}",
                   f"--extra-repo=deb [trusted=yes] file://{repository} ./",
                   f"--log-file={log}",
                   *(f"--ignore={path}" for path in IGNORED.get(suite, [])), str(deb)]
        print(" ".join(command))
        result = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=PIUPARTS_TIMEOUT)
        report = log.read_text() if log.exists() else result.stdout + result.stderr
        summary = "\n".join(re.findall(r"(?m)^.*(?:INFO|ERROR|FAIL).*$", report)[-40:])
        print(summary)
        self.assertEqual(result.returncode, 0, report[-20000:])
        # Both tests ran, the second one from the earlier version this test made.
        self.assertRegex(report, r"PASS: Installation and purging test")
        self.assertRegex(report, rf"{re.escape(PACKAGE)}.*{re.escape(earlier)}")
        self.assertRegex(report, r"PASS: Installation, upgrade and purging tests?")


def main():
    if os.geteuid() != 0:
        print("SKIPPED: piuparts makes a Debian root of its own and needs root for it; run "
              "the tests as root (as CI does) to include it.")
        sys.exit(SKIPPED)
    unittest.main()


if __name__ == "__main__":
    main()
