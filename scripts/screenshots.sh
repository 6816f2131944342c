#!/usr/bin/env bash
# Takes the README's pictures of the program afresh (docs/screenshots/*.png):
# builds the program for Linux, Windows and the web as the tests do, then has
# the tests' person use each one (scripts/screenshots.py). Installs what it
# needs on Debian 12 or 13.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"

stage "configuring the build (build/default)"
cmake --preset default -DSOCIABILITY_WITH_TESTS=ON >/dev/null
stage "building the program"
nice cmake --build --preset default --target sociability-test
# The Windows and web builds are made by the tests' own set-up steps, into
# the folders the tests use them from.
stage "building the Windows and web versions"
ctest --preset default -R '^(win32|web)\.prepare$' --output-on-failure
stage "taking the screenshots"
PYTHONPATH=tests /usr/bin/python3 -B scripts/screenshots.py --build build/default \
    --out docs/screenshots
stage_done
