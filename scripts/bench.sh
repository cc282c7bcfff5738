#!/usr/bin/env bash
# Runs every benchmark and prints one table: each figure, its goal, the floor or peer it is
# held against (measured in this same run), the ratio, and whether the goal is met. The
# table is also written as JSON to bench/results/latest.json.
#
#   bash scripts/bench.sh [--quick]      (--quick: fewer repetitions, for a smoke run)
#
# Builds the release preset first (and uses the browser build under build/web when it is
# there; the page figures are reported as not measured otherwise). Timings are medians of
# several runs; every floor runs right beside its figure, so the ratios hold on a busy
# machine even when the absolute numbers move.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
runs=7
[[ "${1:-}" == "--quick" ]] && runs=3

cmake --preset release >/dev/null
cmake --build --preset release -j4 >/dev/null
bin="$root/build/release"
web="$root/build/web/web"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "nan"; exit } m = int((NR + 1) / 2); print (NR % 2 ? v[m] : (v[m] + v[m + 1]) / 2) }'; }
calc() { awk "BEGIN { printf \"%.6g\", $1 }"; }

# Peak resident memory (KB) of a command.
peak_kb() { /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>&1 || true; tail -1 "$work/time"; }
# CPU seconds (user + system, every thread) of a command.
cpu_s() { /usr/bin/time -f '%U %S' -o "$work/time" "$@" >/dev/null 2>&1 || true; tail -1 "$work/time" | awk '{ print $1 + $2 }'; }
# Wall milliseconds of a command.
wall_ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
repeat() { local n="$1"; shift; for ((i = 0; i < n; ++i)); do "$@"; done; }

game="$bin/app/mergerun"
floor="$bin/bench/floor_window"
# A fresh save directory for each run of the game, so every run starts alike.
fresh() { rm -rf "$work/data"; echo "$work/data"; }

rows=()
# row NAME VALUE UNIT GOAL_TEXT FLOOR_TEXT RATIO OK
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$4"$'\t'"$5"$'\t'"$6"$'\t'"$7"); }
ok_le() { awk "BEGIN { print ($1 <= $2) ? \"yes\" : \"no\" }"; }

echo "bench: memory" >&2
m1=$(peak_kb "$game" --data-dir "$(fresh)" --seed 1 --frames 60)
m600=$(peak_kb "$game" --data-dir "$(fresh)" --seed 1 --frames 600)
f600=$(peak_kb "$floor" --frames 600)
r=$(calc "$m600 / $f600")
row "memory, --frames 600 offscreen" "$(calc "$m600 / 1024")" MB "<= 2x floor" "minimal window $(calc "$f600 / 1024") MB" "$r" "$(ok_le "$r" 2)"
g=$(calc "$m600 / $m1")
row "memory growth, 600 vs 60 frames" "$g" x "<= 1.1 (flat)" "same program at 60 frames" "$g" "$(ok_le "$g" 1.1)"
mrt=$(peak_kb timeout -s INT 4 "$game" --data-dir "$(fresh)" --seed 1)
frt=$(peak_kb "$floor" --seconds 4)
r=$(calc "$mrt / $frt")
row "memory, real-time run (4 s)" "$(calc "$mrt / 1024")" MB "<= 1.5x floor" "minimal window $(calc "$frt / 1024") MB" "$r" "$(ok_le "$r" 1.5)"

echo "bench: start-up" >&2
s_game=$(for ((i = 0; i < runs; ++i)); do wall_ms "$game" --data-dir "$(fresh)" --seed 1 --frames 1 --screenshot "$work/shot.png"; done | median)
s_floor=$(repeat "$runs" wall_ms "$floor" --frames 1 --readback | median)
r=$(calc "$s_game / $s_floor")
row "start to first frame (--frames 1 --screenshot)" "$s_game" ms "<= 2x floor" "window + read-back $s_floor ms" "$r" "$(ok_le "$r" 2)"

echo "bench: frame CPU" >&2
# Per-frame CPU from the difference of a long and a short run, so start-up cancels out.
per_frame() { # command...
  local long short
  long=$(repeat 3 cpu_s "$@" --frames 360 | median)
  short=$(repeat 3 cpu_s "$@" --frames 60 | median)
  calc "($long - $short) / 300 * 1000"
}
c_game=$(per_frame "$game" --data-dir "$work/data-cpu" --seed 1)
c_quad=$(per_frame "$floor" --quad)
r=$(calc "$c_game / $c_quad")
row "game frame CPU, software GL 540x960" "$c_game" ms "<= 2x floor" "clear + lit full-screen quad $c_quad ms" "$r" "$(ok_le "$r" 2)"

echo "bench: engine benchmarks" >&2
csv() { "$@" --benchmark_format=csv --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null; }
# Median cpu_time of a benchmark in a csv dump, in the unit it was reported in.
pick() { grep "^\"$2_median\"" "$1" | head -1 | cut -d, -f4; }
csv "$bin/bench/tween_bench" --benchmark_filter='Float(Callback)?100k' >"$work/tween.csv"
tw_cb=$(pick "$work/tween.csv" BM_Tween_FloatCallback100k)
ty_cb=$(pick "$work/tween.csv" BM_Tweeny_FloatCallback100k)
lp_cb=$(pick "$work/tween.csv" BM_EaseLoop_FloatCallback100k)
tw_f=$(pick "$work/tween.csv" BM_Tween_Float100k)
lp_f=$(pick "$work/tween.csv" BM_EaseLoop_Float100k)
# Reported in ms per 100,000 tweens: x 10 = ns per tween.
r=$(calc "$tw_cb / $ty_cb")
row "tween through a callback, 100k" "$(calc "$tw_cb * 10")" ns "<= 0.5x peer" "tweeny $(calc "$ty_cb * 10") ns" "$r" "$(ok_le "$r" 0.5)"
r=$(calc "$tw_cb / $lp_cb")
row "tween through a callback vs plain loop" "$(calc "$tw_cb * 10")" ns "<= 4x floor" "callback loop $(calc "$lp_cb * 10") ns" "$r" "$(ok_le "$r" 4)"
r=$(calc "$tw_f / $lp_f")
row "plain float tween, 100k" "$(calc "$tw_f * 10")" ns "<= 2x floor" "easing loop $(calc "$lp_f * 10") ns" "$r" "$(ok_le "$r" 2)"

