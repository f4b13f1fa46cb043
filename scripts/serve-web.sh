#!/usr/bin/env bash
# Serves the web build (scripts/build-web.sh) on 127.0.0.1 and prints the address; open it in
# a browser (a phone on the same machine's port forwarding, or a desktop browser's device
# mode). Ctrl-C stops it.
#   bash scripts/serve-web.sh [PORT] [SITE]     (default: 8080, build-web/site)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${1:-8080}"
site="${2:-$root/build-web/site}"
exec python3 "$root/scripts/serve_web.py" "$site" --port "$port"
