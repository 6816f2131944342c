"""Builds the web page once per build, for the tests of the web version: the
web preset, built with Emscripten into a folder of its own, with the
settings the Linux build was configured with. The site is <work>/web/site.

usage: prepare.py --source DIR --work DIR [--setting NAME=VALUE]...
"""
import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

TOOLS = ["cmake", "ninja", "em++", "node"]
# Debian's emscripten finds its JavaScript modules where Debian's nodejs
# keeps them; another node (not Debian's) does not look there.
NODE_MODULES = "/usr/share/nodejs"


def run(command, env, timeout):
    result = subprocess.run(command, env=env, timeout=timeout, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stdout.write(result.stdout)
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--setting", action="append", default=[],
                        help="NAME=VALUE, a cache setting the Linux build was made with")
    options = parser.parse_args()
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        sys.exit("missing tools (see WEB_PACKAGES in scripts/packages.sh): " + " ".join(missing))
    env = dict(os.environ)
    env["NODE_PATH"] = os.pathsep.join(
        part for part in (NODE_MODULES, env.get("NODE_PATH", "")) if part)

    build = Path(options.work) / "web"
    run(["cmake", "-S", options.source, "--preset", "web", "-B", str(build),
         *(f"-D{setting}" for setting in options.setting)], env, 180)
    run(["cmake", "--build", str(build), "-j2"], env, 600)
    site = build / "site"
    if not (site / "index.html").is_file():
        sys.exit(f"the build made no site in {site}")
    print("prepared", site)


if __name__ == "__main__":
    main()
