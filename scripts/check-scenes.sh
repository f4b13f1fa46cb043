#!/usr/bin/env bash
# Regenerates the scenes into a temporary folder and fails when they differ from the committed
# assets/scenes/: a generator changed without its JSON, JSON edited by hand, or a scene file
# that no generator writes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
python="${PYTHON:-python3}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# -B: no bytecode caches left in the source tree.
"$python" -B "$root/scripts/gen_scenes.py" --out "$tmp/scenes" > /dev/null
if ! diff -r "$tmp/scenes" "$root/assets/scenes" > "$tmp/diff"; then
  echo "check-scenes: assets/scenes/ differs from what scripts/gen_scenes.py writes:" >&2
  head -n 40 "$tmp/diff" >&2
  echo "check-scenes: run python3 scripts/gen_scenes.py and commit the generators and the JSON together" >&2
  exit 1
fi
echo "check-scenes: assets/scenes/ matches the generators"
