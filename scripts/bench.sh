#!/usr/bin/env bash
# Benchmark: the program's own paths against the same questions asked of SQLite
# directly, on the same files. Prints the table and writes build/bench/results-N.csv.
#   scripts/bench.sh [N]        N sample calls (100000); the files stay in
#                               build/bench/N/ and are reused by the next run
#   scripts/bench.sh --smoke    a few hundred calls in a temporary folder (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" -j "$(nproc)" --target helvara_bench helvara9 >/dev/null
if [[ "${1:-}" == "--smoke" ]]; then
  exec "$BUILD_DIR/helvara_bench" --smoke
fi
N=${1:-100000}
mkdir -p "$BUILD_DIR/bench/$N"
"$BUILD_DIR/helvara_bench" --calls "$N" --dir "$BUILD_DIR/bench/$N" \
  --csv "$BUILD_DIR/bench/results-$N.csv" "${@:2}"
