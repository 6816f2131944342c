#!/usr/bin/env bash
# Builds the program and runs every test, then the same suite again built
# with sanitizers. Installs what it needs on Debian 12 or 13.
# SOCIABILITY_SANITIZED=0 leaves the sanitized run out.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${TOUR_PACKAGES[@]}" \
    "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "${RELEASE_PACKAGES[@]}"

# The tests are turned on whatever an earlier run.sh left in the cache.
stage "configuring the build (build/default)"
cmake --preset default -DSOCIABILITY_WITH_TESTS=ON
stage "building the program and the tests"
nice cmake --build --preset default
stage "running the tests"
if ! ctest --preset default; then
    stage_done
    echo "The tests failed (above); the sanitized run was not started." >&2
    exit 1
fi

if [ "${SOCIABILITY_SANITIZED:-1}" = 0 ]; then
    stage_done
    echo "SOCIABILITY_SANITIZED=0: the sanitized run is left out."
    exit 0
fi

# The same suite again, built with AddressSanitizer, UBSan and leak checking
# (the Wine and web tests excepted: they run the Windows build and the web
# page, which are not sanitized).
stage "configuring the sanitized build (build/asan)"
cmake --preset asan
stage "building the sanitized program and tests"
nice cmake --build --preset asan
stage "running the tests with the sanitizers"
ctest --preset asan
stage_done
