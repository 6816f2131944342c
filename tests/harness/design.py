"""What the program should show, written down independently of its code: the
title, the window geometry, the controls' rectangles, the points of each
answer and the seven score bands with the first words of each text. The
texts themselves (questions, instruction, interpretations) are read from the
program's sources, so that the tests check their display, not their wording.

Settings come from the environment that CTest gives (see ../CMakeLists.txt):
E2E_PROGRAM, E2E_SOURCE_DIR, E2E_SHOTS_DIR, E2E_DEVELOPER_MAIL, E2E_SITE_HOST.
"""

from __future__ import annotations

import os
import re
import tempfile
from pathlib import Path
from typing import Sequence

from .accessibility import lines
from .pictures import Rect

# The sources this harness is part of: it lies in their tests/harness/.
SOURCE_DIR = Path(__file__).resolve().parents[2]

# ---------------------------------------------------------------------------
# Settings


def program_path() -> Path:
    path = os.environ.get("E2E_PROGRAM")
    if not path:
        raise RuntimeError("E2E_PROGRAM must name the built program (CTest sets it)")
    return Path(path)


def source_dir() -> Path:
    return Path(os.environ.get("E2E_SOURCE_DIR") or SOURCE_DIR)


def shots_dir() -> Path:
    default = Path(tempfile.gettempdir()) / "e2e-screenshots"
    path = Path(os.environ.get("E2E_SHOTS_DIR") or default)
    path.mkdir(parents=True, exist_ok=True)
    return path


DEVELOPER_MAIL = os.environ.get("E2E_DEVELOPER_MAIL", "developer@example.org")
SITE_HOST = os.environ.get("E2E_SITE_HOST", "example.org")

# ---------------------------------------------------------------------------
# The design

TITLE = "Оценка уровня общительности (тест Н.Ю.Варгунцева)"
ABOUT_TITLE = "О программе"
NO_ANSWER_TEXT = "Надо выбрать один из ответов"

ANSWERS = ("Да", "Иногда", "Нет")
POINTS = {"Да": 2, "Иногда": 1, "Нет": 0}
QUESTION_COUNT = 16

MAIN_POSITION = (192, 107)
MAIN_CLIENT_SIZE = (418, 286)
# Client coordinates: left, top, width, height.
QUESTION_BOX = Rect(0, 0, 417, 145)
ANSWER_GROUP = Rect(0, 144, 417, 105)
NEXT_BUTTON = Rect(168, 256, 75, 25)
NEXT_CAPTION = "Далее"

ABOUT_POSITION = (220, 156)
ABOUT_CLIENT_SIZE = (352, 62)
ABOUT_TEXT = Rect(8, 8, 224, 13)
ABOUT_TEXT_CAPTION = "Разработал               , специально для сайта"
DEVELOPER_LINK = Rect(72, 8, 40, 13)
DEVELOPER_NAME = "Ludrevan"
SITE_LINK = Rect(240, 8, 108, 13)
ABOUT_OK = Rect(272, 32, 75, 25)
ABOUT_OK_CAPTION = "Ok"

# The window's ground: the desktop's grey (the classic dialog face as Qt's
# own palette draws it).
WINDOW_GREY = (0xEF, 0xEF, 0xEF)

TONE_SECONDS = 0.3
TONE_HZ = 100

# The seven bands: inclusive scores and how each interpretation begins.
BANDS = (
    (0, 3, "Ваша страсть к общению перешла разумные пределы"),
    (4, 8, "Вы человек лёгкий, открытый и компанейский"),
    (9, 13, "Вы очень общительны, а иногда даже чрезмерно"),
    (14, 18, "Ваша общительность в пределах нормы"),
    (19, 24, "Общаться Вы умеете и любите"),
    (25, 29, "Вы человек сдержанный и немногословный"),
    (30, 32, "Общение явно даётся Вам с трудом"),
)


def score_of(choices: Sequence[Sequence[str]]) -> int:
    """The total of a pass: the last choice made for each question counts."""
    return sum(POINTS[picked[-1]] for picked in choices)


def band_of(score: int) -> int:
    for index, (low, high, _) in enumerate(BANDS):
        if low <= score <= high:
            return index
    raise ValueError(f"no band holds {score}")


# ---------------------------------------------------------------------------
# The texts, from the program's sources

_C_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def _unescape(literal: str) -> str:
    escapes = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\", "'": "'"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), literal)


def _joined(literals: str) -> str:
    return "".join(_unescape(m.group(1)) for m in _C_STRING.finditer(literals))


def questions() -> list[str]:
    source = (source_dir() / "questionnaire" / "question_bank.cpp").read_text(encoding="utf-8")
    build = source[source.index("::Build()"):]
    build = build[:build.index("\n}")]
    found = [_joined(m.group(1)) for m in re.finditer(r"Add\(((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*\);",
                                                       build)]
    if len(found) != QUESTION_COUNT:
        raise RuntimeError(f"read {len(found)} questions from question_bank.cpp, "
                           f"not {QUESTION_COUNT}")
    return found


def intro_text() -> str:
    source = (source_dir() / "questionnaire" / "question_bank.cpp").read_text(encoding="utf-8")
    match = re.search(r"IntroText\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", source)
    if not match:
        raise RuntimeError("no IntroText in question_bank.cpp")
    return _joined(match.group(1))


def result_texts() -> list[tuple[int, int, str]]:
    """(low, high, text) of each band, line breaks as "\\n"."""
    source = (source_dir() / "questionnaire" / "result_bands.cpp").read_text(encoding="utf-8")
    band = re.compile(r"ResultBand\{\s*(\d+)\s*,\s*(\d+)\s*,((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*\}")
    found = [(int(m.group(1)), int(m.group(2)), lines(_joined(m.group(3))))
             for m in band.finditer(source)]
    if len(found) != len(BANDS):
        raise RuntimeError(f"read {len(found)} result texts from result_bands.cpp, "
                           f"not {len(BANDS)}")
    return found

