"""The files `cmake --install` lays out, as the desktop and Debian read them."""

import configparser
import gzip
import re
import unittest
import xml.etree.ElementTree as ElementTree
from datetime import date
from pathlib import Path

from package_facts import APP_ID, ICON_SIZES, PACKAGE, SOURCE_DIR, icon_path, install_tree, run, \
    title, version

CYRILLIC = re.compile("[А-Яа-яЁё]")


class InstalledFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = install_tree()
        cls.root = Path(cls.stage.name)
        cls.usr = cls.root / "usr"
        cls.desktop_file = cls.usr / "share/applications" / f"{APP_ID}.desktop"
        cls.metainfo_file = cls.usr / "share/metainfo" / f"{APP_ID}.metainfo.xml"
        cls.doc = cls.usr / "share/doc" / PACKAGE

    @classmethod
    def tearDownClass(cls):
        cls.stage.cleanup()

    def desktop_entry(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str  # keys are case-sensitive
        parser.read(self.desktop_file, encoding="utf-8")
        return parser["Desktop Entry"]

    def metainfo(self):
        return ElementTree.parse(self.metainfo_file).getroot()

    # -- the program

    def test_program_is_installed_stripped_and_runnable(self):
        program = self.usr / "bin" / PACKAGE
        self.assertTrue(program.is_file(), f"{program} is missing")
        self.assertTrue(program.stat().st_mode & 0o111, "the program is not executable")
        described = run(["file", "-b", str(program)]).stdout
        self.assertIn("ELF", described)
        self.assertRegex(described, r"\bstripped\b")
        self.assertNotIn("not stripped", described)
        self.assertNotIn(".debug_info", run(["readelf", "-S", "-W", str(program)]).stdout)

    def test_every_path_is_under_the_prefix(self):
        found = {p.relative_to(self.root).parts[0] for p in self.root.iterdir()}
        self.assertEqual(found, {"usr"}, "something was installed outside the prefix")

    # -- the menu entry

    def test_desktop_entry_validates(self):
        result = run(["desktop-file-validate", str(self.desktop_file)], check=False)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_desktop_entry_names_the_program_its_icon_and_category(self):
        entry = self.desktop_entry()
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], title())
        self.assertRegex(entry["Comment"], CYRILLIC, "the comment is in Russian")
        self.assertEqual(entry["Terminal"], "false")
        self.assertIn("Education", entry["Categories"].split(";"))
        # The menu starts what the package installs, by the name on PATH.
        self.assertEqual(entry["Exec"], PACKAGE)
        self.assertTrue((self.usr / "bin" / entry["Exec"]).is_file())
        # The icon is found by name in the hicolor theme, in every size.
        self.assertEqual(entry["Icon"], APP_ID)
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertTrue(icon_path(self.root, size).is_file())
        scalable = self.usr / "share/icons/hicolor/scalable/apps" / f"{APP_ID}.svg"
        self.assertTrue(scalable.is_file())

    # -- the software centre's metadata

    def test_metainfo_validates(self):
        result = run(["appstreamcli", "validate", "--no-net", "--pedantic", "--explain",
                      str(self.metainfo_file)], check=False)
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 0, output)
        self.assertNotRegex(output, r"(?m)^[EW]:", output)

    def test_metainfo_carries_the_identity_in_russian(self):
        root = self.metainfo()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertRegex(APP_ID, r"^[a-z]+(\.[a-z0-9_]+){2,}$", "a reverse-DNS id")
        # A shortening of the title, word for word, for the software centre.
        name = root.findtext("name")
        self.assertRegex(name, CYRILLIC)
        self.assertTrue(set(name.split()) < set(title().split()), f"{name!r} against {title()!r}")
        self.assertRegex(root.findtext("summary"), CYRILLIC)
        description = "".join(root.find("description").itertext())
        self.assertRegex(description, CYRILLIC)
        self.assertTrue(root.findtext("developer/name").strip())
        self.assertTrue(APP_ID.startswith(root.find("developer").get("id") + "."))
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        launchable = root.find("launchable")
        self.assertEqual(launchable.get("type"), "desktop-id")
        self.assertEqual(launchable.text, self.desktop_file.name)

    def test_metainfo_release_is_this_version(self):
        releases = self.metainfo().find("releases").findall("release")
        self.assertTrue(releases, "no release")
        newest = releases[0]
        self.assertEqual(newest.get("version"), version())
        date.fromisoformat(newest.get("date"))

    # -- the man page

    def test_man_page_says_what_the_program_is_and_that_it_takes_no_options(self):
        page = self.usr / "share/man/man1" / f"{PACKAGE}.1.gz"
        self.assertTrue(page.is_file())
        result = run(["man", "--warnings", "-l", str(page)],
                     env={"MANWIDTH": "200", "LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"})
        self.assertEqual(result.stderr, "", "groff warns about the page")
        text = re.sub(r"\s+", " ", result.stdout)
        self.assertIn(f"{PACKAGE} - ", text, "a NAME line that whatis can read")
        self.assertIn(title(), text)
        self.assertIn("takes no options", text)
        self.assertIn(version(), text)

    # -- licence and changelog

    def test_licence_is_mit_and_the_copyright_file_is_machine_readable(self):
        licence = (SOURCE_DIR / "LICENSE").read_text(encoding="utf-8")
        self.assertTrue(licence.startswith("MIT License"))
        copyright_text = (self.doc / "copyright").read_text(encoding="utf-8")
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\n", copyright_text)
        self.assertIn("\nLicense: Expat\n", copyright_text)

        # The licence text in the copyright file is the LICENSE's, word for word.
        def words(text):
            return " ".join(text.split())
        grant = licence[licence.index("Permission is hereby granted"):]
        stanza = copyright_text[copyright_text.rindex("License: Expat\n") + 15:]
        stanza = "\n".join(line[1:] for line in stanza.splitlines() if line != " .")
        self.assertEqual(words(stanza), words(grant))

    def test_changelog_is_debian_and_names_this_version(self):
        path = self.doc / "changelog.Debian.gz"
        raw = path.read_bytes()
        self.assertEqual(raw[4:8], b"\0\0\0\0", "the gzip header keeps no time stamp")
        fields = run(["dpkg-parsechangelog", "--file", "-"],
                     input=gzip.decompress(raw).decode("utf-8")).stdout
        self.assertIn(f"\nVersion: {version()}-1\n", fields)
        self.assertIn(f"Source: {PACKAGE}\n", fields)
        release = self.metainfo().find("releases/release").get("date")
        changed = re.search(r"\nDate: (.+)\n", fields).group(1)
        self.assertEqual(run(["date", "-u", "-d", changed, "+%F"]).stdout.strip(), release,
                         "the changelog and the metadata date the release alike")


if __name__ == "__main__":
    unittest.main()
