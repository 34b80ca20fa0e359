#!/usr/bin/env bash
# Builds the core (no Qt) and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them. VX_WERROR=ON (as CI sets it)
# makes every compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_GUI=OFF -DVX_BUILD_BENCH=OFF \
  -DVX_WERROR="${VX_WERROR:-OFF}"
cmake --build build/asan -j "$jobs"
cd build/asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs"
