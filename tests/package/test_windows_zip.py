"""The Windows build's ZIP, from the same CPack configuration as the Debian
package: the stripped release program with the README and the licence, and
the program carrying the project's version and title."""

import os
import unittest
import zipfile
from pathlib import Path

import pefile

from package_facts import PACKAGE, SOURCE_DIR, WORK_DIR, run, title, version


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The windows-release build that the Wine tests run, made once for
        # both by their set-up test (tests/harness/prepare.py) in a folder of its
        # own, so that a person's build/windows-release is left as it is.
        build = Path(os.environ["PACKAGE_WINDOWS_BUILD_DIR"])
        cls.zip_path = build / "packages" / f"{PACKAGE}-{version()}-windows-x64.zip"
        cls.zip_path.unlink(missing_ok=True)
        run(["cpack", "--config", str(build / "CPackConfig.cmake"), "-G", "ZIP"], 120, cwd=build)
        cls.extracted = WORK_DIR / "windows-zip"
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.names = archive.namelist()
            archive.extractall(cls.extracted)
        cls.top = f"{PACKAGE}-{version()}-windows-x64"

    def test_zip_holds_the_program_the_readme_and_the_licence(self):
        self.assertEqual(sorted(self.names), sorted(
            f"{self.top}/{name}" for name in (f"{PACKAGE}.exe", "README.md", "LICENSE")))
        for name in ("README.md", "LICENSE"):
            with self.subTest(file=name):
                self.assertEqual((self.extracted / self.top / name).read_bytes(),
                                 (SOURCE_DIR / name).read_bytes())

    def test_program_is_a_stripped_windows_program(self):
        program = pefile.PE(str(self.extracted / self.top / f"{PACKAGE}.exe"))
        try:
            self.assertEqual(program.OPTIONAL_HEADER.Subsystem,
                             pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
            sections = [s.Name.rstrip(b"\0").decode() for s in program.sections]
            self.assertFalse([s for s in sections if s.startswith((".debug", "/"))],
                             f"debugging sections are left in the program: {sections}")
            self.assertEqual(program.FILE_HEADER.PointerToSymbolTable, 0,
                             "the symbol table is left in the program")
        finally:
            program.close()

    def test_program_carries_the_version_and_the_title(self):
        program = pefile.PE(str(self.extracted / self.top / f"{PACKAGE}.exe"))
        try:
            strings = {}
            for info in program.FileInfo[0]:
                for table in getattr(info, "StringTable", []):
                    strings.update({k.decode(): v.decode("utf-8", "replace")
                                    for k, v in table.entries.items()})
            fixed = program.VS_FIXEDFILEINFO[0]
        finally:
            program.close()
        parts = tuple(int(p) for p in version().split("."))
        self.assertEqual((fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                          fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF), parts)
        self.assertEqual(strings.get("FileVersion"), version())
        self.assertEqual(strings.get("ProductVersion"), version())
        self.assertEqual(strings.get("FileDescription"), title())


if __name__ == "__main__":
    unittest.main()
