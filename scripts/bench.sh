#!/usr/bin/env bash
# Benchmark: the program's own paths against the same questions asked of SQLite
# directly, on the same files; then its searches, lists and writes on the
# server engine against raw libpq, on copies of those files in a throw-away
# PostgreSQL cluster (commits synchronous; its files are not flushed).
# Prints the tables and writes build/bench/results-N.csv,
# build/bench/server-results-N.csv and the two side by side in
# build/bench/side-by-side-N.md (scripts/bench-join.py).
#   scripts/bench.sh [N]        N sample calls (100000); the files stay in
#                               build/bench/N/ and are reused by the next run
#   scripts/bench.sh --smoke    a few hundred calls in a temporary folder (CI)
# HV_BENCH_ENGINES=file or =server runs one side only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
ENGINES=${HV_BENCH_ENGINES:-file server}
targets=(helvara_bench helvara9)
[[ " $ENGINES " != *" server "* ]] || targets+=(server_bench)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target "${targets[@]}" >/dev/null

server() {  # runs server_bench on a cluster of its own
  if [ ! -x /usr/lib/postgresql/15/bin/initdb ]; then
    echo "server engine: PostgreSQL 15 is not installed (scripts/deps.sh installs it)" >&2
    return 0
  fi
  HV_PG_DURABLE=1 ./scripts/pg-cluster.sh run bash -c \
    '"$0" --host "$HV_TEST_PG_HOST" "$@"' "$BUILD_DIR/server_bench" "$@"
}

if [[ "${1:-}" == "--smoke" ]]; then
  [[ " $ENGINES " != *" file "* ]] || "$BUILD_DIR/helvara_bench" --smoke
  [[ " $ENGINES " != *" server "* ]] || server --smoke
  exit 0
fi
N=${1:-100000}
mkdir -p "$BUILD_DIR/bench/$N"
if [[ " $ENGINES " == *" file "* ]]; then
  "$BUILD_DIR/helvara_bench" --calls "$N" --dir "$BUILD_DIR/bench/$N" \
    --csv "$BUILD_DIR/bench/results-$N.csv" "${@:2}"
fi
if [[ " $ENGINES " == *" server "* ]]; then
  server --calls "$N" --from "$BUILD_DIR/bench/$N" --csv "$BUILD_DIR/bench/server-results-$N.csv"
fi
if [[ " $ENGINES " == *" file "* && " $ENGINES " == *" server "* ]]; then
  echo
  python3 scripts/bench-join.py "$BUILD_DIR/bench/results-$N.csv" \
    "$BUILD_DIR/bench/server-results-$N.csv" "$BUILD_DIR/bench/side-by-side-$N.md"
fi
