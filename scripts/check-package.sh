#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it (dpkg -i as root, else unpacked
# into a fresh folder), plays the installed game headless from another folder, validates its
# desktop entry and AppStream metainfo, and removes the package again.
# usage: check-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
installed=""
cleanup() {
  if [ -n "$installed" ]; then dpkg -r mudhaul > /dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB > "$tmp/cpack.log") || { cat "$tmp/cpack.log"; exit 1; }
deb="$(ls -t "$build"/mudhaul_*_*.deb | head -n 1)"
echo "check-package: built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends

if [ "$(id -u)" -eq 0 ]; then
  if dpkg-query -W -f='${Status}' mudhaul 2>/dev/null | grep -q "install ok installed"; then
    echo "check-package: mudhaul is already installed here; not touching it" >&2
    exit 1
  fi
  dpkg -i "$deb" > "$tmp/dpkg.log" || { cat "$tmp/dpkg.log"; exit 1; }
  installed=yes
  root=""
else
  dpkg-deb -x "$deb" "$tmp/root"
  root="$tmp/root"
fi

mkdir -p "$tmp/elsewhere" "$tmp/data"
cd "$tmp/elsewhere"
XDG_DATA_HOME="$tmp/data" "$root/usr/bin/mudhaul" --version
XDG_DATA_HOME="$tmp/data" "$root/usr/bin/mudhaul" --headless --frames 120
[ -f "$tmp/data/mudhaul/prefs.db" ] || { echo "check-package: the installed game kept no save" >&2; exit 1; }
desktop-file-validate "$root/usr/share/applications/mudhaul.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.mudhaul.mudhaul.metainfo.xml"
[ -f "$root/usr/share/man/man6/mudhaul.6.gz" ] || [ -f "$root/usr/share/man/man6/mudhaul.6" ] || {
  echo "check-package: no man page in the package" >&2; exit 1; }
echo "check-package: $(basename "$deb") installs, plays and validates"
