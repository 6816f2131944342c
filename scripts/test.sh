#!/usr/bin/env bash
# Builds the program and runs every test. Installs what it needs on Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake --preset default
cmake --build --preset default
ctest --preset default

# The same suite again, built with AddressSanitizer, UBSan and leak checking
# (the Wine tests excepted: Wine runs the Windows build, which is not
# sanitized).
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
