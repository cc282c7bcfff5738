#!/usr/bin/env bash
# One hour of game time played by the autoplay bot (headless, as fast as the machine goes,
# fixed seed), its CSV and report, and a plot of gold and income over game time drawn with
# gnuplot: build/economy/economy.csv, build/economy/report.txt, docs/economy.png.
# Usage: bash scripts/economy.sh [SECONDS] [SEED]   (defaults: 3600 and 1)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
seed="${2:-1}"
bash scripts/bootstrap.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j4 --target mergerun-headless >/dev/null
out=build/economy
mkdir -p "$out" docs
start=$(date +%s.%N)
./build/release/app/mergerun-headless --headless --bot "$seconds" --seed "$seed" --bot-csv "$out/economy.csv" \
  >"$out/report.txt"
end=$(date +%s.%N)
awk -v s="$seconds" -v a="$start" -v b="$end" 'BEGIN { printf "economy: %s s of game time in %.1f s of real time\n", s, b - a }'
cat "$out/report.txt"

gnuplot <<GNUPLOT
set terminal pngcairo size 1200,800 font "Lato,12"
set output "docs/economy.png"
set datafile separator ","
set multiplot layout 2,1 title "Autoplay bot, seed $seed, ${seconds} s of game time"
set grid xtics ytics
set key top left
set xlabel "game time (minutes)"
set ytics nomirror
set y2tics
set ylabel "gold held"
set y2label "gold earned so far"
set format y2 "%.1s%c"
plot "$out/economy.csv" using (\$1/60):2 skip 1 with lines lc rgb "#e8b040" lw 0.6 title "gold held", \
     "" using (\$1/60):10 skip 1 axes x1y2 with lines lc rgb "#a05010" lw 2.5 title "gold earned so far"
set ylabel "income (gold per footstep)"
set y2label "treadmill level"
set format y2 "%g"
set y2range [0:3.2]
set y2tics 1
plot "$out/economy.csv" using (\$1/60):3 skip 1 with steps lc rgb "#3070d0" lw 2.5 title "income", \
     "" using (\$1/60):9 skip 1 axes x1y2 with steps lc rgb "#40a040" lw 2 dt 2 title "treadmill level"
unset multiplot
GNUPLOT
echo "economy: wrote docs/economy.png"
