#!/usr/bin/env bash
# Builds the Release program and its floors and prints the benchmark figures:
# start-up against the least Qt program, Next to painted, the heap over
# passes, the Windows build's start-up under Wine against the least
# Win32 program, and the web build in Chromium against the least page.
# Installs what it needs on Debian 12 or 13. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOW_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" \
    "${WEB_PACKAGES[@]}"

cmake --preset bench >/dev/null
cmake --build --preset bench
cmake --preset bench-windows >/dev/null
cmake --build --preset bench-windows
/usr/bin/python3 -B benchmarks/bench.py --build build/bench --windows-build build/bench-windows \
    --runs "${BENCH_RUNS:-30}" | tee build/bench/figures.txt
cmake --preset web >/dev/null
cmake --build --preset web
# The page is read by the browser driver of the tests' harness.
PYTHONPATH=tests /usr/bin/python3 -B benchmarks/bench_web.py --site build/web/site --runs "${BENCH_RUNS:-30}" |
    tee build/web/figures.txt
