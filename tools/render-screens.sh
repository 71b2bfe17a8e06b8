#!/bin/sh
# Plays the game offscreen and writes a picture of each of its screens (main menu, chooser, a
# level in preview and in play with a found card, pause, level complete, game over, game
# complete, and the host's high scores and notice) at 480 x 800, at 320 x 480 and on a
# 390 x 844 phone into build/screens/, for people to look at.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/test" >/dev/null
cmake --build "$root/build/test" -j"$(nproc)" --target scenarios_tests host_tests
mkdir -p "$root/build/screens"
for size in 480x800 320x480 390x844; do
  CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
    "$root/build/test/tests/scenarios_tests" --gtest_filter='Screens.*'
  CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
    "$root/build/test/tests/host_tests" --gtest_filter='HostScenario.Screens*'
done
ls "$root/build/screens"
