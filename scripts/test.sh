#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# Exits non-zero on any failure. VX_WERROR=ON (as CI sets it) makes every
# compiler warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_WERROR="${VX_WERROR:-OFF}"
cmake --build build/test -j "$jobs"
cd build/test
# CTest counts a skipped test among those that passed ("100% tests passed"):
# the tests that need the real instrument files skip without them. The count
# of skipped tests is printed last, so that it is not missed.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" | tee "$log" || status=$?
skipped=$(grep -c '(Skipped)$' "$log" || true)
echo "Skipped tests: $skipped"
exit "$status"
