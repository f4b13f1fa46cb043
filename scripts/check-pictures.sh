#!/usr/bin/env bash
# Keeps docs/screenshots/ small: every retake stays in the repository's history for good, so
# the folder has a size budget (BUDGET_KB, 10 MB); scripts/shrink-pictures.sh stores each
# picture at its smallest, and scripts/screenshots.sh runs it on what it retakes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
budget_kb="${BUDGET_KB:-10240}"
dir="$root/docs/screenshots"
total_kb=$(( $(cat "$dir"/* | wc -c) / 1024 ))
if [ "$total_kb" -gt "$budget_kb" ]; then
  echo "check-pictures: docs/screenshots/ holds ${total_kb} KB, over its budget of ${budget_kb} KB" >&2
  echo "check-pictures: run bash scripts/shrink-pictures.sh, or drop pictures no page shows" >&2
  exit 1
fi
echo "check-pictures: docs/screenshots/ holds ${total_kb} KB of ${budget_kb} KB"
