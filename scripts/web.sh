#!/usr/bin/env bash
# Builds Crease for web browsers into build-web/site/ (index.html, index.js, index.wasm and the
# packed assets in index.data) and serves it on 127.0.0.1, printing the address. Installs what it
# needs through apt-get; the web libraries are built once per machine (scripts/web-deps.sh).
#
#   bash scripts/web.sh              build, then serve (CREASE_WEB_PORT, default 8016)
#   bash scripts/web.sh --build-only build only
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
for a in "$@"; do
  case "$a" in
    --build-only) serve=0 ;;
    -h | --help)
      sed -n '2,8p' "$0"
      exit 0
      ;;
    *)
      echo "web: unknown option $a" >&2
      exit 2
      ;;
  esac
done

deps=$(bash scripts/web-deps.sh)
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1

if [ ! -f build-web/CMakeCache.txt ] || ! grep -q "CREASE_WEB_DEPS:PATH=$deps\$" build-web/CMakeCache.txt; then
  rm -rf build-web
  emcmake cmake -S . -B build-web -G Ninja -DCREASE_WEB=ON -DCREASE_WEB_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
fi
cmake --build build-web -j "$(nproc)" ${CREASE_WEB_TARGETS:+--target $CREASE_WEB_TARGETS}

echo "web: built build-web/site/ ($(du -sh build-web/site | cut -f1))" >&2
[ "$serve" = 1 ] || exit 0

port=${CREASE_WEB_PORT:-8016}
echo "web: serving Crease at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
