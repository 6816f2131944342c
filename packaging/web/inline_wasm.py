"""Puts the program's WebAssembly into its script, in place of the one
placeholder string that inline_wasm.js leaves there: as a function whose
comment holds the module, one character per byte (U+0000 to U+00FF, in the
script's UTF-8), and whose text the script reads back.

A comment is the one place in a script where a browser's parser passes over
any character but "*/" without looking at it (a string's characters must be
escaped, and it reads each one): each "*/" of the module ends one comment
and starts the next, and the reader joins them back (carried_text below
does as the script does).

    python3 inline_wasm.py SCRIPT.js MODULE.wasm OUT.js
"""

import sys
from pathlib import Path

PLACEHOLDER = "@SOCIABILITY_WASM_SOURCE@"


def carrier(body: str) -> str:
    """A JavaScript expression whose value is the text of a function that
    carries `body` in its comments."""
    return "String(function(){/*" + "*//*".join(body.split("*/")) + "*/})"


def carried_text(source: str) -> str:
    """What the script makes of the carrier's text."""
    return source[source.index("/*") + 2:source.rindex("*/")].replace("*//*", "*/")


def inline_wasm(script: Path, module: Path, out: Path) -> None:
    text = script.read_text(encoding="utf-8")
    quoted = [q + PLACEHOLDER + q for q in "\"'" if q + PLACEHOLDER + q in text]
    if len(quoted) != 1 or text.count(quoted[0]) != 1:
        raise SystemExit(f"{script} does not hold the string {PLACEHOLDER} exactly once")
    body = module.read_bytes().decode("latin-1")
    expression = carrier(body)
    if carried_text(expression[len("String("):-1]) != body:
        raise SystemExit("the module's bytes do not read back from their comments")
    # No newline is translated: the script reads the comments back byte for byte.
    with open(out, "w", encoding="utf-8", newline="") as stream:
        stream.write(text.replace(quoted[0], expression))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    inline_wasm(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]))
