#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# ccache makes rebuilds of unchanged files (other folders, clean clones) cheap.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Paths relative to the checkout, so any clone of the tree shares the cache.
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  # Precompiled headers: the cache must take the .gch instead of the text.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  # A precompiled header takes a quarter of a gigabyte: room for those of the
  # plain, sanitizer and fuzzing builds (the default 5 GB evicts them).
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
fi
# HV_WERROR=ON (CI) turns warnings into errors.
cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DHV_WERROR="${HV_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
