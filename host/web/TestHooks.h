#pragma once
// What the page's test build lets the browser test see: one exported function,
// card_recall_test_state(), answering a JSON text about the running game. Never part of the page
// players get.

namespace webtest {

// Makes the hooks ready; the host calls it once at start-up.
void install();
// The time one game frame took on the page's thread, in milliseconds.
void frameDone(double milliseconds);

}  // namespace webtest
