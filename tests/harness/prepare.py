"""Makes, once per build, what the tests of another build of the program
share: that build, from its preset and into a folder of its own, with the
settings the Linux build was configured with, and what its tests need
beside it.

- windows: the windows-release preset, cross-built with mingw-w64, then
  window_probe.exe with its font_hook.dll, and a Wine prefix with Wine's own
  fonts, which each test copies;
- web: the web preset, built with Emscripten; the site is <work>/web/site,
  and beside it site-wait-checks, the same program built to trap where a
  modal wait could not resume.

usage: python3 -m harness.prepare {windows,web} --source DIR --work DIR
                                  [--setting NAME=VALUE]...
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

from .processes import Processes, start_xvfb
from .wine_session import make_prefix

MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
# For each build: its preset, its folder in the work folder, the tools it
# needs (named in scripts/packages.sh), the settings of its own, and what it
# must have made.
BUILDS = {
    "windows": ("windows-release", "windows-release",
                ["cmake", "ninja", MINGW_CXX, "wine", "wineserver", "Xvfb", "xdotool", "import"],
                [], ["ui/sociability-test.exe"]),
    "web": ("web", "web", ["cmake", "ninja", "em++", "node"],
            ["SOCIABILITY_WEB_WAIT_CHECKS=ON"],
            ["site/index.html", "site-wait-checks/index.html"]),
}
# Debian's emscripten finds its JavaScript modules where Debian's nodejs
# keeps them; another node (not Debian's) does not look there.
NODE_MODULES = "/usr/share/nodejs"


def run(command, env, timeout):
    result = subprocess.run(command, env=env, timeout=timeout, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stdout.write(result.stdout)
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}")


def prepare_windows(source: Path, work: Path, env) -> None:
    """The probe that reads the windows from inside Wine, and a prefix to copy."""
    probes = source / "tests" / "win32"
    for probe, target, extra in (("window_probe.cpp", "window_probe.exe", []),
                                 ("font_hook.cpp", "font_hook.dll", ["-shared"])):
        run([MINGW_CXX, "-std=c++20", "-O1", "-static", *extra, "-o", str(work / target),
             str(probes / probe), "-lgdi32"], env, 180)

    template = work / "prefix-template"
    if (template / "system.reg").exists():
        return
    shutil.rmtree(template, ignore_errors=True)
    processes = Processes()
    try:
        display = start_xvfb(processes, "1024x768x24", env, work / "xvfb.log", 30)
        home = work / "prefix-home"
        home.mkdir(exist_ok=True)
        wine_env = {k: v for k, v in env.items() if not k.startswith(("WINE", "DISPLAY"))}
        wine_env.update(DISPLAY=display, HOME=str(home), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        make_prefix(template, processes.marked(wine_env))
    finally:
        processes.end_all()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", choices=sorted(BUILDS))
    parser.add_argument("--source", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--setting", action="append", default=[],
                        help="NAME=VALUE, a cache setting the Linux build was made with")
    options = parser.parse_args()
    preset, folder, tools, settings, products = BUILDS[options.build]
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        sys.exit("missing tools (see scripts/packages.sh): " + " ".join(missing))
    env = dict(os.environ)
    env["NODE_PATH"] = os.pathsep.join(
        part for part in (NODE_MODULES, env.get("NODE_PATH", "")) if part)
    options.work.mkdir(parents=True, exist_ok=True)

    build = options.work / folder
    run(["cmake", "-S", str(options.source), "--preset", preset, "-B", str(build),
         *(f"-D{setting}" for setting in options.setting + settings)], env, 180)
    # At a lower priority than the tests it runs beside, whose desktops must
    # answer as a person's would while this compiles.
    run(["nice", "cmake", "--build", str(build), "-j2"], env, 600)
    if options.build == "windows":
        prepare_windows(options.source, options.work, env)
    for product in products:
        made = build / product
        if not made.is_file():
            sys.exit(f"the build made no {made}")
        print("prepared", made)


if __name__ == "__main__":
    main()
