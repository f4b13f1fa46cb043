#!/usr/bin/env bash
# Installs a build into a fresh prefix and plays the installed game from another folder: it
# must find its assets in PREFIX/share/mudhaul, and every installed file must be in place. A
# game pointed at a folder without its assets must say which folder and what is missing.
# usage: check-install.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
for f in bin/mudhaul share/mudhaul/scenes/build.json share/mudhaul/sounds share/applications/mudhaul.desktop \
  share/metainfo/io.mudhaul.mudhaul.metainfo.xml share/icons/hicolor/48x48/apps/mudhaul.png \
  share/icons/hicolor/256x256/apps/mudhaul.png; do
  [ -e "$prefix/$f" ] || { echo "check-install: $f was not installed" >&2; exit 1; }
done
mkdir -p "$tmp/elsewhere" "$tmp/data"
cd "$tmp/elsewhere"
XDG_DATA_HOME="$tmp/data" "$prefix/bin/mudhaul" --version | tee "$tmp/version.txt"
grep -q "^assets: $prefix/share/mudhaul (installed)$" "$tmp/version.txt" || {
  echo "check-install: the installed game does not use its installed assets" >&2; exit 1; }
XDG_DATA_HOME="$tmp/data" "$prefix/bin/mudhaul" --headless --frames 120
[ -f "$tmp/data/mudhaul/prefs.db" ] || { echo "check-install: the installed game kept no save" >&2; exit 1; }
set +e
MUDHAUL_ASSETS="$tmp/nowhere" XDG_DATA_HOME="$tmp/data" "$prefix/bin/mudhaul" --headless --frames 1 2> "$tmp/err.txt"
rc=$?
set -e
cat "$tmp/err.txt"
if [ "$rc" -ne 1 ] || ! grep -q "$tmp/nowhere (MUDHAUL_ASSETS): no such folder" "$tmp/err.txt"; then
  echo "check-install: a missing asset folder was not reported by name (exit $rc)" >&2; exit 1
fi
echo "check-install: the installed game plays from $prefix"
