"""The program in each face that may stand in for the designed one, as on a
desktop that has that face alone (fontconfig set to one font folder): About's
first line reads whole, the name, its comma and the words after it, none
under another control, and the other captions are drawn whole. Read from
screenshots (kept in E2E_SHOTS_DIR) and the accessible extents."""

import tempfile
import unittest
from pathlib import Path

from harness.accessibility import Role
from harness.design import (ABOUT_CLIENT_SIZE, DEVELOPER_LINK, DEVELOPER_NAME, NEXT_CAPTION,
                            SITE_LINK)
from harness.faces import (FACE_FOLDERS, about_line_faults, about_line_labels, caption_inside,
                           fontconfig_file, letters_touching)
from harness.person import Person, ProgramTestCase, is_about, session
from harness.pictures import Rect, is_dark


class Faces(ProgramTestCase):
    """The Windows build's tests (tests/win32/test_wine_faces.py) run these too,
    with the faces Wine has."""

    faces = tuple(FACE_FOLDERS)

    def font_folder(self, face: str) -> Path:
        folder, package = FACE_FOLDERS[face]
        if not Path(folder).is_dir():
            self.fail(f"{face} is not installed (package {package})")
        return Path(folder)

    def run_in(self, face: str):
        """The program started on a desktop that has this face alone."""
        workdir = Path(tempfile.mkdtemp(prefix="faces-", dir=session().workdir))
        conf = fontconfig_file(str(self.font_folder(face)), workdir)
        user = Person(session(), f"faces-{face.replace(' ', '')}")
        user.program.env_changes["FONTCONFIG_FILE"] = str(conf)
        user.start()
        self.addCleanup(user.stop)
        self.addCleanup(self._report_if_failed, user)
        return user

    def check_face(self, face: str):
        user = self.run_in(face)
        box = user.wait_instruction()
        instruction = user.screenshot("1-instruction")
        label = box.find(Role.LABEL).rect
        fault = caption_inside(instruction, label.grown(1), 1)
        self.assertIsNone(fault, "the instruction")

        user.dismiss_box("Return")
        user.wait_main_window()
        user.click_answer("Нет")  # Next shows its caption in full colour once enabled
        main = user.main_node()
        question = user.screenshot("2-question")
        next_button = main.find(where=lambda n: n.name == NEXT_CAPTION and n.rect is not None)
        self.assertIsNone(caption_inside(question, next_button.rect.grown(-3), 1), "Next")
        for radio in main.find_all(Role.RADIO_BUTTON):
            r = radio.rect
            caption = Rect(r.x + r.h, r.y, r.w - r.h, r.h)
            self.assertIsNotNone(question.bbox(is_dark, caption), f"{radio.name} is drawn")
            self.assertEqual(question.count(is_dark, Rect(r.right - 1, r.y, 1, r.h)), 0,
                             f"the answer {radio.name} is cut by its button {r}")

        window = user.open_about()
        about = user.top(is_about)
        image = user.screenshot("3-about")
        client = window.rect
        sentence, developer, site = about_line_labels(about)
        ok = about.find(where=lambda n: n.name == "Ok" and n.rect is not None)
        faults = about_line_faults(image, client, sentence.rect, developer.rect, site.rect,
                                   ok.rect)
        self.assertEqual(faults, [], f"About's first line in {face}")
        self.assertFalse(letters_touching(image, developer.rect, len(DEVELOPER_NAME)),
                         f"the name's letters touch in {face}")
        return client, developer.rect, site.rect

    def test_each_face_alone(self):
        for face in self.faces:
            with self.subTest(face=face):
                self.check_face(face)

    def test_the_face_the_layout_is_tuned_to_keeps_the_design(self):
        client, developer, site = self.check_face("Liberation Sans")
        self.assertEqual((client.w, client.h), ABOUT_CLIENT_SIZE)
        self.assertEqual((developer.x - client.x, developer.y - client.y),
                         (DEVELOPER_LINK.x, DEVELOPER_LINK.y), "the name at its designed place")
        # Its hinted blanks run a pixel short of the designed face's, so the
        # sentence may go on a pixel or two later and push the site on as much.
        self.assertEqual(site.y - client.y, SITE_LINK.y)
        self.assertLessEqual(abs(site.x - client.x - SITE_LINK.x), 3,
                             "the site at its designed place, or a blank after the sentence")


if __name__ == "__main__":
    unittest.main()
