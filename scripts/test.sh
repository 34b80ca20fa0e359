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
# The random command sequences take a block of seeds that follows the commit;
# the log names it first and, at the end, how many sequences ran.
summary="$PWD/command_sequences"
rm -rf "$summary"
QT_QPA_PLATFORM=offscreen ./tests/test_gui --gtest_filter='CommandSequenceSeeds.*' | grep '^command sequences:' || true
# The vector kernels' route this processor takes (scripts/test_routes.sh
# tests the narrower ones on emulated processors).
./tests/test_platform --gtest_filter='VectorRoute.*' | grep '^vector route:' || true
# CTest counts a skipped test among those that passed ("100% tests passed"):
# the tests that need the real instrument files skip without them. The count
# of skipped tests is printed last, so that it is not missed.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
QT_QPA_PLATFORM=offscreen VX_SEQ_SUMMARY_DIR="$summary" ctest --output-on-failure -j "$jobs" | tee "$log" || status=$?
if compgen -G "$summary/shard*.txt" > /dev/null; then
  cat "$summary"/shard*.txt | awk '{ran += $1; failed += $2; markers += $3; menus += $4; open += $5; hs += $6; ht += $7; hp += $8; sc += $9; sr += $10; wr += $11; wh += $12; ws += $13; pl += $14; pr += $15; pa += $16; so += $17; sa += $18}
    END {printf "command sequences: %d run, %d failed, %d stopped at an open fault, %d markers placed, %d commands from menus\n", ran, failed, open, markers, menus;
         printf "views drawn again from what they hold and compared: spectrum %d, O-scope %d, phase %d\n", hs, ht, hp;
         printf "O-scope compared with its value labels: curves %d, amplitude readouts %d\n", sc, sr
         printf "spectral waterfall rows compared: %d (%d held in peak hold, %d under a span)\n", wr, wh, ws;
         printf "spectrum curves read against their axes: %d live, %d references (%d Applies refused by the average check after a display pick)\n", pl, pr, pa;
         printf "commands that met a span dialog left open: %d (%d after an Apply that held)\n", so, sa}'
fi
# The views draw their text in "Arial", which the installed Arial-metric font
# supplies. A machine may have DejaVu alone: the tests of the views (not the
# command sequences, which measure no text) run once more with fontconfig
# given the DejaVu fonts only, so text layout holds under both.
if [ "$status" -eq 0 ]; then
  FONTCONFIG_FILE="$(cd ../.. && pwd)/tests/support/fonts/dejavu-only.conf" QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure -j "$jobs" -L gui -E 'CommandSequence|KnownSequences' || status=$?
fi
skipped=$(grep -c '(Skipped)$' "$log" || true)
echo "Skipped tests: $skipped"
exit "$status"
