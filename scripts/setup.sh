#!/usr/bin/env bash
# Installs the Debian packages Crease needs to build, test and play.
# Idempotent: when everything is already there it installs nothing and prints nothing.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libstb-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 fonts-dejavu-core
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "setup: these packages are missing and I am not root (and there is no sudo): ${missing[*]}" >&2
    exit 1
  fi
fi

# apt-get as root, non-interactive (sudo would drop DEBIAN_FRONTEND from the environment), waiting up
# to ten minutes for another apt or dpkg (a fresh machine's unattended upgrades) to let go of its
# lock. Quiet when it works; apt's own words when it does not.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
apt_get() {
  if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -qq "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: apt-get $1 failed (see above); the packages Crease needs: ${missing[*]}" >&2
    exit 1
  fi
}

echo "setup: installing ${missing[*]}" >&2
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
