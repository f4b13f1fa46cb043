#!/usr/bin/env bash
# Stores pictures at their smallest: a palette of at most 256 colours where the loss stays
# below what shows (pngquant's quality floor 80; a picture it cannot hold to that is kept
# in full colour), then optipng's lossless squeeze. Arguments: PNG files; none means every
# picture in docs/screenshots/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -eq 0 ]; then set -- "$root"/docs/screenshots/*.png; fi
for f in "$@"; do
  # Exit 98/99: the picture is already smaller, or would lose too much; keep it as it is.
  pngquant --quality 80-98 --speed 1 --skip-if-larger --force --output "$f" -- "$f" || [ $? -ge 98 ]
done
printf '%s\0' "$@" | xargs -0 -P "$(nproc)" -n 4 optipng -quiet -o2
