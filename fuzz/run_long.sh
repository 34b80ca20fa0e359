#!/usr/bin/env bash
# A longer fuzzing session than the CI smoke run: every target (or those
# named) for an hour each by default, with one fuzzing process per core and
# inputs as long as each target's cap in scripts/fuzz.sh (real files are cut
# to it; past it a reader only repeats its trace loop). The corpora grow in
# build/fuzz-clang/corpus/ and are reused by the next run.
#
#   fuzz/run_long.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
shift || true
export VX_FUZZ_FORK=${VX_FUZZ_FORK:-$(nproc)}
export VX_FUZZ_MAX_LEN=${VX_FUZZ_MAX_LEN:-1048576}
exec scripts/fuzz.sh "$seconds" "$@"
