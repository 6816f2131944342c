"""The least page of the web build's shape, written by hand: the benchmarks'
floor, and the page the browser driver is first tried on.

It has what the site shows when it opens, built to the same contract: the
title, the instruction in a modal <dialog> with OK, and behind it the main
window with its caption, menu bar, the first question, the three answers and
Next. Its few lines of script only open the dialog and enable Next: no
engine, no tone. The texts are read from the program's sources, as the
desktop floors copy them, because showing Russian text costs any page the
same.
"""

from __future__ import annotations

import html
import sys
from pathlib import Path

from harness.design import ANSWERS, NEXT_CAPTION, QUESTION_COUNT, TITLE, intro_text, questions

CSP = ("default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
       "base-uri 'none'; form-action 'none'")

PAGE = """<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{csp}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<link rel="stylesheet" href="style.css">
<script src="floor.js" defer></script>
</head>
<body>
<section id="main" aria-labelledby="main-caption">
<div class="caption" id="main-caption">{title}</div>
<div role="menubar">
<span role="menuitem" tabindex="-1" aria-haspopup="menu">File</span>
<span role="menuitem" tabindex="-1">About</span>
</div>
<textarea id="question" readonly rows="8">{question}</textarea>
<fieldset id="answers">
<legend class="hidden">Вопрос 1 из {count}: {question}</legend>
{answers}
</fieldset>
<button id="next" type="button" disabled>{next}</button>
</section>
<dialog id="box" aria-labelledby="box-caption" aria-describedby="box-text">
<div class="caption" id="box-caption">{title}</div>
<p id="box-text">{intro}</p>
<button id="box-ok" type="button">OK</button>
</dialog>
</body>
</html>
"""

STYLE = """body { font: 11px "Liberation Sans", Arial, sans-serif; margin: 0; background: #3a6ea5; }
section { width: 418px; margin: 8px; background: #d4d0c8; }
.caption { background: #0a246a; color: #fff; font-weight: bold; padding: 2px 4px; }
[role=menubar] span { display: inline-block; padding: 2px 6px; }
textarea { display: block; width: 417px; height: 145px; box-sizing: border-box; font: inherit; }
fieldset { margin: 0; }
label { display: block; }
.hidden { position: absolute; clip-path: inset(50%); }
dialog { padding: 0; background: #d4d0c8; }
dialog p { margin: 12px; }
"""

SCRIPT = """"use strict";
const box = document.getElementById("box");
document.getElementById("box-ok").addEventListener("click", () => box.close());
document.getElementById("answers").addEventListener("change", () => {
  document.getElementById("next").disabled = false;
});
box.showModal();
"""


def write_floor(folder: Path) -> Path:
    """Writes the floor site into `folder` and returns it."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    first = html.escape(questions()[0])
    answers = "\n".join(f'<label><input type="radio" name="answer" value="{i}"> {a}</label>'
                        for i, a in enumerate(ANSWERS))
    (folder / "index.html").write_text(PAGE.format(
        csp=CSP, title=html.escape(TITLE), question=first, count=QUESTION_COUNT,
        answers=answers, next=NEXT_CAPTION, intro=html.escape(intro_text())), encoding="utf-8")
    (folder / "style.css").write_text(STYLE, encoding="utf-8")
    (folder / "floor.js").write_text(SCRIPT, encoding="utf-8")
    return folder


if __name__ == "__main__":
    print(write_floor(Path(sys.argv[1])))
