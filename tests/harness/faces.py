"""About's first line and the other captions, read from a screenshot: every
part drawn whole and clear of the controls beside it, whatever face stands in
for the designed one. Shared by the Linux build (test_faces.py) and the
Windows build under Wine (tests/win32/test_wine_faces.py); both give the
labels' extents as the accessibility tree reads them."""

from __future__ import annotations

from pathlib import Path
from typing import Optional

from .accessibility import Node
from .design import DEVELOPER_NAME, SITE_HOST
from .pictures import Image, Rect, is_dark, is_link_blue

# The most a caption's letters are closed up, in pixels a letter: beyond it
# letters would touch, and a label grows instead.
MOST_CLOSING_UP = 0.25

# Faces with Cyrillic that Debian packages, each in a folder of its own.
FACE_FOLDERS = {
    "DejaVu Sans": ("/usr/share/fonts/truetype/dejavu", "fonts-dejavu-core"),
    "Noto Sans": ("/usr/share/fonts/truetype/noto", "fonts-noto-core"),
    "FreeSans": ("/usr/share/fonts/truetype/freefont", "fonts-freefont-ttf"),
    "Liberation Sans": ("/usr/share/fonts/truetype/liberation", "fonts-liberation"),
}


def fontconfig_file(folder: Optional[str], workdir: Path) -> Path:
    """A fontconfig set-up that gives a program the fonts of one folder alone
    (none at all for None), with Debian's rules for them."""
    workdir.mkdir(parents=True, exist_ok=True)
    path = workdir / "fonts.conf"
    listed = f"<dir>{folder}</dir>" if folder else ""
    path.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    f"<fontconfig>{listed}<cachedir>{workdir / 'cache'}</cachedir>"
                    '<include ignore_missing="yes">/etc/fonts/conf.d</include></fontconfig>\n')
    return path


def is_strong_blue(p: tuple[int, int, int]) -> bool:
    """The link colour at full strength, not its antialiased fringe."""
    return p[0] <= 100 and p[1] <= 100 and p[2] >= 200


def columns(image: Image, predicate, rect: Rect) -> list[int]:
    """The columns of rect that hold ink."""
    return [x for x in range(rect.x, rect.right)
            if image.count(predicate, Rect(x, rect.y, 1, rect.h))]


def glyph_rows(image: Image, link: Rect) -> Rect:
    """The rows of a link above its underline (its lowest row of blue)."""
    underline = max((y for _, y in image.points(is_link_blue, link)), default=link.bottom)
    return Rect(link.x, link.y, link.w, max(1, underline - 1 - link.y))


def about_line_labels(about: Node) -> tuple[Node, Node, Node]:
    """The sentence, the developer's name and the site's host."""
    labels = about.walk()
    found = {}
    for node in labels:
        if node.rect is None:
            continue
        if node.name.startswith("Разработал"):
            found.setdefault("sentence", node)
        elif node.name == DEVELOPER_NAME:
            found.setdefault("developer", node)
        elif node.name == SITE_HOST:
            found.setdefault("site", node)
    missing = {"sentence", "developer", "site"} - found.keys()
    if missing:
        raise AssertionError(f"About has no {sorted(missing)} label:\n{about.outline()}")
    return found["sentence"], found["developer"], found["site"]


def about_line_faults(image: Image, client: Rect, sentence: Rect, developer: Rect,
                      site: Rect, ok: Rect) -> list[str]:
    """What keeps About's first line from reading as its sentence: a part cut,
    hidden under another, run into its neighbour, or out of the dialog."""
    faults = []
    for name, rect in (("sentence", sentence), ("developer", developer), ("site", site)):
        if not client.contains(rect):
            faults.append(f"the {name} label {rect} reaches out of the dialog {client}")
        if rect.x < ok.right and ok.x < rect.right and rect.y < ok.bottom and ok.y < rect.bottom:
            faults.append(f"the {name} label {rect} lies over Ok {ok}")

    # Each caption drawn, and not cut by its label: a cut one runs at full
    # strength into the label's last column.
    for name, rect, ink in (("sentence", sentence, is_dark),
                            ("developer", glyph_rows(image, developer), is_strong_blue),
                            ("site", glyph_rows(image, site), is_strong_blue)):
        if image.bbox(ink, rect) is None:
            faults.append(f"the {name} caption is not drawn in {rect}")
        elif image.count(ink, Rect(rect.right - 1, rect.y, 1, rect.h)):
            faults.append(f"the {name} caption runs into the last column of {rect}: cut off")

    # Nothing of the sentence under the links, which would hide it or mix
    # with their letters.
    for name, rect in (("developer", developer), ("site", site)):
        dark = image.bbox(is_dark, rect)
        if dark is not None:
            faults.append(f"the sentence's ink shows at {dark} under the {name} link {rect}")

    row = Rect(sentence.x, sentence.y, max(sentence.right, site.right) - sentence.x, sentence.h)
    dark = columns(image, is_dark, row)
    name_ink = columns(image, is_strong_blue, glyph_rows(image, developer))
    host_ink = columns(image, is_strong_blue, glyph_rows(image, site))
    if not dark or not name_ink or not host_ink:
        return faults
    before = [x for x in dark if x < name_ink[0]]
    after = [x for x in dark if x > name_ink[-1]]
    if not before or name_ink[0] - before[-1] < 2:
        faults.append(f"'Разработал' does not end clear before the name (ink to "
                      f"{before[-1] if before else None}, name from {name_ink[0]})")
    # The comma right after the name, then the words up to the site.
    if not after or after[0] - name_ink[-1] > 4:
        faults.append(f"no comma right after the name (name to {name_ink[-1]}, "
                      f"sentence again from {after[0] if after else None})")
    elif after[-1] - after[0] < 60:
        faults.append(f"the words after the name are missing (ink {after[0]}..{after[-1]})")
    if after and host_ink[0] - after[-1] < 2:
        faults.append(f"'для сайта' runs into the site (ink to {after[-1]}, site from "
                      f"{host_ink[0]})")
    return faults


def letters_touching(image: Image, link: Rect, letters: int) -> bool:
    """Whether a link's letters are closed up until they touch: fewer runs of
    full-strength ink, apart by a column without it, than it has letters,
    less the few pairs any face joins."""
    runs, last = 0, None
    for x in columns(image, is_strong_blue, glyph_rows(image, link)):
        if last is None or x > last + 1:
            runs += 1
        last = x
    return runs < letters - 2


def caption_inside(image: Image, rect: Rect, margin: int) -> Optional[str]:
    """A fault when the dark ink in rect reaches within `margin` of its edges."""
    ink = image.bbox(is_dark, rect)
    if ink is None:
        return f"no caption drawn in {rect}"
    if not rect.grown(-margin).contains(ink):
        return f"the caption's ink {ink} reaches the edge of {rect}"
    return None
