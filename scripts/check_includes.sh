#!/usr/bin/env bash
# Fails when a source file includes against the layers' dependency direction:
#   engine/core   <- every other engine part; engine/* <- game/, modules/
#   game/ and modules/ never see each other; content/ wires them; app/ links the lot.
#   Inside the game: core <- services <- runner <- board (the board hands items to the runner).
# Inside the engine, each part may include only the parts listed for it below; the GL
# renderer sees plain scene data (core, render) and never the scene components of the
# other parts. Window, GL and browser headers belong to engine/platform and
# engine/render/gl only (OpenAL to engine/audio).
#
# Usage: check_includes.sh [ROOT]   (ROOT defaults to the repository). Prints one line per
# wrong include (file:line: what and why) and exits 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# The layer a file belongs to, from its path.
layer_of() {
  case "$1" in
    engine/render/gl/*) echo engine/render/gl ;;
    engine/render/frame/*) echo engine/render/frame ;;
    engine/*/*) local rest="${1#engine/}"; echo "engine/${rest%%/*}" ;;
    game/core/*) echo game/core ;;
    game/runner/*) echo game/runner ;;
    game/services/*) echo game/services ;;
    game/*) echo game ;;
    modules/*) echo modules ;;
    content/*) echo content ;;
    app/*) echo app ;;
    *) echo other ;;
  esac
}

# Extended regex of the include paths a layer may use.
allowed_for() {
  case "$1" in
    engine/core) echo '^engine/core/' ;;
    engine/physics) echo '^engine/(core|physics)/' ;;
    engine/ui) echo '^engine/(core|physics|ui)/' ;;
    engine/anim) echo '^engine/(core|anim)/' ;;
    engine/audio) echo '^engine/(core|audio)/' ;;
    engine/tween) echo '^engine/(core|physics|ui|tween)/' ;;
    engine/path) echo '^engine/(core|physics|ui|anim|tween|path|render/[a-z_]+\.h)' ;;
    engine/render) echo '^engine/(core/|render/[a-z_]+\.h$)' ;;
    engine/render/frame) echo '^engine/(core/|physics/|ui/|anim/|render/[a-z_]+\.h$|render/frame/)' ;;
    engine/render/gl) echo '^engine/(core/|render/[a-z_]+\.h$|render/gl/|render/frame/frame_collector\.h$)' ;;
    engine/platform) echo '^engine/' ;;
    engine/*) echo '^engine/' ;;
    game/core) echo '^(engine|game/core)/' ;;
    game/runner) echo '^(engine|game/(core|runner|services))/' ;;
    game/services) echo '^(engine|game/(core|services))/' ;;
    game) echo '^(engine|game)/' ;;
    modules) echo '^(engine|modules)/' ;;
    content) echo '^(engine|game|modules|content)/' ;;
    app) echo '^(engine|game|modules|content|app)/' ;;
    *) echo '.' ;;
  esac
}

# System headers that only some layers may use.
system_allowed() {
  local layer="$1" header="$2"
  case "$header" in
    SDL*|GLES*|GL/*|EGL/*|emscripten*) [[ "$layer" == engine/platform || "$layer" == engine/render/gl ]] ;;
    AL/*) [[ "$layer" == engine/audio ]] ;;
    *) return 0 ;;
  esac
}

status=0
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  line="${rest%%:*}"
  text="${rest#*:}"
  layer="$(layer_of "$file")"
  [[ "$layer" == other ]] && continue
  if [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    target="${BASH_REMATCH[1]}"
    # Includes relative to the file's own folder (no slash) stay inside its layer.
    [[ "$target" != */* ]] && continue
    if ! [[ "$target" =~ $(allowed_for "$layer") ]]; then
      echo "$file:$line: includes \"$target\": $layer may not depend on it"
      status=1
    fi
  elif [[ "$text" =~ \#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    target="${BASH_REMATCH[1]}"
    if ! system_allowed "$layer" "$target"; then
      echo "$file:$line: includes <$target>: only the platform, the GL renderer and the audio backend touch window, GL, browser or sound libraries"
      status=1
    fi
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' engine game modules content app 2>/dev/null || true)

if [[ $status -eq 0 ]]; then echo "include direction: no include against the layers"; fi
exit $status