csv "$bin/bench/physics_bench" --benchmark_filter='TriggerPairs' >"$work/physics.csv"
moving=$(pick "$work/physics.csv" 'BM_PhysicsStep10000TriggerPairs/mode:2/count:10000')
row "10k trigger pairs, moving and flipping" "$(calc "$moving / 1000")" ms "<= 1 ms" "-" "-" "$(ok_le "$(calc "$moving / 1000")" 1)"
small=$(pick "$work/physics.csv" 'BM_PhysicsStep10000TriggerPairs/mode:2/count:1000')
large=$(pick "$work/physics.csv" 'BM_PhysicsStep10000TriggerPairs/mode:2/count:100000')
r=$(calc "($large / 100000) / ($small / 1000)")
row "trigger cost per pair, 100k vs 1k" "$(calc "$large / 100000 * 1000")" ns "<= 1.5x (flat)" "1k pairs $(calc "$small / 1000 * 1000") ns" "$r" "$(ok_le "$r" 1.5)"

csv "$bin/bench/scene_bench" >"$work/scene.csv"
logic=$(pick "$work/scene.csv" BM_ShippedSceneLogicFrame)
row "headless logic of the shipped scene" "$logic" us "<= 10 us" "-" "-" "$(ok_le "$logic" 10)"

echo "bench: page" >&2
if [[ -f "$web/single/mergerun.html" ]]; then
  gz=$(gzip -9 -c "$web/single/mergerun.html" | wc -c)
  row "single-file page, gzip" "$(calc "$gz / 1024")" KB "<= 600 KB" "cap 2048 KB" "$(calc "$gz / 2097152")" "$(ok_le "$gz" 614400)"
else
  row "single-file page, gzip" "not measured" - "<= 600 KB" "no browser build (cmake --preset web)" - "no"
fi
if [[ -f "$web/site/index.html" && -f "$web/hello-site/index.html" ]]; then
  bash scripts/web_setup.sh >/dev/null
  # The floor: bench/floors/hello_page.cpp, one cleared frame through the same page loop,
  # link options and page shell. Both pages are loaded in turns in one run.
  node web/tools/measure_startup.js --runs "$runs" "$web/site" "$web/hello-site" >"$work/page.txt" 2>/dev/null || true
  page_ms() { sed -n "\\|^$1\$|,/fresh loads/ s/.*fresh loads: median \([0-9.]*\) ms.*/\1/p" "$work/page.txt"; }
  p_game=$(page_ms "$web/site")
  p_hello=$(page_ms "$web/hello-site")
  if [[ -n "$p_game" && -n "$p_hello" ]]; then
    r=$(calc "$p_game / $p_hello")
    ok=$(awk "BEGIN { print ($p_game <= 400 && $r <= 1.3) ? \"yes\" : \"no\" }")
    row "page first frame (headless chromium)" "$p_game" ms "<= 400 ms, <= 1.3x floor" "hello page $p_hello ms" "$r" "$ok"
  else
    row "page first frame (headless chromium)" "not measured" - "<= 400 ms, <= 1.3x floor" "the browser run failed" - "no"
  fi
else
  row "page first frame (headless chromium)" "not measured" - "<= 400 ms, <= 1.3x floor" "no browser build (cmake --preset web)" - "no"
fi

# The table.
{
  printf '%-48s %12s %-4s %-26s %-44s %8s %s\n' figure value unit goal "floor or peer (this run)" ratio met
  for line in "${rows[@]}"; do
    IFS=$'\t' read -r name value unit goal floorText ratio ok <<<"$line"
    printf '%-48s %12s %-4s %-26s %-44s %8s %s\n' "$name" "$value" "$unit" "$goal" "$floorText" "$ratio" "$ok"
  done
}

mkdir -p bench/results
json() { local s="${1//\\/\\\\}"; printf '"%s"' "${s//\"/\\\"}"; }
{
  printf '{\n  "date": %s,\n  "machine": %s,\n  "figures": [\n' "$(json "$(date -u +%Y-%m-%dT%H:%M:%SZ)")" "$(json "$(nproc) cores, $(uname -m)")"
  n=${#rows[@]}
  for ((k = 0; k < n; ++k)); do
    IFS=$'\t' read -r name value unit goal floorText ratio ok <<<"${rows[$k]}"
    printf '    {"figure": %s, "value": %s, "unit": %s, "goal": %s, "floor": %s, "ratio": %s, "met": %s}%s\n' \
      "$(json "$name")" "$(json "$value")" "$(json "$unit")" "$(json "$goal")" "$(json "$floorText")" "$(json "$ratio")" \
      "$([[ $ok == yes ]] && echo true || echo false)" "$([[ $k -lt $((n - 1)) ]] && echo , || true)"
  done
  printf '  ]\n}\n'
} >bench/results/latest.json
echo "bench: wrote bench/results/latest.json" >&2
