#!/usr/bin/env bash
# Installs what is missing, builds the release preset (game, tests, benchmarks) and runs
# every test; prints ctest's summary. Exit code is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
