#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzzers (clang and its libFuzzer
# runtime) and the screenshots need (python3: the scene generators and their check; optipng
# and pngquant: pictures stored shrunk; help2man, desktop-file-utils, appstream, dpkg-dev: the
# man page and the Debian package, and their checks; flake8: the Python files' lint).
# Idempotent: packages already present are skipped, so a second run does no network work.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbullet-dev
  libsdl2-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev libosmesa6-dev
  libstb-dev fonts-dejavu-core
  nlohmann-json3-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang-format
  clang libclang-rt-dev
  python3
  optipng pngquant
  help2man desktop-file-utils appstream dpkg-dev
  flake8
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# CI also builds the web version and tests it in a browser: emscripten, chromium, the test's
# npm packages (scripts/install-web-deps.sh; scripts/build-web.sh calls it too).
web_deps() {
  if [ "${CI:-}" = "true" ] && [ "${MH_WEB_TEST:-1}" = "1" ]; then bash "$(dirname "$0")/install-web-deps.sh"; fi
}

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  web_deps
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_deps
