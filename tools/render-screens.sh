#!/bin/sh
# Plays the game offscreen as a new player and writes a picture of each of its screens (main
# menu and its quit question, how to play, chooser, level 1 in preview with its hint, paused in
# the preview and in play, a found card, level complete, game over by a wrong card, the clock's
# last seconds, a time-out, game complete, practice lost and won, and the host's high scores and
# notice) at 480 x 800, at 320 x 480 and on a 390 x 844 phone into build/screens/, for people to
# look at; and at 320 x 480 in each language of LANGS (default: German and Polish, the longest
# words and the most diacritics), named ...-320x480-de.png.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" --preset dev >/dev/null
cmake --build "$root/build/test" -j"$(nproc)" --target scenarios_tests host_tests
mkdir -p "$root/build/screens"
tests="$root/build/test/tests/scenarios_tests"
hosts="$root/build/test/tests/host_tests"
sizes="480x800 320x480 390x844"
# One process per test, as CTest runs them: the game's services live as long as the process.
for name in $("$tests" --gtest_list_tests --gtest_filter='Screens.*' | sed -n 's/^  //p'); do
  for size in $sizes; do
    CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
      "$tests" --gtest_filter="Screens.$name"
  done
done
for size in $sizes; do
  CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE="$size" \
    "$hosts" --gtest_filter='HostScenario.Screens*'
done
for lang in ${LANGS:-de pl}; do
  for name in $("$tests" --gtest_list_tests --gtest_filter='Screens.*' | sed -n 's/^  //p'); do
    CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE=320x480 CARD_RECALL_SCREENS_LANG="$lang" \
      "$tests" --gtest_filter="Screens.$name"
  done
  CARD_RECALL_SCREENS_DIR="$root/build/screens" CARD_RECALL_SCREENS_SIZE=320x480 CARD_RECALL_SCREENS_LANG="$lang" \
    "$hosts" --gtest_filter='HostScenario.Screens*'
done
ls "$root/build/screens"
