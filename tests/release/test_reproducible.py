"""scripts/release.sh run twice on the same commit, in two fresh clones that
differ in everything a build must not depend on: the folder, the clock, the
time zone, the locale, the umask and the user. Every file in the two dist/
folders must be the same, byte for byte; where one is not, diffoscope's
report says where it differs."""

import os
import pwd
import shutil
import subprocess
import unittest
from pathlib import Path

SOURCE = Path(os.environ["RELEASE_SOURCE_DIR"])
WORK = Path(os.environ["RELEASE_WORK_DIR"])
# A build of the whole release on a loaded two-core machine takes about ten
# minutes; the limit only catches a build that hangs.
RELEASE_TIMEOUT = 700
BUILDER = "sociability-release"

# How the two builds differ, beyond their folders. The second one's clock
# runs 400 days ahead, in a time zone 5¾ hours off UTC.
FIRST = {"env": {"TZ": "UTC0", "LANG": "C.UTF-8"}, "umask": 0o022, "faketime": None}
SECOND = {"env": {"TZ": "Asia/Kathmandu", "LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"},
          "umask": 0o077, "faketime": "+400d"}


def other_user() -> pwd.struct_passwd | None:
    """A user of its own for the second build, where this test may make one."""
    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam(BUILDER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/bin/sh",
                        BUILDER], check=True)
        return pwd.getpwnam(BUILDER)


def clone(folder: Path, umask: int, commit: str) -> Path:
    """A fresh clone of COMMIT, checked out under UMASK."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.parent.mkdir(parents=True, exist_ok=True)
    old = os.umask(umask)
    try:
        subprocess.run(["git", "clone", "-q", "--no-hardlinks", str(SOURCE), str(folder)],
                       check=True)
        subprocess.run(["git", "-C", str(folder), "checkout", "-q", commit], check=True)
    finally:
        os.umask(old)
    return folder


def release(checkout: Path, variation: dict, user: pwd.struct_passwd | None) -> Path:
    env = {"PATH": os.environ["PATH"], "HOME": str(checkout.parent), **variation["env"]}
    command = ["bash", "scripts/release.sh"]
    if variation["faketime"]:
        command = ["faketime", "-f", variation["faketime"], *command]
    prefix = []
    if user:
        subprocess.run(["chown", "-R", f"{user.pw_uid}:{user.pw_gid}", str(checkout.parent)],
                       check=True)
        prefix = ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                  "--clear-groups", "--"]
        env["USER"] = env["LOGNAME"] = user.pw_name
    umask = variation["umask"]
    result = subprocess.run([*prefix, *command], cwd=checkout, env=env, timeout=RELEASE_TIMEOUT,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True,
                            preexec_fn=lambda: os.umask(umask))
    print(result.stdout[-3000:])
    if result.returncode != 0:
        raise AssertionError(f"scripts/release.sh failed in {checkout} ({result.returncode}):\n"
                             f"{result.stdout[-6000:]}")
    return checkout / "dist"


def diffoscope(first: Path, second: Path) -> str:
    result = subprocess.run(["diffoscope", "--no-progress", "--text", "-", "--max-report-size",
                             "200000", str(first), str(second)],
                            capture_output=True, text=True, timeout=300)
    return result.stdout + result.stderr


class ReproducibleRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.user = other_user()
        # Both from the commit under test when the test began, whatever is
        # committed meanwhile.
        commit = subprocess.run(["git", "-C", str(SOURCE), "rev-parse", "HEAD"], check=True,
                                capture_output=True, text=True).stdout.strip()
        cls.first = release(clone(WORK / "first" / "src", FIRST["umask"], commit), FIRST, None)
        cls.second = release(clone(WORK / "elsewhere" / "a deeper folder" / "src",
                                   SECOND["umask"], commit), SECOND, cls.user)

    def test_both_releases_hold_every_artefact(self):
        for dist in (self.first, self.second):
            names = sorted(path.name for path in dist.iterdir())
            kinds = {
                "Debian package": [n for n in names if n.endswith("_amd64.deb")],
                "Windows ZIP": [n for n in names if n.endswith("-windows-x64.zip")],
                "Windows installer": [n for n in names if n.endswith("-windows-x64.exe")],
                "web site ZIP": [n for n in names if n.endswith("-web.zip")],
                "source archive": [n for n in names if n.endswith("-source.tar.gz")],
                "checksums": [n for n in names if n == "SHA256SUMS"],
            }
            for kind, found in kinds.items():
                with self.subTest(dist=str(dist), kind=kind):
                    self.assertEqual(len(found), 1, f"{kind} in {names}")
            with self.subTest(dist=str(dist), check="SHA256SUMS"):
                listed = sorted(line.split(maxsplit=1)[1] for line in
                                (dist / "SHA256SUMS").read_text().splitlines())
                self.assertEqual(listed, [n for n in names if n != "SHA256SUMS"])
                subprocess.run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=dist,
                               check=True, capture_output=True)

    def test_every_file_is_the_same_byte_for_byte(self):
        first = sorted(path.name for path in self.first.iterdir())
        second = sorted(path.name for path in self.second.iterdir())
        self.assertEqual(first, second)
        for name in first:
            with self.subTest(file=name):
                a, b = self.first / name, self.second / name
                if a.read_bytes() != b.read_bytes():
                    self.fail(f"{name} differs between the two builds:\n{diffoscope(a, b)}")


if __name__ == "__main__":
    unittest.main()
