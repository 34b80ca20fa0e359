#!/usr/bin/env bash
# Runs the tests of the code that has a vector route (the readers' sample
# kernels, the spectrum pass, the plot columns, the views' drawing kernels)
# once more on emulated processors, so that the narrower routes are tested
# whatever processor the machine has:
#   qemu-x86_64 -cpu max     AVX2 without AVX-512 (the "avx2" route)
#   qemu-x86_64 -cpu qemu64  plain x86-64 (the "baseline" route)
# Each test program is split into shards that run side by side (gtest's own
# sharding); every test of the program runs in one of them. Needs the test
# build of scripts/test.sh (build/test); exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh qemu-user
cd build/test
jobs=$(nproc)

# The tests of the views whose pictures or readouts pass through a kernel
# with routes of its own: the spectrum pass and its plot columns, the
# drawing layer's strips, the waterfalls' rows, in every view and on the
# screen.
gui_filter='SpectrumMarkers.*:SpectrumViewTest.*:SpectrumRefresh.*:SpectrumStepTest.*:CurveLevels.*:CurveBars.*'
gui_filter+=':PlotLayer*.*:ColumnRuns.*:TimeViewTest.*:PhaseViewTest.*:WaterfallRows*.*:WaterfallToneTest.*'
gui_filter+=':WaterfallScreenTest.*:TimeRebuild.*:TimeWaterfallTest.*:*/PlaybackAllViews.*:ViewsOnScreen.*'
gui_filter+=':*/PlayOnScreen.*:PlaybackOverAFile.*'

native=$(./tests/test_platform --gtest_filter='VectorRoute.*' | sed -n 's/^vector route: //p')
echo "vector route of this processor: $native"
if [ "$native" != "x86-64-v4" ]; then
  echo "vector route x86-64-v4 (AVX-512) NOT tested: this processor does not have it"
fi

log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
status=0
# One emulated processor at a time, its programs' shards side by side.
for cpu in max qemu64; do
  route=$(qemu-x86_64 -cpu "$cpu" ./tests/test_platform --gtest_filter='VectorRoute.*' |
    sed -n 's/^vector route: //p')
  echo "== qemu-x86_64 -cpu $cpu: vector route $route"
  start=$SECONDS
  runs=()
  for program in test_platform test_import test_pipeline test_gui; do
    filter='*'
    [ "$program" = test_gui ] && filter=$gui_filter
    for ((s = 0; s < jobs; ++s)); do
      runs+=("$program $filter $s")
    done
  done
  printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c '
    program=$0 filter=$1 shard=$2
    out="'"$log"'/$program.$shard"
    if GTEST_TOTAL_SHARDS='"$jobs"' GTEST_SHARD_INDEX=$shard QT_QPA_PLATFORM=offscreen \
         qemu-x86_64 -cpu '"$cpu"' "./tests/$program" --gtest_filter="$filter" --gtest_brief=1 > "$out" 2>&1; then
      :
    else
      echo "FAILED: $program shard $shard under -cpu '"$cpu"'"; cat "$out"; exit 1
    fi' || status=1
  # What ran: the tests each program passed, failed and skipped. With
  # --gtest_brief gtest prints no count of the failed tests, only a line
  # for each ("[  FAILED  ] Suite.Name (N ms)"): those are counted, once
  # a name.
  for program in test_platform test_import test_pipeline test_gui; do
    cat "$log/$program".* | awk -v p="$program" '
      /^\[  PASSED  \] [0-9]+ test/ {passed += $4}
      /^\[  SKIPPED \] [0-9]+ test/ {skipped += $4}
      /^\[  FAILED  \] / && $4 !~ /^[0-9]+$/ {if (!($4 in failed)) {failed[$4] = 1; nfailed++}}
      END {printf "  %s: %d passed, %d skipped, %d failed\n", p, passed, skipped, nfailed}'
  done
  echo "  $((SECONDS - start)) s"
  rm -f "$log"/*
done
exit "$status"
