"""The Windows installer, as a person runs it, in a fresh 64-bit Wine prefix:
an older version installed silently (/S), the current one installed over it
in place, the program it installed started, and the uninstaller run, silently
too. The older version's installer is made here from the same build and
CPack configuration, with a lower version, the program changed by a byte and
one file more.

What the installer leaves is read where Windows keeps it: the files in the
prefix, the shortcut files (by lnkinfo), and the registry in the prefix's own
files, written out by the Wine server as it ends after every step.
"""
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness.wine_session import WINE, WineSession

SOURCE_DIR = Path(os.environ["E2E_SOURCE_DIR"])
BUILD_DIR = Path(os.environ["WIN32_BUILD_DIR"])
PACKAGE = "sociability-test"
PUBLISHER = "Ludrevan"
TITLE = "Оценка уровня общительности (тест Н.Ю.Варгунцева)"
INSTRUCTION_START = "Вашему вниманию предлагается несколько простых вопросов."
OLD_VERSION = "0.9.0.0"
# A file the older version had and the current one has not: an upgrade that
# only copied over the old files would leave it.
OLD_ONLY_FILE = "CHANGES-0.9.txt"

UNINSTALL_KEY = rf"Software\Microsoft\Windows\CurrentVersion\Uninstall\{PACKAGE}"
PROGRAM_DIR = Path("drive_c/Program Files") / PACKAGE
START_MENU = Path("drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs") / TITLE
WINDOWS_DIR = r"C:\Program Files" + "\\" + PACKAGE
# Where Windows keeps the devices it found (Wine 10 under ControlSet001, which
# CurrentControlSet stands for).
DEVICE_KEYS = tuple(rf"system\{control_set}\{part}"
                    for control_set in ("currentcontrolset", "controlset001")
                    for part in (r"control\class", "enum"))


def version() -> str:
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\([^)]*VERSION\s+([0-9.]+)", text).group(1)


