#pragma once
// The program has been asked to stop (a signal, the window going away): a flag that a signal
// handler may set and any code may read, so that work already under way (a scene still being
// built, a frame still being drawn) can cut itself short instead of keeping the program deaf
// until it is done. Only the host sets it; nothing ever clears it.

namespace engine {

// Safe to call from a signal handler.
void requestStop() noexcept;
bool stopRequested() noexcept;

}  // namespace engine
