#!/usr/bin/env bash
# Installs what is missing, builds the release preset (game, tests, benchmarks) and runs
# every test, then builds the browser build and runs its tests (the engine and game suites
# compiled to WebAssembly under node, and the page in headless Chromium), then a short run
# (10^4 inputs each) of the save parsers' fuzz targets (clang, ASan, UBSan); prints ctest's
# summary of each. Exits non-zero when any suite fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
status=0
cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)" || status=$?

bash scripts/web_setup.sh
cmake --preset web
cmake --build --preset web -j"$(nproc)"
ctest --preset web -j"$(nproc)" || status=$?

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
ctest --preset fuzz || status=$?
exit "$status"
