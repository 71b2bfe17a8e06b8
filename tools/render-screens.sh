#!/bin/sh
# Plays the game offscreen and writes a picture of each of its screens (main menu, chooser, a
# level in preview and in play with a found card, pause, level complete, game over, game
# complete) at 480 x 800 and at 320 x 480 into build/screens/, for people to look at.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/test" >/dev/null
cmake --build "$root/build/test" -j8 --target scenarios_tests
mkdir -p "$root/build/screens"
for size in 480x800 320x480; do
  CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
    "$root/build/test/tests/scenarios_tests" --gtest_filter='Screens.*'
done
ls "$root/build/screens"
