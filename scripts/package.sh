#!/usr/bin/env bash
# Builds the Debian package build/helvara9_<version>_amd64.deb (or in $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target package >/dev/null
ls "$BUILD_DIR"/helvara9_*.deb
