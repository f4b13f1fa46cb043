#!/usr/bin/env bash
# Builds the game for the browser: WebAssembly through Debian's emscripten, written as a static
# site to build-web/site/ (index.html, the .wasm, the packed assets, the web app manifest and
# icons, the service worker), each file also gzipped beside it for scripts/serve-web.sh.
#
# emscripten's prebuilt ports cannot be downloaded here, so Bullet, SDL2 and SQLite are
# compiled from Debian's source packages (apt-get source, pinned below) into static wasm
# libraries, cached in ${XDG_CACHE_HOME:-~/.cache}/mudhaul-web/ under a key of the versions
# and of this script's library recipe: a second build compiles only the game.
#
#   bash scripts/build-web.sh [BUILD_DIR]     (default: build-web beside the sources)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
jobs="$(nproc)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

bash "$root/scripts/install-web-deps.sh"

# emscripten's JavaScript tools need acorn, which Debian installs where this node does not look.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The libraries are compiled once per cache key; emscripten's own cache stays where Debian put it.
export EMCC_SKIP_SANITY_CHECK=1

# Pinned source packages (Debian 12). A version the archive no longer has falls back to the
# one it offers, with a warning; the cache key follows the version actually built.
pins=(
  "bullet=3.24+dfsg-2"
  "libsdl2=2.26.5+dfsg-1"
  "sqlite3=3.40.1-2+deb12u2"
)
# The part of this script that decides how the libraries are built: a change to it rebuilds them.
recipe_version=3

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/mudhaul-web"
src="$cache_root/src"
mkdir -p "$src"

fetch() {  # fetch NAME=VERSION -> prints the unpacked folder
  local pin="$1" name="${1%%=*}" version="${1#*=}"
  local upstream="${version%-*}"
  upstream="${upstream#*:}"
  local dir
  dir="$(find "$src" -maxdepth 1 -type d -name "${name}-${upstream}" -print -quit)"
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pin" >/dev/null 2>&1) || {
      echo "build-web: $pin is gone from the archive; taking the version it has" >&2
      (cd "$src" && apt-get source -qq "$name" >/dev/null 2>&1)
    }
    dir="$(find "$src" -maxdepth 1 -type d -name "${name}-*" -print -quit)"
  fi
  if [ -z "$dir" ]; then
    echo "build-web: cannot fetch the source of $name (is a deb-src entry configured?)" >&2
    exit 1
  fi
  echo "$dir"
}

bullet_src="$(fetch "${pins[0]}")"
sdl_src="$(fetch "${pins[1]}")"
sqlite_src="$(fetch "${pins[2]}")"

emcc_version="$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\).*/\1/')"
key="$(printf '%s\n' "$(basename "$bullet_src")" "$(basename "$sdl_src")" "$(basename "$sqlite_src")" \
  "emcc-$emcc_version" "recipe-$recipe_version" | sha1sum | cut -c1-12)"
prefix="$cache_root/libs-$key"
wflags="-O3"

if [ ! -f "$prefix/.complete" ]; then
  echo "build-web: compiling the libraries into $prefix"
  work="$cache_root/work-$key"
  rm -rf "$work" "$prefix"
  mkdir -p "$work" "$prefix/include" "$prefix/lib/pkgconfig"
  start=$SECONDS

  # Bullet: the three libraries the game links, single precision as Debian's.
  emcmake cmake -S "$bullet_src" -B "$work/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$wflags" -DCMAKE_CXX_FLAGS="$wflags" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF \
    -DBUILD_SOFTBODY=OFF >"$work/bullet.log" 2>&1
  ninja -C "$work/bullet" -j "$jobs" BulletDynamics BulletCollision LinearMath >>"$work/bullet.log" 2>&1
  mkdir -p "$prefix/include/bullet"
  (cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$work/bullet" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<PC
prefix=$prefix
Name: bullet
Description: Bullet physics (wasm)
Version: 3.24
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet -I\${prefix}/include
PC

  # SDL2: video on WebGL, touch, keys, mouse, audio on Web Audio; no threads in this build.
  emcmake cmake -S "$sdl_src" -B "$work/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_FLAGS="$wflags" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$work/sdl2.log" 2>&1
  ninja -C "$work/sdl2" -j "$jobs" install >>"$work/sdl2.log" 2>&1

  # SQLite: the amalgamation made with the host's tools, compiled for one thread. Exclusive
  # locking keeps WAL's index in memory (the browser's file system has no shared memory).
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$sqlite_src/configure" --disable-tcl -q >"$work/sqlite.log" 2>&1 &&
    make -s sqlite3.c >>"$work/sqlite.log" 2>&1)
  emcc $wflags -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
    -DSQLITE_DQS=0 -DSQLITE_ENABLE_DBSTAT_VTAB=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$sqlite_src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$work/sqlite/sqlite3.h" "$prefix/include/"

  # Headers-only libraries from their Debian -dev packages.
  cp -r /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cp -r /usr/include/stb "$prefix/include/"

  echo "build-web: libraries compiled in $((SECONDS - start)) s"
  touch "$prefix/.complete"
  rm -rf "$work"
fi

# The game: the same sources as the native build; tests and benchmarks stay native.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
emcmake cmake -S "$root" -B "$out/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMH_BUILD_TESTS=OFF -DMH_BUILD_BENCH=OFF -DMH_WEB_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >"$out/configure.log" 2>&1 || {
  cat "$out/configure.log" >&2
  exit 1
}
ninja -C "$out/game" -j "$jobs" mudhaul

# The site.
site="$out/site"
rm -rf "$site"
mkdir -p "$site"
cp "$out/game/mudhaul.js" "$out/game/mudhaul.wasm" "$out/game/mudhaul.data" "$site/"
cp -r "$root/web/." "$site/"
# The service worker's cache is named after the build, so a new build replaces the old one.
build_id="$(cat "$site/mudhaul.wasm" "$site/mudhaul.data" "$site/mudhaul.js" "$root/web/"*.html | sha1sum | cut -c1-12)"
sed -i "s/@BUILD_ID@/$build_id/" "$site/sw.js"
for f in "$site"/*.html "$site"/*.js "$site"/*.wasm "$site"/*.data "$site"/*.webmanifest "$site"/*.svg; do
  [ -f "$f" ] && gzip -9 -k -f "$f"
done
total="$(cat "$site"/*.gz | wc -c)"
echo "build-web: wrote $site (build $build_id, $((total / 1024)) KiB gzipped)"
