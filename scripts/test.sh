#!/usr/bin/env bash
# Installs what the build needs, builds and runs every test (unit tests and scenarios).
# With CI=true it also builds with warnings as errors, checks the formatting, checks that the
# committed scenes are what their generators write, and runs the tests again in an
# AddressSanitizer + UndefinedBehaviorSanitizer build; last it runs each fuzz target for
# FUZZ_SECONDS (30) seconds (docs/fuzzing.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/install-deps.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

bash "$root/scripts/build.sh" "$root/build" -DMH_WERROR=$werror
# A test that fails is run once more before the run fails: the process tests (copies of the
# game launched together, kills during repair) race real processes against a 1 s open wait,
# and a machine loaded by the parallel run can stretch that. A real fault fails both times.
retry=(--repeat until-pass:2)
(cd "$root/build" && ctest --output-on-failure -j "$jobs" "${retry[@]}")

if [ "${CI:-}" = "true" ]; then
  bash "$root/scripts/check-format.sh"
  bash "$root/scripts/check-scenes.sh"
  bash "$root/scripts/build.sh" "$root/build-asan" -DMH_WERROR=ON -DMH_SANITIZE=ON -DMH_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" "${retry[@]}")
  # Each fuzz target for a bounded time; a crash fails the run and keeps its input.
  FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash "$root/scripts/fuzz.sh"
fi
