"""Makes what the tests of the Windows build share, once per build: the
release .exe cross-built with mingw-w64 from the windows-release preset,
window_probe.exe with its font_hook.dll, and a Wine prefix with Wine's own
fonts, which each test copies.

usage: prepare.py --source DIR --work DIR [--setting NAME=VALUE]...
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))

from harness.processes import Processes, read_line_from_fd  # noqa: E402
from wine_session import make_prefix  # noqa: E402

MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
TOOLS = ["cmake", "ninja", MINGW_CXX, "wine", "wineserver", "Xvfb", "xdotool", "import"]


def run(command, timeout):
    subprocess.run(command, check=True, timeout=timeout, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--setting", action="append", default=[],
                        help="NAME=VALUE, a cache setting the Linux build was made with")
    options = parser.parse_args()
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("missing tools (see scripts/packages.sh): " + " ".join(missing))
    work = Path(options.work)
    work.mkdir(parents=True, exist_ok=True)

    build = work / "windows-release"
    run(["cmake", "-S", options.source, "--preset", "windows-release", "-B", str(build),
         *(f"-D{setting}" for setting in options.setting)], 180)
    run(["cmake", "--build", str(build), "-j2"], 600)
    for source, target, extra in (("window_probe.cpp", "window_probe.exe", []),
                                  ("font_hook.cpp", "font_hook.dll", ["-shared"])):
        run([MINGW_CXX, "-std=c++20", "-O1", "-static", *extra, "-o", str(work / target),
             str(HERE / source), "-lgdi32"], 180)

    template = work / "prefix-template"
    if not (template / "system.reg").exists():
        shutil.rmtree(template, ignore_errors=True)
        processes = Processes()
        read_end, write_end = os.pipe()
        try:
            processes.start("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"],
                            dict(os.environ), work / "xvfb.log", pass_fds=(write_end,))
            os.close(write_end)
            display = read_line_from_fd(read_end, 30, "Xvfb to name its display")
            os.close(read_end)
            home = work / "prefix-home"
            home.mkdir(exist_ok=True)
            env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "DISPLAY"))}
            env.update(DISPLAY=f":{display}", HOME=str(home), WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
            make_prefix(template, env)
        finally:
            processes.end_all()
    print("prepared", build / "ui" / "sociability-test.exe")


if __name__ == "__main__":
    main()
