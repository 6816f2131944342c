"""The release .exe as Windows reads it, read back with Debian's python3-pefile
(a reader that is not ours): its size, that it is stripped, that Windows may
move it and keeps its data from running, what it imports, its version
resource field by field, its manifest, and the language its resources are
filed under."""

import os
import re
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pefile

SOURCE = Path(os.environ.get("E2E_SOURCE_DIR") or Path(__file__).resolve().parents[2])
PROGRAM = Path(os.environ.get("WIN32_PROGRAM", ""))
# The developer's name as the build was configured with it.
DEVELOPER_NAME = os.environ.get("WIN32_DEVELOPER_NAME", "")

RUSSIAN = 0x0419
CODE_PAGE_1251 = 1251
# What a bare Windows has: the program must run without any DLL of its own.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "comctl32.dll",
               "msvcrt.dll", "advapi32.dll", "ole32.dll", "oleaut32.dll", "oleacc.dll"}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_7 = "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"


def project_version() -> str:
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(\s*\S+\s+VERSION\s+([0-9.]+)", text).group(1)


def title() -> str:
    text = (SOURCE / "ui" / "title.h").read_text(encoding="utf-8")
    return re.search(r'#define TITLE_TEXT "([^"]+)"', text).group(1)


def copyright_line() -> str:
    text = (SOURCE / "LICENSE").read_text(encoding="utf-8")
    return re.search(r"^Copyright .+$", text, re.MULTILINE).group(0)


class ReleaseExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(str(PROGRAM))

    def resources(self):
        """(type, id or name, language) of every resource."""
        found = []
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            for entry in kind.directory.entries:
                name = entry.id if entry.name is None else str(entry.name)
                for language in entry.directory.entries:
                    found.append((kind.id, name, language))
        return found

    def test_small_stripped_gui_program(self):
        size = PROGRAM.stat().st_size
        self.assertLess(size, 400 * 1024, f"the release .exe is {size} bytes")
        sections = [s.Name.rstrip(b"\0").decode() for s in self.pe.sections]
        self.assertFalse([s for s in sections if s.startswith(".debug")], sections)
        self.assertEqual(self.pe.FILE_HEADER.PointerToSymbolTable, 0, "no symbol table")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem,
                         pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])

    def test_aslr_and_dep(self):
        # Without its relocations the loader cannot move the image, whatever
        # the flags say.
        self.assertFalse(self.pe.FILE_HEADER.Characteristics
                         & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_RELOCS_STRIPPED"],
                         "relocations stripped")
        directory = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        self.assertGreater(directory.Size, 0, "a base relocation directory")
        blocks = getattr(self.pe, "DIRECTORY_ENTRY_BASERELOC", [])
        self.assertGreater(sum(len(block.entries) for block in blocks), 0, "relocations in it")

        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        for name in ("DYNAMIC_BASE", "HIGH_ENTROPY_VA", "NX_COMPAT"):
            self.assertTrue(flags & pefile.DLL_CHARACTERISTICS[f"IMAGE_DLLCHARACTERISTICS_{name}"],
                            f"{name} in DllCharacteristics 0x{flags:04x}")

    def test_imports_only_windows_system_dlls(self):
        imports = {entry.dll.decode().lower(): {i.name.decode() for i in entry.imports if i.name}
                   for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(set(imports), SYSTEM_DLLS, sorted(imports))
        # The two functions of the Windows API the program is made of: Beep
        # by import, the shell's by name at the first link, so that start-up
        # does not load the shell. COM, for what screen readers are told, is
        # loaded by name too, when the main window first shows.
        self.assertIn("Beep", imports["kernel32.dll"])
        data = bytes(self.pe.__data__)
        for library, function in (("shell32.dll", b"ShellExecuteW"),
                                  ("ole32.dll", b"CoCreateInstance")):
            self.assertNotIn(library, imports)
            self.assertIn(library.encode("utf-16-le"), data)
            self.assertIn(function + b"\0", data)
        self.assertNotIn("oleaut32.dll", imports)

    def test_version_resource_field_by_field(self):
        version = project_version()
        numbers = [int(part) for part in version.split(".")]
        self.assertEqual(len(numbers), 4)
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        as_numbers = [fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                      fixed.FileVersionLS >> 16, fixed.FileVersionLS & 0xFFFF]
        self.assertEqual(as_numbers, numbers)
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS),
                         (fixed.FileVersionMS, fixed.FileVersionLS))
        self.assertEqual(fixed.FileType, 1, "VFT_APP")

        tables = [table for info in self.pe.FileInfo[0] if info.Key == b"StringFileInfo"
                  for table in info.StringTable]
        self.assertEqual([t.LangID for t in tables], [b"041904E3"],
                         "one string table, Russian in code page 1251")
        strings = {k.decode(): v.decode("utf-8") for k, v in tables[0].entries.items()}
        self.assertTrue(DEVELOPER_NAME, "WIN32_DEVELOPER_NAME is set")
        self.assertEqual(strings, {"CompanyName": DEVELOPER_NAME,
                                   "FileDescription": title(), "InternalName": title(),
                                   "LegalCopyright": copyright_line(),
                                   "OriginalFilename": PROGRAM.name, "ProductName": title(),
                                   "FileVersion": version, "ProductVersion": version})
        translations = [var.entry for info in self.pe.FileInfo[0] if info.Key == b"VarFileInfo"
                        for var in info.Var]
        self.assertEqual(translations,
                         [{b"Translation": f"0x{RUSSIAN:04x} 0x{CODE_PAGE_1251:04x}"}])

    def test_manifest(self):
        manifests = [(name, language) for kind, name, language in self.resources()
                     if kind == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
        self.assertEqual([name for name, _ in manifests], [1],
                         "one application manifest, resource id 1")
        data = manifests[0][1].data.struct
        xml = self.pe.get_data(data.OffsetToData, data.Size)
        root = ElementTree.fromstring(xml)
        self.assertEqual(root.find(f"{ASM_V1}assemblyIdentity").get("version"), project_version())

        controls = [identity.attrib for identity in
                    root.iter(f"{ASM_V1}assemblyIdentity")
                    if identity.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([(c["version"], c["publicKeyToken"]) for c in controls],
                         [("6.0.0.0", "6595b64144ccf1df")], "common controls 6")

        settings = {element.tag.split("}")[1]: element.text.strip()
                    for element in root.iter() if element.tag.endswith(("dpiAware",
                                                                        "dpiAwareness"))}
        self.assertEqual(settings["dpiAware"], "true/pm")
        self.assertEqual(settings["dpiAwareness"].split(",")[0].strip(), "PerMonitorV2")

        supported = {os_.get("Id") for os_ in root.iter(f"{COMPATIBILITY}supportedOS")}
        self.assertIn(WINDOWS_10, supported)
        self.assertIn(WINDOWS_7, supported)
        level = root.find(f".//{ASM_V3}requestedExecutionLevel")
        self.assertEqual(level.get("level"), "asInvoker", "no elevation is asked for")

    def test_every_resource_is_filed_in_russian(self):
        resources = self.resources()
        kinds = {kind for kind, _, _ in resources}
        for wanted in ("RT_ICON", "RT_GROUP_ICON", "RT_VERSION", "RT_MANIFEST"):
            self.assertIn(pefile.RESOURCE_TYPE[wanted], kinds, wanted)
        self.assertEqual({(language.id, language.data.sublang) for _, _, language in resources},
                         {(RUSSIAN, 1)}, "LANG_RUSSIAN, SUBLANG_DEFAULT")

    def test_icon_is_one_16_by_16_picture_in_24_bit_colour(self):
        icons = [language for kind, _, language in self.resources()
                 if kind == pefile.RESOURCE_TYPE["RT_ICON"]]
        self.assertEqual(len(icons), 1)
        data = icons[0].data.struct
        header = self.pe.get_data(data.OffsetToData, 16)
        width, height = int.from_bytes(header[4:8], "little"), int.from_bytes(header[8:12],
                                                                              "little")
        bits = int.from_bytes(header[14:16], "little")
        self.assertEqual((width, height // 2, bits), (16, 16, 24))


if __name__ == "__main__":
    unittest.main()
