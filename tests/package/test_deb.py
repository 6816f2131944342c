"""The Debian package that `cpack --preset deb` makes from this build: its
control fields, its dependencies worked out from the binary, and its files."""

import re
import shutil
import tempfile
import unittest
from pathlib import Path

from package_facts import APP_ID, BUILD_DIR, PACKAGE, SOURCE_DIR, WORK_DIR, deb_path, run, version


def make_deb() -> Path:
    """Packs the build as a user does; another build folder than the preset's is
    packed from its own CPack configuration, the same thing the preset runs."""
    deb = deb_path()
    deb.unlink(missing_ok=True)
    if BUILD_DIR.resolve() == (SOURCE_DIR / "build" / "default").resolve():
        run(["cpack", "--preset", "deb"], timeout=150, cwd=SOURCE_DIR)
    else:
        run(["cpack", "--config", str(BUILD_DIR / "CPackConfig.cmake"), "-G", "DEB"],
            timeout=150, cwd=BUILD_DIR)
    return deb


EXPECTED_FILES = {
    f"usr/bin/{PACKAGE}",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"usr/share/man/man1/{PACKAGE}.1.gz",
    f"usr/share/doc/{PACKAGE}/copyright",
    f"usr/share/doc/{PACKAGE}/changelog.Debian.gz",
    f"usr/share/lintian/overrides/{PACKAGE}",
} | {f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (16, 32, 48, 64, 128, 256)}


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.deb = make_deb()

    def field(self, name: str) -> str:
        return run(["dpkg-deb", "--field", str(self.deb), name]).stdout.strip()

    def test_package_is_made_under_its_name_and_version(self):
        self.assertTrue(self.deb.is_file(), f"{self.deb} was not made")
        self.assertEqual(self.field("Package"), PACKAGE)
        self.assertEqual(self.field("Version"), f"{version()}-1")

    def test_control_fields(self):
        self.assertEqual(self.field("Section"), "education")
        self.assertEqual(self.field("Priority"), "optional")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        self.assertRegex(self.field("Homepage"), r"^https?://")
        summary, *extended = self.field("Description").splitlines()
        self.assertTrue(summary and len(summary) <= 80)
        self.assertTrue(extended, "the description has no extended text")

    def test_dependencies_come_from_the_libraries_the_program_links(self):
        depends = {re.split(r"[\s(]", item.strip())[0]
                   for item in self.field("Depends").split(",") if item.strip()}
        program = self.deb_binary()
        libraries = re.findall(r"=> (/\S+)", run(["ldd", str(program)]).stdout)
        needed = re.findall(r"\(NEEDED\).*\[(.+)\]", run(["readelf", "-d", str(program)]).stdout)
        self.assertTrue(needed)
        for library in needed:
            with self.subTest(library=library):
                path = next(p for p in libraries if p.endswith("/" + library))
                owner = self.owner(path)
                self.assertIn(owner, depends, f"{library} comes from {owner}")

    def test_what_is_opened_at_run_time_is_recommended(self):
        # The tone loads the sound library by name, the links run the
        # desktop's opener, and fontconfig finds the face the windows are
        # tuned to: none is a NEEDED entry of the binary.
        program = self.deb_binary()
        needed = run(["readelf", "-d", str(program)]).stdout
        self.assertNotIn("libasound", needed)
        recommends = {re.split(r"[\s(]", item.strip())[0]
                      for item in self.field("Recommends").split(",") if item.strip()}
        self.assertEqual(recommends, {"libasound2", "xdg-utils", "fonts-liberation"})

    def deb_binary(self) -> Path:
        tree = Path(tempfile.mkdtemp(dir=WORK_DIR))
        self.addCleanup(shutil.rmtree, tree)
        run(["dpkg-deb", "--extract", str(self.deb), str(tree)])
        return tree / "usr/bin" / PACKAGE

    @staticmethod
    def owner(path: str) -> str:
        # With merged /usr a library is known to dpkg under either spelling.
        candidates = [path, path.removeprefix("/usr")] if path.startswith("/usr/") else \
            [path, "/usr" + path]
        for candidate in candidates:
            found = run(["dpkg", "-S", candidate], check=False)
            if found.returncode == 0:
                return found.stdout.split(":")[0].strip()
        raise AssertionError(f"no package owns {path}")

    def test_holds_exactly_the_installed_files(self):
        listing = run(["dpkg-deb", "--contents", str(self.deb)]).stdout.splitlines()
        files = {line.split()[-1].removeprefix("./") for line in listing if not line.startswith("d")}
        self.assertEqual(files, EXPECTED_FILES)
        for line in listing:
            with self.subTest(entry=line.split()[-1]):
                self.assertIn(" root/root ", line)
                mode = line.split()[0]
                self.assertIn(mode, ("drwxr-xr-x", "-rwxr-xr-x", "-rw-r--r--"))


if __name__ == "__main__":
    unittest.main()
