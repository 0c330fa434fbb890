#!/usr/bin/env bash
# Tests the web build: the engine and game tests built for the web and run under node; the
# headless driver built for the web against the native one on every shipped level's solution
# (byte for byte); and the page in Debian's headless Chromium (web/browser_test.py), with its
# screenshots and figures kept in build-web/browser-test/. Needs the native build in build/ (for
# crease-solve and crease --headless), as scripts/test.sh makes it.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then SUDO="sudo"; fi
need=()
for p in chromium python3-websocket; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "web-test: installing ${need[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

echo "== web build"
bash scripts/web.sh --build-only

status=0
# Node's own fetch would take the runtime's wasm file for a URL.
run_node() { node --no-experimental-fetch "$@"; }

echo "== web tests under node"
# Three tests need what a browser has not: a second thread, fork, and a file-size limit.
desktop_only="AudioMixerTest.AudioThreadMixesWhileTheGameStartsAndStops"
desktop_only+=":PreferenceStoreTest.AKilledWriterLosesNoCompletedFrame"
desktop_only+=":PreferenceStoreTest.AFailedCommitIsReportedOnceAndRetried"
# The one-copy lock (flock) and FIFOs or device nodes in place of the file are desktop matters: the
# page's file system has neither, and a second tab is kept out by the page's own lock.
desktop_only+=":PreferenceStoreTest.ASecondStoreOnTheSameFileRunsInMemoryAndLosesNothingOfTheFirst"
desktop_only+=":PreferenceStoreNotAFileTest.*"
# Watching a level file for a designer's edits is a desktop tool.
game_desktop_only="LevelWatcherTest.*"
run_node build-web/web/engine_tests.js --gtest_brief=1 --gtest_filter="-$desktop_only" || status=1
run_node build-web/web/game_tests.js --gtest_brief=1 --gtest_filter="-$game_desktop_only" || status=1

echo "== headless driver: web against native on every level's solution"
native_solve=build/crease-solve
native_driver=build/app/crease
work=build-web/driver-compare
rm -rf "$work"
mkdir -p "$work"
compared=0
for level in assets/levels/*.txt; do
  name=$(basename "$level" .txt)
  "$native_solve" --json "$level" >"$work/$name.json"
  /usr/bin/python3 - "$work/$name.json" >"$work/$name.script" <<'EOF'
import json, sys
line = json.loads(open(sys.argv[1]).readline())
print("settle")
for step in line.get("solution", []):
    print("swipe %r %r %s" % (step["x"], step["z"], step["dir"]))
    print("settle")
    print("dump board")
print("frames 120")
for what in ("board", "state", "prefs", "analytics"):
    print("dump " + what)
EOF
  "$native_driver" --headless --seed 7 --level-file "$level" <"$work/$name.script" >"$work/$name.native" 2>/dev/null
  run_node build-web/web/crease-headless.js --headless --seed 7 --level-file "$level" \
    <"$work/$name.script" >"$work/$name.web" 2>/dev/null
  if ! cmp -s "$work/$name.native" "$work/$name.web"; then
    echo "web-test: the web driver differs from the native one on $level:" >&2
    diff "$work/$name.native" "$work/$name.web" | head -20 >&2
    status=1
  fi
  compared=$((compared + 1))
done
echo "web-test: $compared levels compared"

echo "== the page in headless Chromium"
"$native_solve" --json "$(ls assets/levels/*.txt | head -1)" >"$work/first-level.json"
/usr/bin/python3 web/browser_test.py build-web/site build-web/browser-test "$work/first-level.json" || status=1

exit $status
