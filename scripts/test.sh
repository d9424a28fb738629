#!/usr/bin/env bash
# Builds Helvara and runs the whole test suite; with --sanitize, in an
# AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/).
# The server-engine tests (*_server) run on a throw-away PostgreSQL cluster
# started here and removed at the end (scripts/pg-cluster.sh); where
# PostgreSQL is not installed they skip.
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
cluster=()
[ ! -x /usr/lib/postgresql/15/bin/initdb ] || cluster=(../scripts/pg-cluster.sh run)
"${cluster[@]}" ctest --output-on-failure --timeout 600 -j "$(nproc)"
