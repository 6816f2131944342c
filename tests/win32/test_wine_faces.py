"""About's first line and the other captions of the Windows build under Wine,
in each face Wine may stand in with (tests/e2e/test_faces.py): Wine's own
fonts alone, as `apt-get install wine` gives them (Tahoma stands in), and
with the Linux side's Liberation Sans beside them, which stands in before
Tahoma. Each has its own prefix and display, with fontconfig limited to that
face's folder. (DejaVu Sans comes after Tahoma, which Wine always has.)"""

import atexit
import os
import shutil
import tempfile
from pathlib import Path


from e2e import test_faces
from harness.faces import fontconfig_file
from harness.wine_person import WineTestCase, main
from harness.wine_session import WineSession

WINE_ALONE = "Wine's own fonts"


class Faces(WineTestCase, test_faces.Faces):
    faces = (WINE_ALONE, "Liberation Sans")
    face = WINE_ALONE

    def wine(self) -> WineSession:
        key = ("faces", self.face)
        if key not in WineTestCase._sessions:
            folder = None if self.face == WINE_ALONE else str(self.font_folder(self.face))
            fonts = tempfile.mkdtemp(prefix="wine-fonts-")
            atexit.register(shutil.rmtree, fonts, True)  # Wine reads it only as it starts
            conf = fontconfig_file(folder, Path(fonts))
            # The session hands its environment, read now, to Wine and the
            # program. A fresh prefix, not the prepared one: Wine's registry
            # there keeps the Linux fonts it found when it was made.
            changes = {"FONTCONFIG_FILE": str(conf), "WIN32_TEMPLATE": None}
            before = {name: os.environ.get(name) for name in changes}
            for name, value in changes.items():
                os.environ.pop(name, None)
                if value is not None:
                    os.environ[name] = value
            try:
                session = WineSession("desktop", self.dpi, name=self.face.replace(" ", ""))
                session.__enter__()
            finally:
                for name, value in before.items():
                    os.environ.pop(name, None)
                    if value is not None:
                        os.environ[name] = value
            WineTestCase._sessions[key] = session
        return WineTestCase._sessions[key]

    def run_in(self, face: str):
        self.face = face
        return self.person(f"faces-{face.replace(' ', '').replace(chr(39), '')}")


if __name__ == "__main__":
    main()
