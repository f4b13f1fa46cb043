#!/usr/bin/env bash
# The web build's frame beside the native one, measured in one run: the busiest level's frame
# (level 49, the biggest truck, two seconds of driving, HIGH quality) drawn offscreen, natively
# on llvmpipe (bench_render's BM_ShippedLevelFrame1280x720/0 and
# BM_ShippedLevelFramePortrait1170x2532: each frame waited for) and in headless chromium on
# SwiftShader (tests/web/frame_ratio.mjs: eight frames, the last read back, over eight), at
# 1280 x 720 and upright at 390 x 844 x 3 (1170 x 2532).
# Prints the medians, the ratios, and the browser's upright frame at MEDIUM and LOW (what AUTO
# steps down to where a frame is over 33 ms). Needs a native build with benchmarks
# (scripts/build.sh) and the site (scripts/build-web.sh); runs under nice.
#   bash scripts/web-frame-ratio.sh [BUILD_DIR] [SITE_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
site="${2:-$root/build-web/site}"
bench="$build/bench/bench_render"
if [ ! -x "$bench" ]; then echo "web-frame-ratio: no $bench (scripts/build.sh builds it)" >&2; exit 1; fi
if [ ! -f "$site/index.html" ]; then echo "web-frame-ratio: no site at $site (scripts/build-web.sh)" >&2; exit 1; fi
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

nice "$bench" --benchmark_filter='BM_ShippedLevelFrame1280x720/0/|BM_ShippedLevelFramePortrait1170x2532' \
  --benchmark_format=json >"$tmp/native.json" 2>/dev/null
nice node "$root/tests/web/frame_ratio.mjs" "$site" >"$tmp/web.json"

python3 - "$tmp/native.json" "$tmp/web.json" <<'PY'
import json
import sys

native = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        native["portrait" if "Portrait" in b["run_name"] else "landscape"] = b["real_time"]
web = json.loads(open(sys.argv[2]).read().strip().splitlines()[-1])
for shape, size in (("landscape", "1280 x 720"), ("portrait", "1170 x 2532")):
    n, w = native[shape], web[shape]["HIGH"]
    print("%-9s %-11s native (llvmpipe) %6.1f ms, browser (SwiftShader) %6.1f ms: %.2f x" % (shape, size, n, w, w / n))
p = web["portrait"]
print("browser upright at MEDIUM %.1f ms, at LOW %.1f ms" % (p["MEDIUM"], p["LOW"]))
PY
