#!/usr/bin/env bash
# The include-direction check must catch a wrong include: a tree of a few files that keep
# the direction passes, the same tree with one planted include against it fails and names
# the file and line.
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine/core" "$tree/engine/ui" "$tree/game/board" "$tree/modules/money" "$tree/content"
printf '#include "engine/core/world.h"\n' >"$tree/engine/ui/canvas.cpp"
printf '#include "engine/ui/canvas.h"\n#include "game/board/cell.h"\n' >"$tree/game/board/cell.cpp"
printf '#include "engine/core/world.h"\n' >"$tree/modules/money/money.cpp"
printf '#include "game/board/cell.h"\n#include "modules/money/money.h"\n' >"$tree/content/scene.cpp"
if ! out="$(bash "$check" "$tree")"; then
  echo "FAIL: a tree that keeps the direction was refused:"; echo "$out"; exit 1
fi
printf '#include <vector>\n#include "game/board/cell.h"\n' >"$tree/engine/core/planted.h"
if out="$(bash "$check" "$tree")"; then
  echo "FAIL: engine/core including game/ passed"; exit 1
fi
grep -q '^engine/core/planted.h:2: includes "game/board/cell.h"' <<<"$out" || { echo "FAIL: wrong report: $out"; exit 1; }
rm "$tree/engine/core/planted.h"
printf '#include "game/board/cell.h"\n' >"$tree/modules/money/planted.cpp"
if bash "$check" "$tree" >/dev/null; then echo "FAIL: modules/ including game/ passed"; exit 1; fi
echo "planted includes caught"
