#!/usr/bin/env bash
# Builds in Release and runs every benchmark in bench/, one after another,
# each printing its table. VX_BENCH_MB sets the size of the import benchmark's
# files (default 200); VX_BENCH_DIR the folder they are written to.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  echo
  echo "== $name"
  if [ "$name" = import_throughput ]; then
    "$build/bench/$name" "${VX_BENCH_MB:-200}"
  else
    "$build/bench/$name"
  fi
done
