#!/usr/bin/env bash
# Builds the program and starts it on this display. Installs what it needs on
# Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default --target sociability-test

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "To run the program on a virtual display:" >&2
    echo "  apt-get install xvfb && xvfb-run -a build/default/ui/sociability-test" >&2
    exit 1
fi
exec build/default/ui/sociability-test
