#!/usr/bin/env bash
# Builds the Debian package and checks it: its contents, lintian (no errors),
# and an installation with dpkg that runs the installed programs and the SQLite
# extension. The package is removed again afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
./scripts/package.sh >/dev/null
deb=$(ls -t "$BUILD_DIR"/helvara9_*_amd64.deb | head -n 1)
echo "checking $deb"

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/helvara9 ./usr/bin/helvara9-newdb ./usr/bin/helvara9-copydb \
  ./usr/lib/helvara9/helvara9 ./usr/lib/helvara9/helvara9-newdb ./usr/lib/helvara9/helvara9-copydb \
  ./usr/lib/helvara9/libjuldate.so \
  ./usr/lib/helvara9/libhelvara9sqlite.so ./usr/lib/helvara9/helvara9-help.md \
  ./usr/share/applications/helvara9.desktop ./usr/share/icons/hicolor/48x48/apps/helvara9.png \
  ./usr/share/icons/hicolor/scalable/apps/helvara9.svg ./usr/share/man/man1/helvara9.1.gz \
  ./usr/share/man/man1/helvara9-newdb.1.gz ./usr/share/man/man1/helvara9-copydb.1.gz \
  ./usr/share/doc/helvara9/copyright; do
  grep -q " $path\( ->\|$\)" <<<"$contents" || { echo "missing from the package: $path"; exit 1; }
done
# Removing must never run code that could touch users' files: the only
# maintainer scripts are CPack's ldconfig calls.
for script in preinst postinst prerm postrm; do
  body=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO "./$script" 2>/dev/null || true)
  if grep -Ev '^(#!/bin/sh|set -e|if \[ "\$1" = "(configure|remove)" \]; then|\s*ldconfig|fi|)$' <<<"$body"; then
    echo "unexpected maintainer script $script"; exit 1
  fi
done

lintian --fail-on error --tag-display-limit 0 "$deb"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if dpkg-query -W -f='${Status}' helvara9 2>/dev/null | grep -q "install ok installed"; then
  echo "helvara9 is installed already; not touching it"; exit 1
fi
work=$(mktemp -d)
cleanup() { $SUDO dpkg --purge helvara9 >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
$SUDO dpkg -i "$deb" || $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -f -y -qq

desktop-file-validate /usr/share/applications/helvara9.desktop
helvara9 --version
helvara9 --help >/dev/null
# The installed tools make a workstation's databases, the program runs a job on
# them, and the sqlite3 program checks and writes them with the extension.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
env -u DISPLAY -u WAYLAND_DISPLAY helvara9-newdb "$work/calls.mdb" "$work/kb.mdb"
env -u DISPLAY -u WAYLAND_DISPLAY helvara9 /COMPACT-HV9
load=".load /usr/lib/helvara9/libhelvara9sqlite"
[ "$(sqlite3 "$work/calls.mdb" -cmd "$load" "PRAGMA integrity_check;")" = ok ]
sqlite3 "$work/calls.mdb" -cmd "$load" \
  "INSERT INTO Users (UserName, \"Full Name\") VALUES ('Ärger', 'A. User'); VACUUM;"
[ "$(sqlite3 "$work/calls.mdb" -cmd "$load" \
  "SELECT count(*) FROM Users WHERE UserName = 'ÄRGER' AND UserName LIKE 'är%';")" = 1 ]
env -u DISPLAY -u WAYLAND_DISPLAY helvara9 /REPAIR-HV9
# A copy of a file, and the refusal of a target that exists.
env -u DISPLAY -u WAYLAND_DISPLAY helvara9-copydb "$work/calls.mdb" "$work/copy.mdb"
if env -u DISPLAY -u WAYLAND_DISPLAY helvara9-copydb "$work/calls.mdb" "$work/copy.mdb"; then
  echo "helvara9-copydb replaced an existing database"; exit 1
fi

$SUDO dpkg --purge helvara9
[ -f "$work/calls.mdb" ] && [ -f "$work/config/Helvara.ini" ]
[ ! -e /usr/lib/helvara9 ] || { echo "/usr/lib/helvara9 left behind"; exit 1; }
echo "package checks passed"
