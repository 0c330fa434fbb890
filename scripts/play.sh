#!/usr/bin/env bash
# Builds Crease and opens it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/app/crease ]; then
  exec build/app/crease "$@"
fi
echo "play: the desktop front end is not built yet" >&2
exit 1
