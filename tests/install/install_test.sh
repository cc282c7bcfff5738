#!/usr/bin/env bash
# install_test.sh BUILD_DIR VERSION: installs the build into a scratch DESTDIR and checks what
# a player's system would get, then makes the .deb and checks it the same way.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mergerun-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The PNG's width and height from its IHDR chunk (bytes 16..23, big-endian).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

# Checks an installed tree under $1 (the root) with the programs in $1/usr/bin.
check_tree() {
  local root=$1 what=$2
  for f in usr/bin/mergerun usr/bin/mergerun-headless; do
    [ -x "$root/$f" ] && pass "$what: $f" || fail "$what: $f missing or not executable"
  done
  local desktop=$root/usr/share/applications/mergerun.desktop
  [ -f "$desktop" ] && pass "$what: desktop entry" || fail "$what: no desktop entry"
  for size in 64 128 192 256 512; do
    local icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/mergerun.png
    if [ -f "$icon" ] && [ "$(png_size "$icon")" = "${size}x${size}" ]; then
      pass "$what: ${size}px icon"
    else
      fail "$what: ${size}px icon missing or of the wrong size ($( [ -f "$icon" ] && png_size "$icon"))"
    fi
  done

  # The programs, found on PATH as a desktop or a shell finds them, saving in the XDG data
  # directory of a scratch home.
  local home=$scratch/home-$what
  mkdir -p "$home"
  # The sanitizers' options (and the GL driver's thread count the tsan preset sets) pass
  # through so the sanitizer builds can run the installed programs.
  local run=(env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" XDG_DATA_HOME="$home/data"
             SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"}
             ${TSAN_OPTIONS:+"TSAN_OPTIONS=$TSAN_OPTIONS"} ${LP_NUM_THREADS:+"LP_NUM_THREADS=$LP_NUM_THREADS"})
  local out
  out=$("${run[@]}" mergerun --version) && [ "$out" = "mergerun $version" ] \
    && pass "$what: mergerun --version: $out" || fail "$what: mergerun --version said '$out'"
  out=$("${run[@]}" mergerun-headless --frames 30 2>&1) && [[ $out == *"headless: ran 30 frames"* ]] \
    && pass "$what: mergerun-headless --frames 30" || fail "$what: mergerun-headless: $out"
  [ -f "$home/data/merge-run/settings.json" ] && pass "$what: the save is in \$XDG_DATA_HOME/merge-run" \
    || fail "$what: no save in $home/data/merge-run"

  # The desktop entry: valid by Debian's validator, and its command starts the game (a few
  # frames in an offscreen window).
  if out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ]; then
    pass "$what: desktop-file-validate"
  else
    fail "$what: desktop-file-validate: $out"
  fi
  grep -qx 'Categories=Game;ArcadeGame;' "$desktop" && grep -qx 'Icon=mergerun' "$desktop" \
    && grep -q '^Name=' "$desktop" && grep -q '^Comment=' "$desktop" \
    && pass "$what: name, comment, categories and icon" || fail "$what: desktop entry fields"
  local exec
  exec=$(sed -n 's/^Exec=//p' "$desktop")
  # shellcheck disable=SC2086 # the entry's command line is split as a launcher splits it
  out=$("${run[@]}" $exec --frames 3 --size 270x480 2>&1) \
    && pass "$what: the desktop command '$exec' runs the game" || fail "$what: '$exec' failed: $out"
}

# 1. cmake --install into a DESTDIR.
DESTDIR=$scratch/dest cmake --install "$build" --prefix /usr >/dev/null
check_tree "$scratch/dest" install

# 2. The package.
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/pkg" >/dev/null)
deb=$(ls "$scratch"/pkg/mergerun_"$version"_*.deb)
pass "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in ./usr/bin/mergerun ./usr/bin/mergerun-headless ./usr/share/applications/mergerun.desktop \
         ./usr/share/icons/hicolor/512x512/apps/mergerun.png ./usr/share/icons/hicolor/64x64/apps/mergerun.png; do
  grep -qx "$f" <<<"$contents" && pass "package holds $f" || fail "package lacks $f"
done
# Nothing of the build tree or the tests.
if grep -v -E '^\./(usr/?|usr/(bin|share)(/.*)?)$' <<<"$contents"; then fail "package holds files outside /usr/bin and /usr/share"; fi
[ "$(dpkg-deb -f "$deb" Package)" = mergerun ] && [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] \
  && pass "package name and version" || fail "package name or version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the programs' libraries: the C library, the C++ runtime and SDL at least,
# each with the version dpkg-shlibdeps derived from the symbols used.
for lib in libc6 libstdc++6 libsdl2-2.0-0 libgles2 libopenal1; do
  re=${lib//+/\\+}
  grep -Eq "(^|, )$re( \(>= [^)]+\))?(,|$)" <<<"$depends" && pass "Depends names $lib" \
    || fail "Depends lacks $lib"
done
for lib in libc6 libstdc++6 libsdl2-2.0-0; do
  re=${lib//+/\\+}
  grep -Eq "(^|, )$re \(>= [^)]+\)" <<<"$depends" && pass "Depends gives $lib a minimum version" \
    || fail "Depends gives $lib no version"
done
# And the loader SDL opens by itself at run time.
grep -Eq "(^|, )libegl1(,|$)" <<<"$depends" && pass "Depends names libegl1" || fail "Depends lacks libegl1"
# Every dependency is a real Debian package that this (Debian 12) system satisfies.
if out=$(dpkg-checkbuilddeps -d "$depends" /dev/null 2>&1); then
  pass "every dependency is satisfied here"
else
  fail "unsatisfied dependencies: $out"
fi
dpkg-deb -x "$deb" "$scratch/root"
check_tree "$scratch/root" package

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install and package: all checks passed"
