#!/usr/bin/env bash
# The soak: the autoplay bot plays SECONDS of game time (default 3600) at full speed in the
# headless program and in the windowed one (SDL's offscreen driver when there is no display),
# sampling resident memory and the scene's object count every simulated minute. Prints each
# run's memory line and fails when either grows more than 5 % after the first minute, the
# object count moves by more than a few, or any error line was logged.
# Usage: bash scripts/soak.sh [SECONDS] [WINDOW_SIZE]   (defaults: 3600 and 540x960; a smaller
# window, e.g. 135x240, keeps a software-rendered run short)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
size="${2:-540x960}"
bash scripts/bootstrap.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target mergerun mergerun-headless >/dev/null
out=build/soak
mkdir -p "$out"
status=0
check() {
  local name="$1" report="$2"
  local line
  line=$(grep '^resident memory after minute 1' "$report" || true)
  echo "soak $name: ${line:-no memory line}; $(grep '^log:' "$report" || echo 'no log line')"
  awk -v name="$name" '
    /^resident memory after minute 1/ {
      found = 1
      match($0, /\(\+[0-9.]+ %\)/); growth = substr($0, RSTART + 2, RLENGTH - 5) + 0
      match($0, /objects [0-9]+\.\.[0-9]+/); split(substr($0, RSTART + 8, RLENGTH - 8), o, /\.\./)
      if (growth > 5) { print "soak " name ": resident memory grew " growth " % (limit 5 %)"; bad = 1 }
      if (o[2] - o[1] > 16) { print "soak " name ": object count moved " o[1] " to " o[2]; bad = 1 }
    }
    /^log: / && $2 != "0" { print "soak " name ": " $2 " error lines"; bad = 1 }
    END { if (!found) { print "soak " name ": no memory figures (shorter than a minute?)"; bad = 1 } exit bad }
  ' "$report" || status=1
}
./build/release/app/mergerun-headless --headless --bot "$seconds" >"$out/headless.txt"
check headless "$out/headless.txt"
./build/release/app/mergerun --bot "$seconds" --size "$size" >"$out/window.txt"
check "window $size" "$out/window.txt"
exit "$status"
