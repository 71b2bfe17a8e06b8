#pragma once
// What the page's test build lets the browser test see: one exported function,
// card_recall_test_state(), answering a JSON text about the running game. Never part of the page
// players get.

namespace webtest {

// Makes the hooks ready; the host calls it once at start-up.
void install();
// Called at the end of each game frame's timed work: when the page has set
// Module.cardRecallFinishFrames, waits until the canvas' drawing commands have run, so that a
// frame's time includes the rasteriser's work (WebGL otherwise runs it later, elsewhere).
void finishFrame();
// The time one game frame took on the page's thread, in milliseconds.
void frameDone(double milliseconds);

}  // namespace webtest
