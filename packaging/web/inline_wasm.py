"""Puts the program's WebAssembly into its script, in place of the one
placeholder that inline_wasm.js leaves there: as the text of a JavaScript
string of one character per byte (U+0000 to U+00FF, in the script's UTF-8),
escaping only what a string literal cannot hold as it is.

    python3 inline_wasm.py SCRIPT.js MODULE.wasm OUT.js
"""

import sys
from pathlib import Path

PLACEHOLDER = "@SOCIABILITY_WASM_BYTES@"
# Emscripten's minifier writes the string in double quotes. NUL is written
# out so that no tool reading the script stops at it.
ESCAPES = {ord('"'): '\\"', ord("\\"): "\\\\", ord("\n"): "\\n", ord("\r"): "\\r", 0: "\\x00"}


def inline_wasm(script: Path, module: Path, out: Path) -> None:
    text = script.read_text(encoding="utf-8")
    quoted = f'"{PLACEHOLDER}"'
    if text.count(quoted) != 1:
        raise SystemExit(f"{script} does not hold {quoted} exactly once")
    body = "".join(ESCAPES.get(byte, chr(byte)) for byte in module.read_bytes())
    out.write_text(text.replace(quoted, f'"{body}"'), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    inline_wasm(Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]))
