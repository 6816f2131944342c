"""Rectangles on the screen, screenshots read as RGB pixels, and the colours
that tell text, links and faces apart."""

from __future__ import annotations

import os
import subprocess
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Iterator, Optional

from .processes import COMMAND_TIMEOUT


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    w: int
    h: int

    @property
    def right(self) -> int:
        return self.x + self.w

    @property
    def bottom(self) -> int:
        return self.y + self.h

    @property
    def center(self) -> tuple[int, int]:
        return (self.x + self.w // 2, self.y + self.h // 2)

    def moved(self, dx: int, dy: int) -> "Rect":
        return Rect(self.x + dx, self.y + dy, self.w, self.h)

    def grown(self, by: int) -> "Rect":
        return Rect(self.x - by, self.y - by, self.w + 2 * by, self.h + 2 * by)

    def contains_point(self, px: int, py: int) -> bool:
        return self.x <= px < self.right and self.y <= py < self.bottom

    def contains(self, other: "Rect") -> bool:
        return (self.x <= other.x and self.y <= other.y and other.right <= self.right
                and other.bottom <= self.bottom)

    def relative_to(self, origin: tuple[int, int]) -> "Rect":
        return Rect(self.x - origin[0], self.y - origin[1], self.w, self.h)

    def __str__(self) -> str:
        return f"({self.x},{self.y} {self.w}x{self.h})"


class Image:
    """An RGB picture read through ImageMagick as binary PPM."""

    def __init__(self, width: int, height: int, data: bytes, path: Optional[Path] = None):
        self.width = width
        self.height = height
        self.data = data
        self.path = path

    @classmethod
    def load(cls, path: Path) -> "Image":
        convert = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"
        ppm = subprocess.run([convert, str(path), "-depth", "8", "ppm:-"], capture_output=True,
                             check=True, timeout=COMMAND_TIMEOUT).stdout
        return cls.from_ppm(ppm, path)

    @classmethod
    def from_ppm(cls, ppm: bytes, path: Optional[Path] = None) -> "Image":
        """A picture from the bytes of an 8-bit binary PPM."""
        fields: list[bytes] = []
        position = 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            if ppm[position:position + 1] == b"#":
                position = ppm.index(b"\n", position) + 1
                continue
            end = position
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[position:end])
            position = end
        position += 1  # the single blank after the maximum value
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, ppm[position:position + width * height * 3], path)

    def pixel(self, x: int, y: int) -> tuple[int, int, int]:
        i = (y * self.width + x) * 3
        return (self.data[i], self.data[i + 1], self.data[i + 2])

    def _clip(self, rect: Optional[Rect]) -> Rect:
        r = rect or Rect(0, 0, self.width, self.height)
        x0, y0 = max(r.x, 0), max(r.y, 0)
        x1, y1 = min(r.right, self.width), min(r.bottom, self.height)
        return Rect(x0, y0, max(x1 - x0, 0), max(y1 - y0, 0))

    def points(self, predicate: Callable[[tuple[int, int, int]], bool],
               within: Optional[Rect] = None) -> Iterator[tuple[int, int]]:
        r = self._clip(within)
        for y in range(r.y, r.bottom):
            row = self.data[(y * self.width + r.x) * 3:(y * self.width + r.right) * 3]
            for i in range(0, len(row), 3):
                if predicate((row[i], row[i + 1], row[i + 2])):
                    yield (r.x + i // 3, y)

    def count(self, predicate, within: Optional[Rect] = None) -> int:
        return sum(1 for _ in self.points(predicate, within))

    def bbox(self, predicate, within: Optional[Rect] = None) -> Optional[Rect]:
        xs: list[int] = []
        ys: list[int] = []
        for x, y in self.points(predicate, within):
            xs.append(x)
            ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def nonblack_bbox(self) -> Optional[Rect]:
        """The smallest rectangle that holds every pixel that is not pure black."""
        top = bottom = None
        left, right = self.width, -1
        stride = self.width * 3
        for y in range(self.height):
            row = self.data[y * stride:(y + 1) * stride]
            stripped_left = row.lstrip(b"\0")
            if not stripped_left:
                continue
            first = (len(row) - len(stripped_left)) // 3
            last = (len(row.rstrip(b"\0")) - 1) // 3
            left, right = min(left, first), max(right, last)
            top = y if top is None else top
            bottom = y
        if top is None:
            return None
        return Rect(left, top, right - left + 1, bottom - top + 1)

    def difference_bbox(self, other: "Image", within: Optional[Rect] = None,
                        threshold: int = 24) -> Optional[Rect]:
        """Where this picture and another of the same size differ noticeably."""
        r = self._clip(within)
        xs: list[int] = []
        ys: list[int] = []
        for y in range(r.y, r.bottom):
            a = self.data[(y * self.width + r.x) * 3:(y * self.width + r.right) * 3]
            b = other.data[(y * other.width + r.x) * 3:(y * other.width + r.right) * 3]
            if a == b:
                continue
            for i in range(0, len(a), 3):
                if (abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
                        > threshold):
                    xs.append(r.x + i // 3)
                    ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def is_dark(p: tuple[int, int, int]) -> bool:
    """Text and outlines: clearly darker than any face colour."""
    return max(p) < 110


def is_link_blue(p: tuple[int, int, int]) -> bool:
    """The link colour, pure blue as drawn, with the antialiased blend towards it."""
    r, g, b = p
    return b >= 150 and b - r >= 80 and b - g >= 80


def is_white(p: tuple[int, int, int]) -> bool:
    return min(p) >= 250

