#!/usr/bin/env bash
# Builds the program and starts it on this display. Where there is no display,
# it tours the program on a virtual one instead (scripts/tour.py), keeping a
# screenshot of every step. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default --target sociability-test

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No display here: a tour of the program on a virtual display instead,
    # with a screenshot of every step in build/default/tour/.
    echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set):"
    echo "touring the program on a virtual display instead."
    # The part of the test packages that the tour uses.
    TOUR_PACKAGES=(xvfb xdotool x11-utils imagemagick openbox dbus at-spi2-core
        python3 python3-pyatspi)
    ensure_packages "${TOUR_PACKAGES[@]}"
    exec /usr/bin/python3 -B scripts/tour.py --program build/default/ui/sociability-test \
        --out build/default/tour
fi
exec build/default/ui/sociability-test
