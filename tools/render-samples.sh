#!/bin/sh
# Draws the engine's sample pictures (sprites, a particle burst, a card mid-turn, the half-black
# backdrop), a board of cards and a dialog over the dimmed backdrop offscreen into build/samples/,
# for people to look at.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" --preset dev >/dev/null
cmake --build "$root/build/test" -j8 --target engine_graphics_tests cards_tests menus_tests
mkdir -p "$root/build/samples"
CARD_RECALL_SAMPLES_DIR="$root/build/samples" "$root/build/test/tests/engine_graphics_tests" --gtest_filter='PixelDrawing.WritesSamplePictures'
CARD_RECALL_SAMPLES_DIR="$root/build/samples" "$root/build/test/tests/cards_tests" --gtest_filter='BoardPicture.*'
CARD_RECALL_SAMPLES_DIR="$root/build/samples" "$root/build/test/tests/menus_tests" --gtest_filter='MenuScenePicture.*'
ls "$root/build/samples"
