#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (idempotent).
# postgresql (15 on Debian 12) and Qt's QPSQL driver: the server engine's
# tests start a throw-away cluster of their own; no cluster is set up here.
# libpq-dev: the server engine reads through libpq under Qt's driver (and the
# raw side of the server benchmark).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libsqlite3-dev libssl-dev libcurl4-openssl-dev
  xvfb xauth xdg-utils
  python3-aiosmtpd dovecot-imapd libgmime-3.0-dev
  libsecret-1-dev gnome-keyring dbus-daemon libglib2.0-bin
  dpkg-dev file lintian desktop-file-utils sqlite3 python3
  poppler-utils
  clang lld libfuzzer-14-dev
  postgresql libqt6sql6-psql libpq-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
