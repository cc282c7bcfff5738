#!/usr/bin/env bash
# The tests and the windowed program under ThreadSanitizer (the tsan preset). Slow: not part
# of scripts/test.sh. Builds build/tsan, runs every test with scripts/tsan.supp (any report
# fails its test), then runs the windowed program as players and bots do, several at once on
# one shared program-binary cache (offscreen when there is no display): two bot runs and two
# fixed-frame runs through the full start-up (scene build thread, sound device opened on a
# thread, font bakers, settings writer, threaded screenshot). Exits non-zero when a test
# fails or a run reports a race or ends with an error.
#   bash scripts/tsan.sh                   tests, then the runs (bot runs of 120 s of game time)
#   bash scripts/tsan.sh SECONDS           the same with bot runs of SECONDS
#   bash scripts/tsan.sh --runs            only the runs (the build must exist)
#   bash scripts/tsan.sh --driver-threads  the runs keep the software GL driver's own threads
#
# The tests and, unless --driver-threads, the runs set LP_NUM_THREADS=0: Mesa's software
# driver then rasterises on the GL thread instead of on threads of its own. Those threads are
# not built with the sanitizer (it cannot see how they synchronise), none of this program's
# threads is among them, and the driver frees its per-scene fence while one of them may still
# hold the fence's mutex, which the sanitizer reports as "destroy of a locked mutex" and which
# can end a run in a failed sanitizer check (see scripts/tsan.supp). Every thread of ours runs
# either way.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
only_runs=0
driver_threads=0
seconds=120
for arg in "$@"; do
  case "$arg" in
    --runs) only_runs=1 ;;
    --driver-threads) driver_threads=1 ;;
    *[!0-9]* | '') echo "usage: bash scripts/tsan.sh [--runs] [--driver-threads] [SECONDS]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

status=0
if [ "$only_runs" = 0 ]; then
  bash scripts/bootstrap.sh
  cmake --preset tsan
  cmake --build --preset tsan -j"$jobs"
  ctest --preset tsan -j"$jobs" || status=$?
fi

program=build/tsan/app/mergerun
[ -x "$program" ] || { echo "tsan: $program is missing: build the tsan preset first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cache"
# Reports go to one file per process; a run with a report exits 66.
options="suppressions=$root/scripts/tsan.supp halt_on_error=0 second_deadlock_stack=1 exitcode=66"
if [ "$driver_threads" = 0 ]; then export LP_NUM_THREADS=0; else unset LP_NUM_THREADS; fi
names=()
pids=()
start() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  TSAN_OPTIONS="$options log_path=$work/$name/tsan" XDG_CACHE_HOME="$work/cache" \
    "$program" "$@" >"$work/$name/out" 2>"$work/$name/err" &
  names+=("$name")
  pids+=($!)
}
start bot1 --bot "$seconds" --size 540x960
start bot2 --bot "$seconds" --size 540x960
start frames1 --frames 900 --size 540x960 --data-dir "$work/frames1/save" --screenshot "$work/frames1/shot.png"
start frames2 --frames 300 --size 540x960 --data-dir "$work/frames2/save" --screenshot "$work/frames2/shot.png"
for i in "${!pids[@]}"; do
  name=${names[$i]}
  code=0
  wait "${pids[$i]}" || code=$?
  reports=$(cat "$work/$name"/tsan.* 2>/dev/null | grep -c "WARNING: ThreadSanitizer" || true)
  errors=$(grep -c "^error" "$work/$name/err" || true)
  echo "tsan: $name exited $code, $reports race reports, $errors error lines"
  if [ "$code" != 0 ] || [ "$reports" != 0 ] || [ "$errors" != 0 ]; then
    status=1
    cat "$work/$name"/tsan.* 2>/dev/null || true
    tail -n 20 "$work/$name/err"
  fi
done
exit "$status"
