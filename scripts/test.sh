#!/usr/bin/env bash
# Builds the program and runs every test. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake --preset default
cmake --build --preset default
ctest --preset default
