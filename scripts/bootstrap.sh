#!/usr/bin/env bash
# Installs every Debian package the build and the tests need. Idempotent: when all are
# present it installs nothing, skips `apt-get update`, and returns in about a second.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libstb-dev
  libsdl2-dev libgles-dev libegl-dev libopenal-dev libasound2-dev zlib1g-dev
  fonts-lato fonttools
  libtweeny-dev
  emscripten chromium nodejs
  gnuplot-nox
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils  # the .deb (dpkg-shlibdeps) and the desktop entry check
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all ${#packages[@]} packages present, nothing to install"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "bootstrap: missing packages (${missing[*]}) and not root; install them as root" >&2
    exit 1
  fi
fi

echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "bootstrap: done"
