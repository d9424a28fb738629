#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers (build-fuzz/) and
# runs each for the given seconds (default 20), starting from its corpus in
# fuzz/corpus/<target>/. New inputs stay in build-fuzz/corpus/; a crash is
# written to build-fuzz/ and ends the script with a failure.
#   ./scripts/fuzz.sh [seconds] [target...]
#
# Running long: one target at a time, niced on a shared machine, e.g.
#   nice -n 19 ./scripts/fuzz.sh 3600 fuzz_settings
# The first call builds everything with clang (long); later calls only relink.
# Each target prints "Done N runs in S seconds": add these up per target over
# the runs. Rates under ASan+UBSan on one core of a quiet machine (a busy one
# gives about half), and the time to ten million runs: fuzz_contact_date
# ~25-55k/s (5 min), fuzz_numbers ~17-22k/s (10 min), fuzz_formula ~8-12k/s
# (20 min), fuzz_date_text ~7-9k/s (20 min), fuzz_profile ~5-6k/s (30 min),
# fuzz_settings ~2.5-3k/s (1 hour). A run continues from
# build-fuzz/corpus/<target>, so long runs may be split into short ones (a
# fresh process every ten minutes also keeps the resident size low). For long
# runs, ASAN_OPTIONS=malloc_context_size=0:max_malloc_fill_size=0 (set by hand
# in place of the line below) skips recording a stack for every allocation
# (a quarter of fuzz_date_text's time in a profile); every error is still
# caught, and a finding is then run again as it is for its allocation stacks.
# New inputs are committed only when they add coverage, a few dozen small ones
# at most: merge into an empty folder first and look at what came in,
#   build-fuzz/fuzz/<target> -merge=1 NEW_DIR fuzz/corpus/<target> build-fuzz/corpus/<target>
# (NEW_DIR then holds a minimal corpus of both). HV_FUZZ_LEAKS=1 turns leak reports on (off by default
# for the CI's short runs).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
CXX=clang++ BUILD_DIR=build-fuzz BUILD_TYPE=RelWithDebInfo BUILD_TARGET=hv_fuzz \
  ./scripts/build.sh -DHV_FUZZ=ON -DBUILD_TESTING=OFF -DHV_PCH=OFF
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_date_text fuzz_numbers fuzz_settings fuzz_formula fuzz_profile fuzz_contact_date fuzz_mail_intake)
export ASAN_OPTIONS=detect_leaks=${HV_FUZZ_LEAKS:-0} UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd build-fuzz
for t in "${targets[@]}"; do
  mkdir -p "corpus/$t"
  # -jobs/-workers stay at one: the machine is shared.
  ./fuzz/"$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$PWD/$t-" "corpus/$t" "../fuzz/corpus/$t" 2>"$t.log" || {
    tail -40 "$t.log"
    echo "$t: FAILED (see build-fuzz/$t.log)"
    exit 1
  }
  echo "$t: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$t.log" | tail -1)"
done
