#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer), writes their seed corpora and runs every target, as many side by
# side as there are cores.
#
#   scripts/fuzz.sh [seconds per target] [target ...]
#
# Defaults: 20 s each, every target (the CI smoke run). Environment:
#   VX_FUZZ_MAX_LEN  longest input tried (default 65536; real files are cut to it); no
#                    target tries inputs longer than its own cap below
#   VX_FUZZ_FORK     run that many fuzzing processes per target (default: one, in-process)
#   VX_FUZZ_SEED     libFuzzer's random seed (default: a new one each run); CI fixes it so
#                    that a run of the same code explores the same inputs
#   VX_WERROR        ON (as CI sets it): every compiler warning of the build is an error
# A crash stops the run with its reproducer in build/fuzz-clang/artifacts/;
# replay it with build/fuzz-clang/fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-20}
shift || true

# The fuzz build needs clang and its sanitizer and fuzzer runtimes besides the usual packages.
scripts/deps.sh clang libclang-rt-14-dev

build=build/fuzz-clang
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_FUZZ=ON \
  -DVX_BUILD_GUI=OFF -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF -DVX_WERROR="${VX_WERROR:-OFF}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

rm -rf "$build/seeds"
"$build/fuzz/make_seeds" "$build/seeds" "$root/../shared/realdata" "$root/resources/VX.ini"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  read -r -a targets < "$build/fuzz_targets.txt"
fi

# The longest input worth trying per target. Past 64 KiB a reader only goes
# round its trace loop more often (every block and group size the readers
# and the writer use is reached below it, with the writer's small blocks in
# memory), and a palette or bitmap ends its colours at byte 1078: a longer
# input costs time and reaches no new code.
cap_of() {
  case $1 in
    pal) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

mkdir -p "$build/artifacts"
options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1)
if [ -n "${VX_FUZZ_SEED:-}" ]; then
  options+=(-seed="$VX_FUZZ_SEED")
fi
if [ -n "${VX_FUZZ_FORK:-}" ]; then
  options+=(-fork="$VX_FUZZ_FORK")
fi
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target a core at a time: each runs alone in its own process for its
# full time, so running them side by side changes nothing but the wait.
run_target() {
  local t=$1 corpus="$build/corpus/$1" max_len cap
  mkdir -p "$corpus"
  max_len=${VX_FUZZ_MAX_LEN:-65536}
  cap=$(cap_of "$t")
  [ "$max_len" -le "$cap" ] || max_len=$cap
  if "$build/fuzz/fuzz_$t" "${options[@]}" -max_len="$max_len" -artifact_prefix="$build/artifacts/$t-" \
       "$corpus" "$build/seeds/$t" > "$build/fuzz_$t.log" 2>&1; then
    echo ok > "$build/fuzz_$t.status"
  else
    echo failed > "$build/fuzz_$t.status"
  fi
}

# A target that forks its own processes (VX_FUZZ_FORK) has the cores to itself.
jobs=$(nproc)
[ -z "${VX_FUZZ_FORK:-}" ] || jobs=1
for t in "${targets[@]}"; do
  rm -f "$build/fuzz_$t.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$t" &
done
wait

failed=()
for t in "${targets[@]}"; do
  echo "== fuzz_$t for ${seconds}s"
  if [ "$(cat "$build/fuzz_$t.status" 2>/dev/null)" != ok ]; then
    failed+=("$t")
    tail -n 60 "$build/fuzz_$t.log"
  else
    # The last status line: inputs run, coverage, corpus size.
    grep -E "^#[0-9]+" "$build/fuzz_$t.log" | tail -n 1 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found failures in: ${failed[*]} (reproducers in $build/artifacts/)"
  exit 1
fi
echo "Fuzzing: no failures in ${#targets[@]} targets."
