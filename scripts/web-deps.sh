#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, SQLite, GoogleTest) with emscripten from
# Debian's own source packages, into a cache folder keyed on the source versions and the emcc
# version, so that a second run builds nothing. Prints the folder on stdout; everything else goes
# to stderr.
#
#   CREASE_WEB_CACHE   where the cached builds live (default ~/.cache/crease-web)
set -euo pipefail
cd "$(dirname "$0")/.."

log() { echo "web-deps: $*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then SUDO="sudo"; fi

# Emscripten's node tools need Debian's node modules (acorn), which the NodeSource node does not
# search by itself.
export NODE_PATH=/usr/share/nodejs
# Never let emscripten's port system reach the network: everything is built here from Debian's
# sources. A frozen cache makes a port request fail at once.
export EM_FROZEN_CACHE=1

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
version() { dpkg-query -W -f='${Version}' "$1"; }

need=()
for p in emscripten cmake ninja-build dpkg-dev tcl libsdl2-dev libbullet-dev libsqlite3-dev googletest \
  nlohmann-json3-dev libstb-dev fonts-dejavu-core; do
  installed "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  log "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

emcc_version=$(emcc -dumpversion 2>/dev/null || emcc --version | head -1 | awk '{print $NF}')
sdl_v=$(version libsdl2-dev)
bullet_v=$(version libbullet-dev)
sqlite_v=$(version libsqlite3-dev)
gtest_v=$(version googletest)
key="emcc-${emcc_version}_sdl2-${sdl_v}_bullet-${bullet_v}_sqlite3-${sqlite_v}_gtest-${gtest_v}"
key=${key//[^A-Za-z0-9._+-]/_}
cache=${CREASE_WEB_CACHE:-$HOME/.cache/crease-web}
deps="$cache/$key"
if [ -f "$deps/.complete" ]; then
  echo "$deps"
  exit 0
fi

log "building the web libraries into $deps (once per machine; SDL's configure takes a few minutes)"
rm -rf "$deps"
mkdir -p "$deps"
src="$deps/src"
mkdir -p "$src"

# Source packages need deb-src lines for the machine's own mirror.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  log "adding deb-src entries beside the existing deb ones"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $SUDO apt-get update -qq >/dev/null
fi
# The exact versions the native build uses, so both builds share one library version.
(cd "$src" && apt-get source -qq --download-only "libsdl2=$sdl_v" "bullet=$bullet_v" "sqlite3=$sqlite_v" >/dev/null 2>&1 ||
  { $SUDO apt-get update -qq >/dev/null && apt-get source -qq --download-only "libsdl2=$sdl_v" "bullet=$bullet_v" "sqlite3=$sqlite_v" >/dev/null; })
for dsc in "$src"/*.dsc; do
  (cd "$src" && dpkg-source --no-check -x "$dsc" >/dev/null 2>&1)
done
sdl_src=$(find "$src" -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
bullet_src=$(find "$src" -maxdepth 1 -type d -name 'bullet-*' | head -1)
sqlite_src=$(find "$src" -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
[ -n "$sdl_src" ] && [ -n "$bullet_src" ] && [ -n "$sqlite_src" ] || { log "a source package did not unpack"; exit 1; }

jobs=$(nproc)
mkdir -p "$deps/include" "$deps/lib"

# SDL2 and Bullet configure in parallel: SDL's configure is the slow part.
(
  emcmake cmake -S "$sdl_src" -B "$deps/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DCMAKE_INSTALL_PREFIX="$deps/sdl2" >"$deps/sdl2.log" 2>&1 &&
    ninja -C "$deps/build/sdl2" -j "$jobs" install >>"$deps/sdl2.log" 2>&1
) &
sdl_pid=$!

emcmake cmake -S "$bullet_src" -B "$deps/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_GLUT=OFF \
  >"$deps/bullet.log" 2>&1
ninja -C "$deps/build/bullet" -j "$jobs" LinearMath BulletCollision BulletDynamics >>"$deps/bullet.log" 2>&1
mkdir -p "$deps/bullet/lib"
find "$deps/build/bullet" -name 'lib*.a' -exec cp {} "$deps/bullet/lib/" \;
cp -r "$bullet_src/src" "$deps/bullet/include"
log "bullet done"

# Debian ships SQLite's full tree; its amalgamation is made by its own makefile.
mkdir -p "$deps/build/sqlite3" "$deps/sqlite3/include" "$deps/sqlite3/lib"
(cd "$deps/build/sqlite3" && "$sqlite_src/configure" --disable-tcl >"$deps/sqlite3.log" 2>&1 &&
  make sqlite3.c >>"$deps/sqlite3.log" 2>&1)
emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
  -c "$deps/build/sqlite3/sqlite3.c" -o "$deps/build/sqlite3/sqlite3.o"
emar rcs "$deps/sqlite3/lib/libsqlite3.a" "$deps/build/sqlite3/sqlite3.o"
cp "$deps/build/sqlite3/sqlite3.h" "$deps/build/sqlite3/sqlite3ext.h" "$deps/sqlite3/include/" 2>/dev/null ||
  cp "$deps/build/sqlite3/sqlite3.h" "$deps/sqlite3/include/"
log "sqlite3 done"

# GoogleTest for the tests run under node; built with the flags the project's code uses.
emcmake cmake -S /usr/src/googletest -B "$deps/build/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS="-fexceptions" -Dgtest_disable_pthreads=ON -DCMAKE_INSTALL_PREFIX="$deps/gtest" \
  >"$deps/gtest.log" 2>&1
ninja -C "$deps/build/gtest" -j "$jobs" install >>"$deps/gtest.log" 2>&1
log "googletest done"

# Header-only libraries come from the native packages; copied so that no native system folder
# lands on emscripten's include path.
cp -r /usr/include/nlohmann "$deps/include/"
mkdir -p "$deps/include/stb"
cp /usr/include/stb/*.h "$deps/include/stb/"

if ! wait "$sdl_pid"; then
  log "SDL2 failed to build; see $deps/sdl2.log"
  tail -20 "$deps/sdl2.log" >&2
  exit 1
fi
log "sdl2 done"
rm -rf "$deps/build" "$src"
echo "$key" >"$deps/.complete"
echo "$deps"
