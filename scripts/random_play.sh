#!/usr/bin/env bash
# The long random play: the e2e random-input test of the shipped scene with many more events
# (default 10^7 for each start) and a seed of your choice; prints events per second.
#   bash scripts/random_play.sh [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
events="${1:-10000000}"
seed="${2:-20261224}"
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target e2e_tests >/dev/null
start=$(date +%s.%N)
MERGERUN_RANDOM_EVENTS="$events" MERGERUN_RANDOM_SEED="$seed" \
  build/release/tests/e2e/e2e_tests --gtest_filter='*RandomPlay*' --gtest_brief=1
end=$(date +%s.%N)
awk -v e="$events" -v s="$start" -v t="$end" \
  'BEGIN { printf "random play: %d events per start, 2 starts, %.1f s, %.0f events per second\n", e, t - s, 2 * e / (t - s) }'
