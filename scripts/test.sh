#!/usr/bin/env bash
# Builds Helvara and runs the whole test suite; with --sanitize, in an
# AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
  BUILD_DIR=build-asan BUILD_TYPE=Debug ./scripts/build.sh -DHV_SANITIZE=ON
  cd build-asan
else
  ./scripts/build.sh
  cd build
fi
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --timeout 600 -j "$(nproc)"
