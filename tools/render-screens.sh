#!/bin/sh
# Plays the game offscreen as a new player and writes a picture of each of its screens (main
# menu and its quit question, how to play, chooser, level 1 in preview with its hint, paused in
# the preview and in play, a found card, level complete, game over by a wrong card, the clock's
# last seconds, a time-out, game complete, practice lost and won) at 480 x 800 and at 320 x 480
# into build/screens/, for people to look at.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build/test" >/dev/null
cmake --build "$root/build/test" -j8 --target scenarios_tests
mkdir -p "$root/build/screens"
tests="$root/build/test/tests/scenarios_tests"
# One process per test, as CTest runs them: the game's services live as long as the process.
for name in $("$tests" --gtest_list_tests --gtest_filter='Screens.*' | sed -n 's/^  //p'); do
  for size in 480x800 320x480; do
    CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
      "$tests" --gtest_filter="Screens.$name"
  done
done
ls "$root/build/screens"
