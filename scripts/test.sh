#!/usr/bin/env bash
# Builds Crease twice (a normal build and an address + undefined-behaviour sanitizer build),
# runs every test in both, checks the formatting, and builds and tests the web build. Works on a
# fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
status=0

echo "== formatting"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build')
if [ -n "$files" ]; then
  # shellcheck disable=SC2086
  clang-format --dry-run --Werror $files || { echo "formatting: run scripts/format.sh"; status=1; }
fi

for cfg in normal sanitize; do
  dir=build
  flags=()
  if [ "$cfg" = sanitize ]; then
    dir=build-sanitize
    flags=(-DCREASE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  fi
  echo "== $cfg build ($dir)"
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $cfg tests"
  repeat=()
  # LeakSanitizer's stop-the-world can fail under heavy load ("LeakSanitizer has encountered a
  # fatal error") after every test passed; one retry tells that apart from a real leak, which
  # fails again.
  [ "$cfg" = sanitize ] && repeat=(--repeat until-pass:2)
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" "${repeat[@]}") || status=1
done

# The same game built for the browser: its tests under node, its headless driver against the
# native one on every shipped level, and the page in headless Chromium. It uses the normal build's
# solver and driver, so it runs last.
echo "== web build and tests"
bash scripts/web-test.sh || status=1

exit $status