def run(command, timeout, **kwargs):
    result = subprocess.run(command, timeout=timeout, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{command} failed ({result.returncode}):\n{result.stdout}")
    return result.stdout


def unescape(text: str) -> str:
    """A string as the Wine server writes it into a registry file: C escapes,
    and \\x with up to four hex digits for a character outside ASCII."""
    simple = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", "\\": "\\", '"': '"'}
    out, i = [], 0
    while i < len(text):
        if text[i] != "\\":
            out.append(text[i])
            i += 1
        elif text[i + 1] == "x":
            digits = re.match(r"[0-9a-fA-F]{1,4}", text[i + 2:]).group(0)
            out.append(chr(int(digits, 16)))
            i += 2 + len(digits)
        else:
            out.append(simple.get(text[i + 1], text[i + 1]))
            i += 2
    return "".join(out)


def read_registry(path: Path) -> dict[str, dict[str, str]]:
    """The keys of one of the prefix's registry files with their values, each
    as written (decoded for strings); the times the server notes are left out."""
    keys: dict[str, dict[str, str]] = {}
    values = None
    pending = ""
    for line in path.read_text(encoding="utf-8", errors="surrogateescape").splitlines():
        line = pending + line
        if line.endswith("\\") and not line.endswith("\\\\"):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("["):
            name = line[1:line.rindex("]")]
            values = keys.setdefault(unescape(name).lower(), {})
        elif values is not None and line and not line.startswith("#"):
            match = re.match(r'(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
            if match:
                name = "" if match.group(1) == "@" else unescape(match.group(1)[1:-1])
                value = match.group(2)
                if value.startswith('"') and value.endswith('"'):
                    value = unescape(value[1:-1])
                values[name.lower()] = value
    return keys


def shortcut_target(link: Path) -> str:
    """The local path a shortcut file points to, as Debian's lnkinfo reads it."""
    report = run(["lnkinfo", str(link)], 30)
    match = re.search(r"^\s*Local path\s*:\s*(.+?)\s*$", report, re.MULTILINE)
    if not match:
        raise AssertionError(f"no local path in {link.name}:\n{report}")
    # Newer lnkinfo (Debian 13's) writes each backslash twice.
    return match.group(1).replace("\\\\", "\\")


def registry(prefix: Path) -> dict[str, dict[str, dict[str, str]]]:
    """The keys of the machine's and the user's hives but the devices':
    Wine, as Windows, writes what it found of the display at every start."""
    hives = {name: read_registry(prefix / f"{name}.reg") for name in ("system", "user")}
    hives["system"] = {key: values for key, values in hives["system"].items()
                       if not key.startswith(DEVICE_KEYS)}
    return hives


def files(prefix: Path) -> dict[str, tuple]:
    """Every file and folder of drive C, with a file's size and time.

    An empty folder in a user's Temp is not counted: an uninstaller runs from
    a copy of itself there, so that it can remove its own folder, and leaves
    the copy and its folder for Windows to remove at the next start, in that
    order, so that the folder, not yet empty when its turn comes, stays. Temp
    is Windows' to empty; a file left there still counts."""
    found = {}
    root = prefix / "drive_c"
    for folder, dirs, names in os.walk(root):
        for name in dirs:
            path = Path(folder, name)
            if path.parent.name == "Temp" and not any(path.iterdir()):
                continue
            found[str(path.relative_to(root))] = ("folder",)
        for name in names:
            path = Path(folder, name)
            if path.is_symlink():
                found[str(path.relative_to(root))] = ("link", os.readlink(path))
                continue
            info = path.stat()
            found[str(path.relative_to(root))] = ("file", info.st_size, info.st_mtime_ns)
    return found


def make_installers(work: Path) -> tuple[Path, Path, bytes]:
    """The current installer from the build's CPack configuration, and an
    older one from the same, with a lower version, the program changed by a
    byte and one file more."""
    current_dir = work / "current"
    run(["cpack", "--config", str(BUILD_DIR / "CPackConfig.cmake"), "-G", "NSIS",
         "-B", str(current_dir)], 180, cwd=BUILD_DIR)
    current = current_dir / f"{PACKAGE}-{version()}-windows-x64.exe"
    # The program as CPack packed it (stripped).
    program = next(current_dir.glob(f"_CPack_Packages/*/NSIS/*/{PACKAGE}.exe")).read_bytes()

    staged = work / "older-files"
    staged.mkdir()
    (staged / f"{PACKAGE}.exe").write_bytes(program + b"\0")
    for name in ("README.md", "LICENSE"):
        shutil.copy(SOURCE_DIR / name, staged / name)
    (staged / OLD_ONLY_FILE).write_text("The older version's notes.\n")
    older_dir = work / "older"
    run(["cpack", "--config", str(BUILD_DIR / "CPackConfig.cmake"), "-G", "NSIS",
         "-B", str(older_dir), "-D", f"CPACK_PACKAGE_VERSION={OLD_VERSION}",
         "-D", f"CPACK_PACKAGE_FILE_NAME={PACKAGE}-{OLD_VERSION}-windows-x64",
         "-D", "CPACK_INSTALL_CMAKE_PROJECTS=", "-D", "CPACK_STRIP_FILES=OFF",
         "-D", f"CPACK_INSTALLED_DIRECTORIES={staged};."], 180, cwd=BUILD_DIR)
    return current, older_dir / f"{PACKAGE}-{OLD_VERSION}-windows-x64.exe", program


def difference(before, after) -> list[str]:
    """What changed between two states of a prefix, one line each."""
    (files_before, registry_before), (files_after, registry_after) = before, after
    lines = [f"file {state}: {name}"
             for state, names in (("added", files_after.keys() - files_before.keys()),
                                  ("removed", files_before.keys() - files_after.keys()),
                                  ("changed", {n for n in files_after.keys() & files_before.keys()
                                               if files_after[n] != files_before[n]}))
             for name in sorted(names)]
    for hive, keys_after in registry_after.items():
        keys_before = registry_before[hive]
        for key in sorted(keys_after.keys() | keys_before.keys()):
            if key not in keys_before or key not in keys_after:
                lines.append(f"{hive}: key {'added' if key in keys_after else 'removed'}: {key}")
                continue
            old, new = keys_before[key], keys_after[key]
            for name in sorted(old.keys() | new.keys()):
                if old.get(name) != new.get(name):
                    lines.append(f"{hive}: {key} [{name}]: {old.get(name)!r} -> {new.get(name)!r}")
    return lines


class Installer(unittest.TestCase):
    """One prefix through a person's whole use: an older version installed,
    the current one installed over it, the program started, and the current
    one uninstalled."""
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="installer-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.current, cls.older, cls.program = make_installers(cls.work)

    def setUp(self):
        self.session = WineSession("desktop", name="installer")
        self.session.__enter__()
        self.addCleanup(self.session.stop)
        # Wine's menu builder mirrors every Start-menu shortcut into the Linux
        # desktop's menus and notes them in the registry: Wine's own doing,
        # which a Windows has not, and which would stand between the
        # installer's traces and what Windows keeps.
        self.session.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
        self.prefix = Path(self.session.env["WINEPREFIX"])
        self.said: list[tuple[str, str]] = []

    def wine(self, *args: str) -> None:
        said = run([WINE, *args], 120, env=self.session.env)
        self.said.append((" ".join(args), said))
        # The uninstaller goes on in a copy of itself after it returns.
        self.session.settle()

    def what_wine_said(self) -> str:
        """Each step's output, and the program's log: where a process of
        the prefix crashed, Wine says which, and starts its debugger, whose
        settings are then in the prefix."""
        said = list(self.said)
        probe = self.session.workdir / "probe.log"
        if probe.exists():
            said.append(("the probe and Wine's desktop", probe.read_text(errors="replace")))
        return "\n".join(f"--- {step}:\n{text[-2000:]}" for step, text in said if text.strip())

    def state(self):
        return files(self.prefix), registry(self.prefix)

    def uninstall_entry(self) -> dict[str, str]:
        return registry(self.prefix)["system"].get(UNINSTALL_KEY.lower(), {})

    def assert_installed(self, expected_version: str, program: bytes, extra: list[str]) -> None:
        program_dir = self.prefix / PROGRAM_DIR
        self.assertEqual(sorted(p.name for p in program_dir.iterdir()),
                         sorted([f"{PACKAGE}.exe", "README.md", "LICENSE", "Uninstall.exe", *extra]))
        self.assertEqual((program_dir / f"{PACKAGE}.exe").read_bytes(), program)

        menu = self.prefix / START_MENU
        self.assertEqual(sorted(p.name for p in menu.iterdir()),
                         sorted([f"{TITLE}.lnk", "Uninstall.lnk"]))
        for link, target in ((f"{TITLE}.lnk", f"{PACKAGE}.exe"), ("Uninstall.lnk", "Uninstall.exe")):
            with self.subTest(shortcut=link):
                path = shortcut_target(menu / link).replace("\\.\\", "\\")
                self.assertEqual(path.lower(), f"{WINDOWS_DIR}\\{target}".lower())

        entry = self.uninstall_entry()
        self.assertEqual({name: entry.get(name.lower()) for name in (
            "DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "UninstallString")}, {
            "DisplayName": TITLE,
            "DisplayVersion": expected_version,
            "Publisher": PUBLISHER,
            "DisplayIcon": f"{WINDOWS_DIR}\\{PACKAGE}.exe",
            "UninstallString": f'"{WINDOWS_DIR}\\Uninstall.exe"',
        })

    def test_installs_upgrades_in_place_starts_and_uninstalls_without_a_trace(self):
        self.session.settle()
        pristine = self.state()

        # A fresh install, silent: the older version, the same installer but
        # for the version and what it holds.
        self.wine(str(self.older), "/S")
        self.assert_installed(OLD_VERSION, self.program + b"\0", [OLD_ONLY_FILE])

        # The current one over it, in place: the older one's file goes.
        self.wine(str(self.current), "/S")
        self.assert_installed(version(), self.program, [])
        key_names = [k for k in registry(self.prefix)["system"] if PACKAGE in k]
        self.assertEqual(sorted(key_names), sorted([UNINSTALL_KEY.lower(),
                                                    rf"software\{PUBLISHER}\{PACKAGE}".lower()]))

        # The installed program starts, from the installed folder.
        program = self.session.start_program(program=f"{WINDOWS_DIR}\\{PACKAGE}.exe")
        box = self.session.wait_window("the instruction box", lambda w: w.cls == "ToolkitMessage"
                                       and any(c["text"].startswith(INSTRUCTION_START)
                                               for c in w.controls), 60)
        self.assertEqual(box.title, TITLE)
        self.session.processes.end(program)
        self.said.append(("the program", Path(program.log).read_text(errors="replace")))

        self.wine(f"{WINDOWS_DIR}\\Uninstall.exe", "/S")
        # What is left for Windows' next start (the uninstaller's copy of
        # itself) goes then.
        self.wine("wineboot", "--restart")
        changes = difference(pristine, self.state())
        self.assertFalse(changes, "the uninstaller left the prefix other than it found it:\n"
                         + "\n".join(changes) + "\nwhat Wine said:\n" + self.what_wine_said())


if __name__ == "__main__":
    unittest.main()
