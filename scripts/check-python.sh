#!/usr/bin/env bash
# Lints the project's Python (the scene generators, the level tools, their tests) with flake8
# at the settings of .flake8 (120-column lines).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
git ls-files -z '*.py' | xargs -0 flake8 --config "$root/.flake8"
echo "check-python: the Python files are clean"
