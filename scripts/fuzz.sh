#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) into
# build-fuzz/ and runs each for FUZZ_SECONDS (default 30) from a seed corpus made of the shipped
# files. A crash, leak or sanitizer report fails the run; the input that caused it is kept in
# build-fuzz/artifacts/<target>/ (and printed, when small). docs/fuzzing.md has more.
#   bash scripts/fuzz.sh                    # every target, 30 s each
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh fuzz_scenario
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-30}"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_scene_loader fuzz_scene_start fuzz_scenario fuzz_config fuzz_prefs_recovery fuzz_save_file fuzz_tape)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMH_FUZZ=ON \
  -DMH_BUILD_TESTS=OFF -DMH_BUILD_BENCH=OFF > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

# Seeds: small pieces of what the game ships. Each root object of a shipped scene becomes a
# scene of its own (whole scenes are too big to mutate quickly).
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_scene_loader,fuzz_scene_start,fuzz_scenario,fuzz_config,fuzz_prefs_recovery,fuzz_save_file,fuzz_tape}
python3 - "$root" "$seeds/fuzz_scene_loader" <<'PY'
import json, pathlib, sys
root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
n = 0
for f in sorted(list((root / "assets/scenes").rglob("*.json")) + list((root / "tests/scenes").glob("*.json"))):
    doc = json.loads(f.read_text())
    if isinstance(doc, dict) and "objects" not in doc and f.parent.name in ("levels", "trucks"):
        doc = {"scene": f.stem, "objects": [dict(name=f.stem, **doc)]}  # an instance's content as an object
    for obj in doc.get("objects", []) if isinstance(doc, dict) else []:
        text = json.dumps({"scene": doc.get("scene", f.stem), "objects": [obj]}, separators=(",", ":"))
        if len(text) <= 16384:
            (out / f"{f.stem}-{n}.json").write_text(text)
            n += 1
PY
# The scene that is started: the same pieces, so the physics, the ground and the components
# they carry run.
cp "$seeds"/fuzz_scene_loader/*.json "$seeds/fuzz_scene_start/"
cp "$root"/tests/scenarios/*.scn "$root"/tests/scenarios/*/*.scn "$seeds/fuzz_scenario/" 2>/dev/null || true
cp "$root"/assets/config/*.json "$seeds/fuzz_config/"
# Saves as the game writes them: a few keys of each type, and one cut short.
for n in 1 40; do
  sql="PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL"
  sql+=" CHECK (type IN ('int', 'float', 'string')), value) WITHOUT ROWID;"
  for ((i = 0; i < n; i++)); do
    sql+="INSERT INTO prefs VALUES ('Car$i', 'int', $i), ('Soundvolume$i', 'float', 0.5), ('CarName$i', 'string', 'truck');"
  done
  sqlite3 "$seeds/fuzz_prefs_recovery/save-$n.db" "$sql" > /dev/null
done
head -c 3000 "$seeds/fuzz_prefs_recovery/save-40.db" > "$seeds/fuzz_prefs_recovery/save-cut.db"
# An exported save of each key type (its checksum worked out as docs/save_file.md describes).
cat > "$seeds/fuzz_save_file/save.json" <<'JSON'
{"checksum": "crc32:38526acf", "exported": "", "format": "mudhaul-save", "version": 1, "keys": [
  {"key": "Coins", "type": "int", "value": 1250}, {"key": "Music", "type": "float", "value": 0.5},
  {"key": "Name", "type": "string", "value": "line one\nline two"}]}
JSON

# Best runs as the game stores them: every version of the tape's text.
printf '1;120:3f800000,00000000,00000000,00000000;' > "$seeds/fuzz_tape/v1.txt"
printf '2;60:3f800000,00000000,3e800000,00000000;30:00000000,3f800000,00000000,00000000;|w5;a9:41200000,00000000,c1200000;r20;f22;g40;' > "$seeds/fuzz_tape/v2.txt"
printf '2;90:3f800000,00000000,00000000,00000000;|w3;|currentcarid=i2;CAR2Upgrade=i4;mudhaul.truck2.gearing=f3f000000;' > "$seeds/fuzz_tape/v3.txt"

# The store's target writes a save per input: on a memory file system that is five times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  artifacts="$dir/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  echo "fuzz: $t for ${seconds}s"
  if ! "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "$seeds/$t" > "$dir/$t.log" 2>&1; then
    tail -n 60 "$dir/$t.log"
    echo "fuzz: $t FAILED; the input is in $artifacts" >&2
    status=1
  fi
  # The run's figures, for the record.
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$dir/$t.log" | sed "s/^/fuzz: $t /" || true
done
exit $status
