"""The least page of the web build's shape, written by hand: the benchmarks'
floor, and the page the browser driver is first tried on.

It has what the site shows when it opens, built to the same contract: the
title, the instruction in a modal <dialog> with OK, and behind it the main
window with its caption, menu bar, the first question, the three answers and
Next. Its few lines of script open the dialog, enable Next, and on Next do
what the page does to the eye: swap the question, make the group of answers
anew with none picked, and disable Next; after the last question the box
comes up again, and its OK starts the next pass. No engine, no tone, no
result. The texts are read from the program's sources, as the
desktop floors copy them, because showing Russian text costs any page the
same.
"""

from __future__ import annotations

import html
import json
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
const QUESTIONS = %s;
const ANSWERS = %s;
const box = document.getElementById("box");
const next = document.getElementById("next");
let number = 0;
const enable = () => { next.disabled = false; };
function show(index) {
  number = index;
  document.getElementById("question").value = QUESTIONS[index];
  // A group made anew, as the page renames its group of answers.
  const old = document.getElementById("answers");
  const group = old.cloneNode(false);
  const legend = document.createElement("legend");
  legend.className = "hidden";
  legend.textContent = `Вопрос ${index + 1} из ${QUESTIONS.length}: ${QUESTIONS[index]}`;
  group.append(legend);
  ANSWERS.forEach((answer, i) => {
    const label = document.createElement("label");
    const input = document.createElement("input");
    input.type = "radio";
    input.name = "answer";
    input.value = String(i);
    label.append(input, " " + answer);
    group.append(label);
  });
  group.addEventListener("change", enable);
  old.replaceWith(group);
  next.disabled = true;
}
document.getElementById("box-ok").addEventListener("click", () => {
  box.close();
  if (number === QUESTIONS.length - 1) show(0);
});
document.getElementById("answers").addEventListener("change", enable);
// Arrows pick round the answers' ends, as the program's page makes them do
// in every engine (one engine's own stop at the ends).
const steps = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };
document.addEventListener("keydown", (event) => {
  const items = [...document.querySelectorAll("#answers input")];
  const at = items.indexOf(event.target);
  const step = steps[event.key];
  if (!step || at < 0 || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  event.preventDefault();
  const picked = items[(at + step + items.length) %% items.length];
  picked.focus();
  if (!picked.checked) picked.click();
});
next.addEventListener("click", () => {
  if (number + 1 < QUESTIONS.length) {
    show(number + 1);
  } else {
    next.disabled = true;
    box.showModal();
  }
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
    (folder / "floor.js").write_text(SCRIPT % (json.dumps(questions(), ensure_ascii=False),
                                               json.dumps(list(ANSWERS), ensure_ascii=False)),
                                     encoding="utf-8")
    return folder


if __name__ == "__main__":
    print(write_floor(Path(sys.argv[1])))
