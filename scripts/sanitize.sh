#!/usr/bin/env bash
# The tests under AddressSanitizer and UndefinedBehaviorSanitizer (the debug preset).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake --preset debug
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug -j"$(nproc)"
