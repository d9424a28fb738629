#!/usr/bin/env bash
# Builds Helvara and starts it. Arguments go to the program (e.g. /COMPACT-HV9).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
exec ./build/helvara9 "$@"
