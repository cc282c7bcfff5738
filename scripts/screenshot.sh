#!/usr/bin/env bash
# Renders the README's picture of the game: builds the release program and runs it offscreen
# for a fixed number of frames on a save of a game in progress (a few items on the board, the
# runner dressed), then writes docs/screenshot.png. The same seed and frames give the same
# picture, so a refresh changes the file only when the game's look changed.
#   bash scripts/screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target mergerun >/dev/null

save=$(mktemp -d "${TMPDIR:-/tmp}/mergerun-screenshot-XXXXXX")
trap 'rm -rf "$save"' EXIT
# The board: cells 0-8 from the back row; Grid<n> the item level, Empty<n> 0 where it holds one.
cat >"$save/settings.json" <<'JSON'
{
 "version": 1,
 "values": {
  "Gold": {"i": 1840}, "IncomeValue": {"i": 4}, "Add": {"i": 40}, "Income": {"i": 60}, "Next": {"i": 1000},
  "Threadmill": {"i": 1}, "Level": {"i": 2}, "ClothesLevel": {"i": 2}, "ShoesLevel": {"i": 3},
  "Grid0": {"i": 3}, "Empty0": {"i": 0}, "Grid1": {"i": 3}, "Empty1": {"i": 0},
  "Grid2": {"i": 10}, "Empty2": {"i": 0}, "Grid3": {"i": 0}, "Empty3": {"i": 1},
  "Grid4": {"i": 1}, "Empty4": {"i": 0}, "Grid5": {"i": 9}, "Empty5": {"i": 0},
  "Grid6": {"i": 14}, "Empty6": {"i": 0}, "Grid7": {"i": 0}, "Empty7": {"i": 1},
  "Grid8": {"i": 0}, "Empty8": {"i": 1}
 }
}
JSON
mkdir -p "$(dirname "$out")"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ./build/release/app/mergerun \
  --data-dir "$save" --seed 7 --frames 150 --size 540x960 --screenshot "$out"
echo "screenshot: $out ($(stat -c %s "$out") bytes)"
