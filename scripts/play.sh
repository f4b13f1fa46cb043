#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it: a window where there is a display,
# else the headless game. Arguments go to the game (try --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
exec "$root/build/mudhaul" "$@"
