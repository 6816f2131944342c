#!/usr/bin/env bash
# Builds the program and starts it on this display. Where there is no display,
# it tours the program on a virtual one instead (scripts/tour.py), keeping a
# screenshot of every step. Installs what it needs on Debian 12 or 13.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}"

# Only the program is built here, so a first configure leaves the tests out
# (they need GoogleTest, which test.sh installs). A build folder that test.sh
# made keeps its tests: test.sh turns them on again in any case.
stage "configuring the build (build/default)"
if [ -f build/default/CMakeCache.txt ]; then
    cmake --preset default >/dev/null
else
    cmake --preset default -DSOCIABILITY_WITH_TESTS=OFF >/dev/null
fi
stage "building the program"
nice cmake --build --preset default --target sociability-test
stage_done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display here: a tour of the program on a virtual display instead,
    # with a screenshot of every step in build/default/tour/.
    echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set):"
    echo "touring the program on a virtual display instead."
    ensure_packages "${TOUR_PACKAGES[@]}"
    stage "touring the program"
    # The tour is a person at the program, from the tests' harness.
    PYTHONPATH=tests exec /usr/bin/python3 -B scripts/tour.py --program build/default/ui/sociability-test \
        --out build/default/tour
fi
exec build/default/ui/sociability-test
