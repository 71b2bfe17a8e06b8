#pragma once
// Shared by the scheduler and the actions, which both decide when something is due.

namespace engine {

// Virtual time is added up frame by frame in floats: sixty frames of 1/60 s come to a hair
// under one second. Anything due within this much counts as due, so a one-second wait ends on
// the sixtieth frame, not the sixty-first.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace engine
