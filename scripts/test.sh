#!/usr/bin/env bash
# Installs what the build needs, builds and runs every test (unit tests and scenarios).
# With CI=true it also builds with warnings as errors, checks the formatting, checks that the
# committed scenes are what their generators write, and runs the tests again in an
# AddressSanitizer + UndefinedBehaviorSanitizer build; it runs every benchmark once, briefly,
# for its own checks (scripts/bench_check.py, about a minute); last it runs each fuzz target
# for FUZZ_SECONDS (30) seconds (docs/fuzzing.md); then it builds the web version and plays it
# in a phone-sized headless browser (docs/phones.md; MH_WEB_TEST=0 leaves that out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/install-deps.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

# The browser test joins only the run below that builds the site first.
bash "$root/scripts/build.sh" "$root/build" -DMH_WERROR=$werror -DMH_WEB_SITE=
# Runs every test of a build folder. Only the process tests (copies of the game launched
# together, kills during repair and of the ad runs) may run a second time: they race real
# processes against a 1 s open wait, which a machine loaded by the parallel run can stretch.
# Any other failure, a bit-exact physics test above all, fails the run the first time.
process_tests='PrefStoreLaunch\.|PrefStoreKill\.|stress/'
run_tests() {
  local dir="$1"
  if (cd "$dir" && ctest --output-on-failure -j "$jobs"); then return 0; fi
  local failed="$dir/Testing/Temporary/LastTestsFailed.log"
  if [ ! -f "$failed" ] || grep -v -E "^[0-9]+:(${process_tests})" "$failed" | grep -q .; then
    echo "test.sh: tests failed (not only process tests): no retry" >&2
    return 1
  fi
  echo "test.sh: only process tests failed; running them once more" >&2
  (cd "$dir" && ctest --output-on-failure --rerun-failed)
}
run_tests "$root/build"

if [ "${CI:-}" = "true" ]; then
  # The Debian package installs, plays from another folder and validates, then is removed.
  bash "$root/scripts/check-package.sh" "$root/build"
  bash "$root/scripts/check-format.sh"
  bash "$root/scripts/check-python.sh"
  bash "$root/scripts/check-scenes.sh"
  python3 "$root/scripts/bench_check.py" "$root/build"
  # Debug keeps the engine's asserts; -O1 runs the sanitized tests about four times faster
  # than -O0 and still reports every fault the sanitizers see.
  bash "$root/scripts/build.sh" "$root/build-asan" -DMH_WERROR=ON -DMH_SANITIZE=ON -DMH_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  run_tests "$root/build-asan"
  # Each fuzz target for a bounded time; a crash fails the run and keeps its input.
  FUZZ_SECONDS="${FUZZ_SECONDS:-30}" bash "$root/scripts/fuzz.sh"
  if [ "${MH_WEB_TEST:-1}" = "1" ]; then
    # The web build (its libraries cached between runs), then the game in headless chromium.
    bash "$root/scripts/build-web.sh" "$root/build-web"
    cmake "$root/build" -DMH_WEB_SITE="$root/build-web/site" >/dev/null
    (cd "$root/build" && ctest --output-on-failure -L web)
  fi
fi
