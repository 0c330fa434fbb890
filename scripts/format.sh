#!/usr/bin/env bash
# Formats every C++ source the repository tracks.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs -r clang-format -i
