"""The program's icons as installed: every size there, of the size it claims,
in the program's design, and drawn for its size rather than blown up from a
smaller one."""

import runpy
import unittest
from pathlib import Path

from PIL import Image

from package_facts import APP_ID, ICON_SIZES, SOURCE_DIR, icon_path, install_tree, run

# The four colours of the design: outline, blue bubble, orange bubble, ground.
PALETTE = ((0x20, 0x28, 0x40), (0x2F, 0x6F, 0xD8), (0xF0, 0x8A, 0x24), (0xFF, 0xFF, 0xFF))


def designed_picture() -> Image.Image:
    """The 16 x 16 picture the program gives its windows, from AppIcon.cpp."""
    read_picture = runpy.run_path(str(SOURCE_DIR / "ui" / "make_icon.py"))["read_picture"]
    rows = read_picture((SOURCE_DIR / "ui" / "AppIcon.cpp").read_text(encoding="utf-8"))
    picture = Image.new("RGB", (16, 16))
    picture.putdata([tuple(pixel) for row in rows for pixel in row])
    return picture


def on_white(image: Image.Image) -> Image.Image:
    """The icon as a light menu shows it."""
    rgba = image.convert("RGBA")
    ground = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
    return Image.alpha_composite(ground, rgba).convert("RGB")


def nearest_colour(pixel) -> int:
    return min(range(len(PALETTE)),
               key=lambda i: sum((a - b) ** 2 for a, b in zip(pixel, PALETTE[i])))


def made_of_blocks(image: Image.Image, block: int) -> bool:
    """True when the picture is block x block squares of one colour each: what
    a smaller picture blown up by pixel doubling looks like."""
    width, height = image.size
    pixels = image.load()
    for top in range(0, height, block):
        for left in range(0, width, block):
            first = pixels[left, top]
            for y in range(top, top + block):
                for x in range(left, left + block):
                    if pixels[x, y] != first:
                        return False
    return True


def share_between_colours(image: Image.Image) -> float:
    """The share of pixels that are none of the design's colours. A redrawn
    picture has them only along its edges, a thin line at any size; a
    picture smoothed up from 16 px has them across every edge's whole blur."""
    def between(pixel):
        return min(max(abs(a - b) for a, b in zip(pixel, colour)) for colour in PALETTE) > 24
    data = list(image.getdata())
    return sum(1 for pixel in data if between(pixel)) / len(data)


class Icons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = install_tree()
        cls.root = Path(cls.stage.name)
        cls.design = designed_picture()

    @classmethod
    def tearDownClass(cls):
        cls.stage.cleanup()

    def icon(self, size: int) -> Image.Image:
        with Image.open(icon_path(self.root, size)) as image:
            self.assertEqual(image.format, "PNG")
            self.assertEqual(image.size, (size, size), f"the {size} px icon's own size")
            image.load()
            return image

    def test_every_size_is_there_with_the_size_it_claims(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.icon(size)

    def test_the_16_px_icon_is_the_designed_picture(self):
        self.assertEqual(list(on_white(self.icon(16)).getdata()), list(self.design.getdata()))

    def test_larger_sizes_follow_the_design(self):
        designed = [nearest_colour(p) for p in self.design.getdata()]
        for size in ICON_SIZES[1:]:
            with self.subTest(size=size):
                shrunk = on_white(self.icon(size)).resize((16, 16), Image.BOX)
                found = [nearest_colour(p) for p in shrunk.getdata()]
                alike = sum(a == b for a, b in zip(found, designed)) / len(designed)
                self.assertGreaterEqual(alike, 0.85,
                                        f"shrunk to 16 px, the {size} px icon matches the "
                                        f"design in only {alike:.0%} of its pixels")

    def test_larger_sizes_are_not_pixel_doubled(self):
        for size in ICON_SIZES[1:]:
            image = on_white(self.icon(size))
            for block in range(2, size // 16 + 1):
                if size % block:
                    continue
                with self.subTest(size=size, block=block):
                    self.assertFalse(made_of_blocks(image, block),
                                     f"the {size} px icon is a {size // block} px picture "
                                     f"with every pixel repeated {block} x {block}")

    def test_larger_sizes_are_not_smoothed_up_from_16_px(self):
        for size in ICON_SIZES[1:]:
            with self.subTest(size=size):
                share = share_between_colours(on_white(self.icon(size)))
                self.assertLess(share, 0.2, f"{share:.0%} of the {size} px icon is blur")

    def test_the_checks_tell_a_blown_up_icon_from_a_redrawn_one(self):
        # The two checks above, shown to catch what they are for.
        for size in (32, 64, 256):
            with self.subTest(size=size):
                doubled = self.design.resize((size, size), Image.NEAREST)
                self.assertTrue(made_of_blocks(doubled, size // 16))
                smoothed = self.design.resize((size, size), Image.BICUBIC)
                self.assertGreater(share_between_colours(smoothed), 0.2)

    def test_scalable_icon_draws(self):
        svg = self.root / "usr/share/icons/hicolor/scalable/apps" / f"{APP_ID}.svg"
        out = self.root / "drawn.png"
        run(["rsvg-convert", "--width", "96", "--height", "96", "--output", str(out), str(svg)])
        with Image.open(out) as drawn:
            self.assertEqual(drawn.size, (96, 96))


if __name__ == "__main__":
    unittest.main()
